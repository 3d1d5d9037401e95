/*
 * Answers the park's template tables and carries out two paid batch commands on the caller's park.
 * The tables are read from state.documents at each call. Both commands reach the player's record
 * and park through a ParkStore, work out the price from the server's own templates and accept only
 * an entry whose "price_payed" equals it. Malformed entries throw an RpcFault, while a broken game
 * rule returns a PaymentFault outcome. The refusal checks come before the charge, so a refused
 * command takes no currency and changes no terrain or owned extension.
 */
#include "localserver/handlers/LandHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/EventDiscounts.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

// A template table the server hands every client: a fixture holding a list.
MethodHandler Table(const char* method, const char* fixture) {
    // The two names are captured as bare pointers, so they must outlive the registered handler;
    // the string literals passed at registration do.
    return [method, fixture](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, method);
        const auto it = state.documents.find(fixture);
        if (it == state.documents.end() || !it->is_array()) {
            throw RpcFault(RpcFault::InternalError, std::string(fixture) + ".json must hold a list");
        }
        return *it;
    };
}

// A missing or null list counts as empty. Entries match only as strings, so a number in the list
// never equals an id.
bool Listed(const json& list, const std::string& id) {
    return list.is_array() && std::find(list.begin(), list.end(), json(id)) != list.end();
}

// Letter case does not matter, so "Default" is soft too. Any other text, or a value that is not a
// string, means the premium balance.
bool IsSoftCurrency(const json& currency) {
    if (!currency.is_string()) {
        return false;
    }
    std::string text = currency.get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "default";
}

// The fallback covers only a missing key. A value that is present is checked against the range and
// reported as InternalError, since the fault lies in the server's data and not in the client's
// request.
std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
    return object.contains(key) ? WholeNumber(object[key], key, min, max, RpcFault::InternalError) : fallback;
}

// "buyExtension": an extension of the park's template that the park offers ("available_extensions")
// and does not own yet, not one only a task opens, at exactly its price, from the balance of its
// currency, at its level or above.
CommandOutcome BuyExtension(const json& entry, Session& session, ServerState& state) {
    ParkStore store = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string id = ExpectString(Member(entry, "extension_id"), "extension_id");

    const json* parkTemplate = store.ParkTemplate();
    const json* extension = nullptr;
    if (parkTemplate != nullptr && parkTemplate->contains("extensions") &&
        (*parkTemplate)["extensions"].is_array()) {
        // Both ids are compared as text through IdText. The first match wins when a template lists
        // an id twice.
        for (const json& candidate : (*parkTemplate)["extensions"]) {
            if (candidate.contains("_id") && ParkStore::IdText(candidate["_id"]) == id) {
                extension = &candidate;
                break;
            }
        }
    }
    if (extension == nullptr) {
        return PaymentFault(FailureInvalid, "the park has no extension " + id);
    }
    // Indexing a missing list in the park adds a null entry, which Listed reads as empty.
    json& park = store.Park();
    if (extension->value("initially_unlocked", false) || Listed(park["unlocked_extensions"], id)) {
        return PaymentFault(FailureInvalid, id + " is already owned");
    }
    if (extension->value("unlocked_by_action", false)) {
        return PaymentFault(FailureInvalid, id + " is opened by a task, not bought");
    }
    if (!Listed(park["available_extensions"], id)) {
        return PaymentFault(FailureInvalid, id + " is not offered");
    }
    json& record = store.Record();
    const std::int64_t needed = FixtureNumber(*extension, "level", 0, INT32_MIN, INT32_MAX);
    const std::int64_t level = FixtureNumber(record, "current_level", 0, INT32_MIN, INT32_MAX);
    if (level < needed) {
        return PaymentFault(FailureLevel,
                            "level " + std::to_string(level) + " below " + std::to_string(needed));
    }
    // A running park-extension sale lowers the price, as the client's sign shows it.
    const std::int64_t now = SystemUnixNow();
    // The sale is applied before the comparison, so the client has to send the reduced price; the
    // full price is refused while a discount runs.
    const std::int64_t price = DiscountedAmount(FixtureNumber(*extension, "price", 0, 0, INT32_MAX),
                                                RunningDiscountPercent(state, "ParkExtensionDiscount", now));
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    // An extension that names no currency is paid from the soft balance. The same choice picks the
    // failure code below, which tells the client which balance fell short.
    const bool soft = IsSoftCurrency(extension->value("currency", json("default")));
    const char* balanceKey = soft ? "balance_default" : "balance_premium";
    json& balance = record["balance"];
    const std::int64_t held =
        balance.is_object() ? FixtureNumber(balance, balanceKey, 0, INT64_MIN, INT64_MAX) : 0;
    if (held < price) {
        return PaymentFault(soft ? FailureBalance : FailureBalancePremium,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    // The charge starts here, after the last refusal; a new check belongs above this line, or it
    // could refuse a purchase already paid for.
    balance[balanceKey] = held - price;
    CountPayment(record, balanceKey, static_cast<double>(price));
    json& unlocked = park["unlocked_extensions"];
    if (!unlocked.is_array()) {
        unlocked = json::array();
    }
    unlocked.push_back(id);
    // This is known to be a list, because Listed found the id in it above. Removing the id keeps
    // it from being offered again, and erase with remove drops duplicates as well.
    json& available = park["available_extensions"];
    available.erase(std::remove(available.begin(), available.end(), json(id)), available.end());
    RaiseStatistic(store.Record(), "park_extended");
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// The fuel price of one painted 2 x 2 block of a kind; nullopt for a kind the server does not have.
// The base terrain's price 0 is replaced by the constant "base_terrain_price" where one is set.
std::optional<std::int64_t> BlockPrice(const ServerState& state, const std::string& id) {
    const auto templates = state.documents.find("terrain_templates");
    if (templates == state.documents.end() || !templates->is_array()) {
        throw RpcFault(RpcFault::InternalError, "terrain_templates.json must hold a list");
    }
    for (const json& candidate : *templates) {
        if (!candidate.contains("_id") || ParkStore::IdText(candidate["_id"]) != id) {
            continue;
        }
        // A template without a price object counts as price 0, so the constant below applies to it
        // too. The constant replaces the price of any kind that comes out at 0, not just the
        // park's base terrain.
        const json price = candidate.value("price", json::object());
        std::int64_t amount = price.is_object() ? FixtureNumber(price, "price", 0, 0, INT32_MAX) : 0;
        const auto constants = state.documents.find("constants");
        if (amount == 0 && constants != state.documents.end() && constants->is_object()) {
            amount = FixtureNumber(*constants, "base_terrain_price", 0, 0, INT32_MAX);
        }
        return amount;
    }
    return std::nullopt;
}

// Why terrain bytes are not the compact form (leading byte, count, then x, y, w, h per
// rectangle inside the 512 x 512 map); empty when they are. No bytes clear the kind.
std::string TerrainBytesFault(const std::string& bytes) {
    if (bytes.empty()) {
        return {};
    }
    // The header takes 5 bytes, one leading byte and a count of four, and must be complete before
    // the count is read.
    if (bytes.size() < 5) {
        return "has " + std::to_string(bytes.size()) + " bytes";
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    // The count is little-endian: bytes 2, 0, 0, 0 mean 2. The top byte is widened to unsigned
    // before its shift, as shifting it as an int could overflow. A count with the top bit set
    // turns negative and is refused below.
    const std::int64_t count = static_cast<std::int32_t>(byte(1) | byte(2) << 8 | byte(3) << 16 |
                                                         static_cast<std::uint32_t>(byte(4)) << 24);
    // Each rectangle takes 6 bytes, so a count of 2 needs exactly 5 + 12 = 17. The product is
    // formed in 64 bits so that a huge count cannot wrap round to a matching size. This check also
    // keeps the reads in the loop inside the string.
    if (count < 0 || bytes.size() != 5 + 6 * static_cast<std::uint64_t>(count)) {
        return "holds " + std::to_string(bytes.size()) + " bytes for " + std::to_string(count) +
               " rectangles";
    }
    for (std::int64_t r = 0; r < count; ++r) {
        const std::size_t at = 5 + 6 * static_cast<std::size_t>(r);
        // Positions are signed 16-bit little-endian values, so 0x8000 and above become negative
        // and are refused. Sizes are single bytes, at most 255.
        const std::int32_t x = static_cast<std::int16_t>(byte(at) | byte(at + 1) << 8);
        const std::int32_t y = static_cast<std::int16_t>(byte(at + 2) | byte(at + 3) << 8);
        const std::int32_t w = byte(at + 4);
        const std::int32_t h = byte(at + 5);
        // The far edge may touch 512 but not pass it: x = 510 with w = 2 fits, and w = 3 does not.
        // Empty rectangles are refused too.
        if (x < 0 || y < 0 || w == 0 || h == 0 || x + w > 512 || y + h > 512) {
            return "has the rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                   std::to_string(w) + "x" + std::to_string(h) + " outside the map";
        }
    }
    return {};
}

// The park's base terrain, which the park record never lists: the first template naming the
// park's template in "base_for_park", else grass, else the first template.
std::string BaseTerrainId(const ServerState& state, ParkStore& store) {
    const auto templates = state.documents.find("terrain_templates");
    if (templates == state.documents.end() || !templates->is_array() || templates->empty()) {
        return "terrain_grass";
    }
    const json& park = store.Park();
    const std::string parkTemplate =
        park.contains("template_id") ? ParkStore::IdText(park["template_id"]) : "";
    bool hasGrass = false;
    for (const json& candidate : *templates) {
        const std::string id = candidate.contains("_id") ? ParkStore::IdText(candidate["_id"]) : "";
        // A template that names the park wins at once, even when grass was met earlier in the
        // list; grass is only remembered for use after the loop.
        if (Listed(candidate.value("base_for_park", json::array()), parkTemplate)) {
            return id;
        }
        hasGrass = hasGrass || id == "terrain_grass";
    }
    const json& first = templates->front();
    // The condition groups as (hasGrass || no "_id") before the question mark, so a first template
    // without an id also falls back to grass.
    return hasGrass || !first.contains("_id") ? "terrain_grass" : ParkStore::IdText(first["_id"]);
}

// "changeTerrain": the edited terrain kinds' new bytes ("terrain"; no bytes clear a kind) and the
// painted blocks per kind ("changed_terrain"), paid in fuel at the kinds' block prices. Every kind
// must be known, every byte string well formed, and a kind painted must have sent its bytes.
CommandOutcome ChangeTerrain(const json& entry, Session& session, ServerState& state) {
    ParkStore store = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const json& terrain = Member(entry, "terrain");
    const json& changed = Member(entry, "changed_terrain");
    if (!terrain.is_object() || !changed.is_object()) {
        throw RpcFault(RpcFault::InvalidParams, "terrain and changed_terrain must be objects");
    }

    // Decoded bytes are gathered here first and stored only after payment, so a fault in a later
    // kind leaves the earlier ones unstored.
    std::map<std::string, std::string> bytesById;
    for (const auto& [id, text] : terrain.items()) {
        if (!BlockPrice(state, id)) {
            return PaymentFault(FailureInvalid, "no terrain " + id);
        }
        const std::optional<std::string> bytes = platform::codec::Base64Decode(ExpectString(text, "terrain"));
        if (!bytes) {
            return PaymentFault(FailureInvalid, "the bytes of " + id + " are not base64");
        }
        if (const std::string fault = TerrainBytesFault(*bytes); !fault.empty()) {
            return PaymentFault(FailureInvalid, "the bytes of " + id + " " + fault);
        }
        bytesById.emplace(id, *bytes);
    }

    std::int64_t price = 0;
    for (const auto& [id, count] : changed.items()) {
        // The cap of 512 * 512 = 262144 blocks, with block prices inside 32 bits, keeps each
        // product well within 64 bits.
        const std::int64_t blocks = WholeNumber(count, "changed_terrain", 0, 512 * 512);
        const std::optional<std::int64_t> blockPrice = BlockPrice(state, id);
        if (!blockPrice) {
            return PaymentFault(FailureInvalid, "no terrain " + id);
        }
        // The base terrain may be painted without bytes because the park record does not list it.
        // A kind with a count of 0 needs none either.
        if (blocks > 0 && !terrain.contains(id) && id != BaseTerrainId(state, store)) {
            return PaymentFault(FailureInvalid, id + " was painted but its cells were not sent");
        }
        // Costs add up over the kinds: 12 blocks at 5 and 3 blocks at 20 make 60 + 60 = 120.
        // Clearing a kind without painting adds nothing.
        price += blocks * *blockPrice;
    }
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    json& balance = store.Record()["balance"];
    const std::int64_t fuel =
        balance.is_object() ? FixtureNumber(balance, "balance_fuel", 0, INT64_MIN, INT64_MAX) : 0;
    if (fuel < price) {
        return PaymentFault(FailureBalance,
                            "balance_fuel " + std::to_string(fuel) + " below " + std::to_string(price));
    }
    // A price of 0 passes the fuel check even when no balance is kept, so the object has to be
    // made before it is written to.
    if (!balance.is_object()) {
        balance = json::object();
    }
    balance["balance_fuel"] = fuel - price;
    json& stored = store.Park()["terrain"];
    if (!stored.is_object()) {
        stored = json::object();
    }
    // Kinds the client did not send keep their stored bytes. An empty string removes the kind's
    // entry altogether instead of storing empty text.
    for (const auto& [id, bytes] : bytesById) {
        if (bytes.empty()) {
            stored.erase(id);
        } else {
            stored[id] = platform::codec::Base64Encode(bytes);
        }
    }
    // The painted blocks, in all and per terrain.
    double painted = 0;
    // The counts were checked as whole numbers while pricing, so reading them as doubles here
    // cannot fail.
    for (const auto& [id, count] : changed.items()) {
        painted += count.get<double>();
        RaiseStatistic(store.Record(), id + "_terrain_edited", count.get<double>());
    }
    RaiseStatistic(store.Record(), "type_terrain_edited", painted);
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterLandHandlers(RpcDispatcher& rpc) {
    rpc.Register("park", "getTerrain", Table("getTerrain", "terrain_templates"));
    rpc.Register("park", "getEmployeeTeams", Table("getEmployeeTeams", "employee_teams"));
    rpc.Register("park", "getPopularityTemplates", Table("getPopularityTemplates", "popularity_levels"));
    rpc.RegisterCommand("buyExtension", BuyExtension);
    rpc.RegisterCommand("changeTerrain", ChangeTerrain);
}

} // namespace mirelon::localserver
