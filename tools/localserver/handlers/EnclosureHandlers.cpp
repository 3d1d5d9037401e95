/*
 * Sells extension pieces for enclosures and takes them back for a refund. Both commands run the
 * same course: read the entry, find the enclosure and its prototype, check the sent shape and
 * cell, then write the balance and the enclosure record. Their refusals come before the first
 * write, so a refused command moves no money and leaves the enclosure as it was. The two mirror
 * each other in the space they add and remove, so a change to one usually needs its counterpart in
 * the other.
 */
#include "localserver/handlers/EnclosureHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Stored shapes are small; the server refuses to keep more.
constexpr std::size_t MaxShapeBytes = 64 * 1024;
// Cell coordinates run from 0 to 511 on both axes.
constexpr std::int64_t MapSize = 512;

// An absent object or key gives the fallback, so a record that never held a counter starts from
// it. A value that is present must fit the range, and a misfit counts as an internal error because
// it is the server's own data.
std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
    return object.is_object() && object.contains(key)
               ? WholeNumber(object[key], key, min, max, RpcFault::InternalError)
               : fallback;
}

// Whether the text is hexadecimal DEFLATE data of a shape the server would keep.
bool IsShape(const std::string& text) {
    // Two hex digits make one byte, hence the even length and the halved size. The digit check
    // must come before the conversion below, because stoi throws on text without digits and
    // accepts signs and leading spaces.
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > MaxShapeBytes ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return false;
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    // The inflated size is capped at 16 times the stored limit, 1 MiB, so short input cannot
    // unpack without bound. Data that does not inflate, or inflates to nothing, is no shape.
    try {
        return !platform::codec::InflateRaw(bytes, MaxShapeBytes * 16).empty();
    } catch (const std::exception&) {
        return false;
    }
}

// The cells of one 4 x 4 extension piece, the step by which a stored shape may grow or shrink.
constexpr std::size_t PieceCells = 16;

// The constant may be a number or text, and either is truncated: 12.5 and "12.5" both give 12. An
// absent or unreadable one gives 0, so an extension then changes the shape but not the space.
// Extending adds this value and removing subtracts it.
std::int64_t SpaceAdded(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() ||
        !constants->contains("enclosure_extension_space_added")) {
        return 0;
    }
    const json& value = (*constants)["enclosure_extension_space_added"];
    if (value.is_number()) {
        return static_cast<std::int64_t>(value.get<double>());
    }
    try {
        return value.is_string() ? static_cast<std::int64_t>(std::stod(value.get<std::string>())) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Why the sent shape is not the stored one with one piece more (or less); empty when it is. A
// grown shape goes out unrotated with its bottom-left cell (least x + y, then least x) at (0, 0).
std::string ShapeRefusal(const ParkStore& park, const ParkStore::Found& found, const std::string& cells,
                         bool grows) {
    const std::optional<std::vector<GridCell>> shape = ParkStore::DecodeShape(cells);
    if (!shape) {
        return "the cells are not a shape";
    }
    // Starts from the first cell and keeps the best seen so far, so the cells need no particular
    // order.
    GridCell bottomLeft = shape->front();
    for (const GridCell& cell : *shape) {
        // Widened to 64 bits before adding, so large coordinates cannot overflow. Cells (1, -1)
        // and (0, 0) both have the sum 0, and the smaller x makes (0, 0) the bottom-left one.
        const std::int64_t sum = static_cast<std::int64_t>(cell.x) + cell.y;
        const std::int64_t best = static_cast<std::int64_t>(bottomLeft.x) + bottomLeft.y;
        if (sum < best || (sum == best && cell.x < bottomLeft.x)) {
            bottomLeft = cell;
        }
    }
    // A removed piece may leave the shape's corner empty: only a grown shape must keep it.
    if (grows && (bottomLeft.x != 0 || bottomLeft.y != 0)) {
        return "the shape's bottom-left cell is (" + std::to_string(bottomLeft.x) + ", " +
               std::to_string(bottomLeft.y) + "), not (0, 0)";
    }
    // A record without a stored shape covers its template's footprint, which need not be the
    // shape the client drew; only a stored shape gives the count to compare.
    const auto stored = found.record->find("cells");
    if (stored == found.record->end() || !stored->is_string() || stored->get<std::string>().empty()) {
        return "";
    }
    // Must run before the new cells are stored, as it counts the old shape. From 48 cells a grown
    // shape needs 64 and a reduced one 32; at 16 or fewer nothing may remain, so the expected
    // count is 0 instead of wrapping below zero in the unsigned type.
    const std::size_t before = park.OccupiedCells(*found.kind, *found.record).size();
    const std::size_t expected =
        grows ? before + PieceCells : (before > PieceCells ? before - PieceCells : 0);
    if (shape->size() != expected) {
        return "the shape has " + std::to_string(shape->size()) + " cells, not " + std::to_string(expected);
    }
    return "";
}

// The space the enclosure's animals and decorations take: animals by their species' "needed_space",
// decorations by theirs.
struct EnclosureLoad {
    // Held against the enclosure's "Space" once the piece is gone.
    std::int64_t animalSpace = 0;
    // Held against the prototype's decoration space, a budget of its own that animals do not use
    // up.
    std::int64_t decorationSpace = 0;
};

// Adds up the needs of the park's members that name this enclosure in "enclosure_instance_id". One
// walk over the object kinds serves both lists, since each kind brings its own list name and
// template key.
EnclosureLoad LoadOf(ParkStore& park, const std::string& enclosureId) {
    EnclosureLoad load;
    for (const ParkObjectKind& kind : ParkObjectKinds()) {
        const std::string list = kind.parkList;
        if (list != "Animals" && list != "enclosure_decos") {
            continue;
        }
        // A list the park lacks reads as null and is treated as empty below.
        const json& members = park.Park()[kind.parkList];
        for (const json& member : members.is_array() ? members : json::array()) {
            if (!member.is_object() || member.value("enclosure_instance_id", "") != enclosureId) {
                continue;
            }
            const std::string templateId =
                member.contains(kind.templateKey) ? ParkStore::IdText(member[kind.templateKey]) : "";
            // A member whose template is unknown, or has no "needed_space", adds 0 and so does not
            // block the removal.
            const json* prototype = park.Prototype(kind, templateId);
            const std::int64_t needed =
                prototype != nullptr ? FixtureNumber(*prototype, "needed_space", 0, 0, INT32_MAX) : 0;
            (list == "Animals" ? load.animalSpace : load.decorationSpace) += needed;
        }
    }
    return load;
}

// Refusals go out as payment faults, because the client sends a price with this command. The
// entry's fields are read first, so a malformed entry is reported before the park is searched.
CommandOutcome ExtendEnclosure(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const std::string cells = ExpectString(Member(entry, "cells"), "cells");
    const std::int64_t x = WholeNumber(Member(entry, "cell_x"), "cell_x", INT32_MIN, INT32_MAX);
    const std::int64_t y = WholeNumber(Member(entry, "cell_y"), "cell_y", INT32_MIN, INT32_MAX);

    // The record is a pointer into the park, and the writes at the end go through it.
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Enclosures") {
        return PaymentFault(FailureInvalid, "no enclosure " + id + " in the player's park");
    }
    const json* prototype = park.Prototype(*found.kind, found.record->value(found.kind->templateKey, ""));
    if (prototype == nullptr || !prototype->contains("extension_price")) {
        return PaymentFault(FailureInvalid, "enclosure " + id + " cannot be extended");
    }
    const json& priceRecord = (*prototype)["extension_price"];
    // A price record without "price" makes the extension free, and the client must then have sent
    // 0.
    const std::int64_t price = FixtureNumber(priceRecord, "price", 0, 0, UINT32_MAX);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (!IsShape(cells)) {
        return PaymentFault(FailureInvalid, "the cells are not a shape");
    }
    // Runs after IsShape, so the text is already known to be bounded hexadecimal data that
    // inflates.
    if (const std::string refusal = ShapeRefusal(park, found, cells, true); !refusal.empty()) {
        return PaymentFault(FailureInvalid, refusal);
    }
    if (x < 0 || y < 0 || x >= MapSize || y >= MapSize) {
        return PaymentFault(FailureInvalid, "the cell lies outside the park");
    }
    // A missing currency reads as 0, the default one. Both the number and the name are accepted,
    // the name in any letter case.
    const json currency = priceRecord.value("Currency", json(0));
    std::string name = currency.is_string() ? currency.get<std::string>() : "";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool soft =
        (currency.is_number_integer() && currency.get<std::int64_t>() == 0) || name == "default";
    const bool premium =
        (currency.is_number_integer() && currency.get<std::int64_t>() == 1) || name == "premium";
    // Without this an unknown currency would fall through to the premium balance, since the key
    // below is chosen by the default flag alone.
    if (!soft && !premium) {
        return PaymentFault(FailureInvalid, "the extension is priced in a currency the shop does not take");
    }
    const char* balanceKey = soft ? "balance_default" : "balance_premium";
    json& balance = park.Record()["balance"];
    // A balance never stored counts as 0, enough for a free extension and nothing else.
    const std::int64_t held = FixtureNumber(balance, balanceKey, 0, INT64_MIN, INT64_MAX);
    if (held < price) {
        return PaymentFault(soft ? FailureBalance : FailureBalancePremium,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    balance[balanceKey] = held - price;
    CountPayment(park.Record(), balanceKey, static_cast<double>(price));
    // From here on nothing is refused; the shape and its cell are written together because the
    // cells are relative to that position.
    json& record = *found.record;
    record["cells"] = cells;
    record["cell_x"] = x;
    record["cell_y"] = y;
    // Both spellings are kept, each counting up from its own stored value. Removal reads
    // "Extensions", so that one must not be dropped.
    record["extensions"] = FixtureNumber(record, "extensions", 0, 0, INT32_MAX) + 1;
    record["Extensions"] = FixtureNumber(record, "Extensions", 0, 0, INT32_MAX) + 1;
    record["Space"] = FixtureNumber(record, "Space", 0, INT32_MIN, INT32_MAX) + SpaceAdded(state);
    // Comes after the last field is set, so that the store is handed the finished record.
    park.NoteChanged(*found.kind, record);
    RaiseStatistic(park.Record(), "enclosure_extensions_used");
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Takes no price from the client, so its refusals are plain ones and not payment faults.
CommandOutcome RemoveEnclosureExtension(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const std::string cells = ExpectString(Member(entry, "cells"), "cells");
    const std::int64_t x = WholeNumber(Member(entry, "cell_x"), "cell_x", INT32_MIN, INT32_MAX);
    const std::int64_t y = WholeNumber(Member(entry, "cell_y"), "cell_y", INT32_MIN, INT32_MAX);

    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Enclosures") {
        return Refused("no enclosure " + id + " in the player's park");
    }
    json& record = *found.record;
    // The count before the removal; the decoration space and the new counters below are derived
    // from it.
    const std::int64_t extensions = FixtureNumber(record, "Extensions", 0, 0, INT32_MAX);
    if (extensions <= 0) {
        return Refused("enclosure " + id + " has no extension to remove");
    }
    const json* prototype = park.Prototype(*found.kind, record.value(found.kind->templateKey, ""));
    if (prototype == nullptr) {
        return Refused("enclosure " + id + " has no prototype");
    }
    if (!IsShape(cells)) {
        return Refused("the cells are not a shape");
    }
    if (const std::string refusal = ShapeRefusal(park, found, cells, false); !refusal.empty()) {
        return Refused(refusal);
    }
    if (x < 0 || y < 0 || x >= MapSize || y >= MapSize) {
        return Refused("the cell lies outside the park");
    }
    // The space left after the removal, used for the check and stored later. With a space of 30
    // and 10 per piece, 20 remain, so animals needing 20 still fit and animals needing 21 block
    // the removal.
    const std::int64_t space = FixtureNumber(record, "Space", 0, INT32_MIN, INT32_MAX) - SpaceAdded(state);
    const EnclosureLoad load = LoadOf(park, id);
    if (load.animalSpace > space) {
        return Refused("the animals need " + std::to_string(load.animalSpace) + " space, the rest holds " +
                       std::to_string(space));
    }
    // The decoration space of one extension fewer. A base of 20, an increase of 5 and 3 extensions
    // leave 20 + 5 * 2 = 30. The count is at least 1 here, so the factor cannot go negative.
    const std::int64_t decoSpace =
        FixtureNumber(*prototype, "deco_space", 0, 0, INT32_MAX) +
        FixtureNumber(*prototype, "deco_space_increase", 0, 0, INT32_MAX) * (extensions - 1);
    if (load.decorationSpace > decoSpace) {
        return Refused("the decorations need " + std::to_string(load.decorationSpace) +
                       " space, the rest holds " + std::to_string(decoSpace));
    }
    // Paid into the default balance whatever currency the extension was bought in. A prototype
    // without this price refunds nothing.
    const std::int64_t refund = FixtureNumber(*prototype, "extension_sell_price", 0, 0, INT32_MAX);
    json& balance = park.Record()["balance"];
    balance["balance_default"] = FixtureNumber(balance, "balance_default", 0, INT64_MIN, INT64_MAX) + refund;
    record["cells"] = cells;
    record["cell_x"] = x;
    record["cell_y"] = y;
    record["Extensions"] = extensions - 1;
    // The second spelling is brought in line with the first only where the record already has it;
    // removal does not create it.
    if (record.contains("extensions")) {
        record["extensions"] = extensions - 1;
    }
    record["Space"] = space;
    park.NoteChanged(*found.kind, record);
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterEnclosureHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("extendEnclosure", ExtendEnclosure);
    rpc.RegisterCommand("removeEnclosureExtension", RemoveEnclosureExtension);
}

} // namespace mirelon::localserver
