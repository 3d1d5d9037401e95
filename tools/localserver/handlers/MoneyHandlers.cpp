/*
 * Checks a player's claims about money, purchases and waste against figures worked out on the
 * server, and books those that match. A command parses its entry, finds the session's park,
 * computes what is owed, and then either returns a refusal or writes the changes. Malformed
 * entries and sessions without an account throw an RpcFault instead. Tills and purchase values
 * live in the account document as an amount plus the time it applied, so no timer has to run.
 * Sales feed the same store tills that collections drain, while waste is counted in the park
 * record without a clock.
 */
#include "localserver/handlers/MoneyHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/PremiumBonuses.h"
#include "localserver/handlers/VideoProofCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// Returns a reference into state.documents, so whatever callers write under it stays in the
// server's state. A missing "accounts" document becomes null through the index and then fails the
// object test, which ends in the same fault as a session that has no account.
json& SessionAccount(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    json& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()];
}

// Absent keys, null values and a non-object all give the fallback, which lets callers pass an
// empty template without testing it. Text is parsed as well, so "12.5" counts as 12.5. A value of
// the wrong kind is an InternalError because these numbers come from the server's own data, not
// from the entry.
double NumberOr(const json& object, const char* key, double fallback, const std::string& what) {
    if (!object.is_object() || !object.contains(key) || object[key].is_null()) {
        return fallback;
    }
    const json& value = object[key];
    if (value.is_string()) {
        try {
            return std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            throw RpcFault(RpcFault::InternalError, what + ": " + key + " is not a number");
        }
    }
    return Number(value, what + ": " + key, RpcFault::InternalError);
}

// A missing document or key counts as 0. For a rate this means that nothing accrues, not that the
// command fails.
double ConstantOf(const ServerState& state, const char* document, const char* key) {
    const auto doc = state.documents.find(document);
    return doc == state.documents.end() ? 0.0 : NumberOr(*doc, key, 0.0, document);
}

void Credit(json& player, std::int64_t coins) {
    json& balance = player["balance"];
    if (!balance.is_object()) {
        balance = json::object();
    }
    // Both the held balance and the coins a caller may add stay within half the signed range, so
    // the sum below cannot overflow.
    const std::int64_t held = balance.contains("balance_default")
                                  ? WholeNumber(balance["balance_default"], "balance_default", INT64_MIN / 2,
                                                INT64_MAX / 2, RpcFault::InternalError)
                                  : 0;
    balance["balance_default"] = held + coins;
}

// A till on the server's clock: what it held at "since", plus what its rate earned after, up to
// the cap. Seeded from the park record's till the first time it is seen, as of the longest
// absence before.
struct Till {
    // Refers to the entry under the account's "tills", so Keep writes straight into the server's
    // state.
    json& kept;
    double cap;
    double perSecond;
    double Holds(std::int64_t now) const {
        const double base = NumberOr(kept, "money", 0.0, "till");
        const auto since =
            static_cast<std::int64_t>(NumberOr(kept, "since", static_cast<double>(now), "till"));
        // A clock that has moved backwards counts as no time passed, so it cannot take money out
        // of the till.
        const double earned = perSecond * static_cast<double>(std::max<std::int64_t>(now - since, 0));
        return std::min(cap, base + earned);
    }
    // The amount and its time must change together. With only the money written, the seconds since
    // the old time would be earned again on the next Holds.
    void Keep(double money, std::int64_t now) {
        kept["money"] = money;
        kept["since"] = now;
    }
};

// The longest absence one catch-up covers: a till first seen now may have earned that long already.
constexpr std::int64_t MaxAbsentSeconds = 86400;

// The till's part of a claim that adds a balance bonus of `percent` to it: the amount b with
// b + bonus(b) = claim; none when no amount gives that claim.
std::optional<std::int64_t> BaseOfClaim(std::int64_t claim, std::optional<std::int32_t> percent) {
    if (!percent) {
        return claim;
    }
    // Undoes the percentage by whole division, with the divisor held at 1 or more. With 10
    // percent, a claim of 110 gives 110 * 100 / 110 = 100.
    const std::int64_t estimate = claim * 100 / (100 + std::max<std::int64_t>(*percent, -99));
    // The bonus is itself a whole number, so the estimate can be slightly off. The neighbours
    // within 2 are tried through the real bonus function, 98 to 102 for an estimate of 100, and
    // the smallest exact match wins.
    for (std::int64_t base = std::max<std::int64_t>(0, estimate - 2); base <= estimate + 2; ++base) {
        if (base + BalanceBonusAmount(base, *percent) == claim) {
            return base;
        }
    }
    return std::nullopt;
}

// The caller's prefix, "store/" or "office/", keeps the two sorts of till apart under one object.
// The record's till is read only when the key is new; later calls return the kept entry and ignore
// the record.
json& KeptTill(json& account, const std::string& key, const json& recordTill, std::int64_t now) {
    json& tills = account["tills"];
    if (!tills.is_object()) {
        tills = json::object();
    }
    if (!tills.contains(key)) {
        // A negative recorded amount is seeded as 0. With 50 in the record and a rate of 0.01 per
        // second, the first Holds gives 50 + 864 = 914, or the cap if that is lower.
        tills[key] = {{"money", std::max(0.0, NumberOr(recordTill, "money", 0.0, "till"))},
                      {"since", now - MaxAbsentSeconds}};
    }
    return tills[key];
}

// Settles a claim in three steps: what the till holds now, which part of the claim came from the
// till, and whether the till covers that part. Nothing is taken or credited until all three are
// settled.
CommandOutcome CollectStore(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const json& idValue = Member(entry, "building_instance_id");
    if (!idValue.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "building_instance_id must be a string");
    }
    const std::string id = idValue.get<std::string>();
    const std::int64_t claimed = WholeNumber(Member(entry, "money"), "money", INT64_MIN / 2, INT64_MAX / 2);
    json& account = SessionAccount(session, state);
    ParkStore park = ParkStore::ForSession(session, state);
    const ParkStore::Found found = park.FindObject(id);
    // The null test has to come first, because the kind is read only for an object that was found.
    if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings") {
        return Refused("no building " + id + " in the park");
    }
    json& record = *found.record;
    if (!record.contains("store_info") || !record["store_info"].is_object()) {
        return Refused(id + " is no store");
    }
    const json* prototype = park.Prototype(*found.kind, record.value("building_id", ""));
    // A building without a prototype or store template gets a null value here. Both numbers below
    // then read as 0 and the till earns nothing by time.
    const json templ =
        prototype != nullptr && prototype->contains("store_info") ? (*prototype)["store_info"] : json();
    const double increase = NumberOr(templ, "money_increase", 0.0, "store template");
    const double duration = NumberOr(templ, "buy_duration", 0.0, "store template");
    json& recordTill = record["store_info"];
    // The duration test prevents a division by zero. An increase of 30 every 60 seconds becomes
    // 0.5 per second, so a collection between two sales still counts the part earned.
    Till till{KeptTill(account, "store/" + id, recordTill, now),
              NumberOr(recordTill, "money_cap", 0.0, "store"), duration > 0 ? increase / duration : 0.0};
    const double holds = till.Holds(now);
    // Only whole coins can be claimed; the fraction stays in the till and counts towards the next
    // collection.
    const auto whole = static_cast<std::int64_t>(std::trunc(holds));
    // The claim carries the premium account's store bonus on the till's whole part: the till gives
    // only that part.
    const std::optional<std::int32_t> percent =
        ActiveBalanceBonusPercent(park.Record(), state, BalanceBonusSource::Store);
    // A negative claim is given no base, so it ends in the refusal below and can never lower the
    // balance.
    const std::optional<std::int64_t> base = claimed < 0 ? std::nullopt : BaseOfClaim(claimed, percent);
    if (!base || *base > whole) {
        return Refused("money " + std::to_string(claimed) + " but the till of " + id + " holds " +
                       std::to_string(whole) +
                       (percent ? " before a bonus of " + std::to_string(*percent) + "%" : std::string()));
    }
    // The till pays only the base, while the player gets the full claim. If it holds 100.7 and a
    // claim of 110 includes a 10 percent bonus of 10, then 0.7 remains and 110 is credited.
    till.Keep(std::max(0.0, holds - static_cast<double>(*base)), now);
    // The park record's own figure is cleared too, so it does not go on showing money that has
    // been paid out.
    recordTill["money"] = 0;
    Credit(park.Record(), claimed);
    RaiseStatistic(park.Record(), "money_collected_from_store");
    return CommandOutcome{true, "", nullptr};
}

// A purchase value on the server's clock: what the park record held when first seen, plus each
// store type's "purchase_type_<type>_per_second_per_visitor" times the most
// visitors any level brings for every second since, less the units paid or expired. The client's
// caps only lower its figure, so a claim above this bound is forged.
struct PurchaseAccrual {
    json& kept;
    double perSecond;
    // Unlike a till, this has no upper limit: the value keeps growing until units are taken.
    double Holds(std::int64_t now) const {
        const double base = NumberOr(kept, "value", 0.0, "purchase");
        const auto since =
            static_cast<std::int64_t>(NumberOr(kept, "since", static_cast<double>(now), "purchase"));
        return base + perSecond * static_cast<double>(std::max<std::int64_t>(now - since, 0));
    }
    // Holds must run before "since" moves, or the time elapsed would be lost. With a value of 2.5
    // and 0.1 per second, 10 seconds make 3.5, and 2.5 is kept. Callers check first that a unit is
    // there.
    void TakeUnit(std::int64_t now) {
        kept["value"] = Holds(now) - 1.0;
        kept["since"] = now;
    }
};

// The accepted type becomes a key in the account and part of a constant's name, so a new type also
// needs its own rate constant.
bool IsStoreType(const std::string& type) {
    return type == "drink" || type == "ice" || type == "snack" || type == "souvenir";
}

// The value is kept per account and type, not per store. All stores selling the same type draw on
// one accrual, and a sale in one leaves less for the others.
PurchaseAccrual KeptPurchase(json& account, json& park, const ServerState& state, const std::string& type,
                             std::int64_t now) {
    json& purchases = account["purchases"];
    if (!purchases.is_object()) {
        purchases = json::object();
    }
    if (!purchases.contains(type)) {
        double value = 0;
        // The conditional yields a copy, which the reference keeps alive to the end of this block.
        // A park without the key gives null and the value stays 0.
        const json& info = park.contains("purchase_info") ? park["purchase_info"] : json();
        if (info.is_object() && info.contains("purchase_types") && info["purchase_types"].is_array()) {
            // The first entry of the type decides; any later duplicate is ignored.
            for (const json& entry : info["purchase_types"]) {
                if (entry.is_object() && entry.value("type", "") == type) {
                    value = NumberOr(entry, "value", 0.0, "purchase_info");
                    break;
                }
            }
        }
        // As of the longest absence one catch-up covers, as the tills: the record's value is as old
        // as the client's first tick may claim.
        purchases[type] = {{"value", value}, {"since", now - MaxAbsentSeconds}};
    }
    const std::string rate = "purchase_type_" + type + "_per_second_per_visitor";
    return PurchaseAccrual{purchases[type], ConstantOf(state, "constants", rate.c_str()) *
                                                static_cast<double>(ParkVisitorCap(state))};
}

// Serves both purchase commands, so each faults on an unknown type before it looks at the account
// or the park.
std::string PurchaseType(const json& entry) {
    const json& typeValue = Member(entry, "purchase_type");
    if (!typeValue.is_string() || !IsStoreType(typeValue.get<std::string>())) {
        throw RpcFault(RpcFault::InvalidParams, "purchase_type must be drink, ice, snack or souvenir");
    }
    return typeValue.get<std::string>();
}

// One sale touches two kept figures: it takes a unit from the type's accrual and puts the store's
// income into that store's till. The player's coins do not change here; they follow when the till
// is collected.
CommandOutcome PerformPurchase(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string type = PurchaseType(entry);
    const double claimed = Number(Member(entry, "purchase_value"), "purchase_value");
    const json& idValue = Member(entry, "building_instance_id");
    if (!idValue.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "building_instance_id must be a string");
    }
    const std::string id = idValue.get<std::string>();
    json& account = SessionAccount(session, state);
    ParkStore park = ParkStore::ForSession(session, state);
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings" ||
        !(*found.record).contains("store_info") || !(*found.record)["store_info"].is_object()) {
        return Refused(id + " is no store of the park");
    }
    json& record = *found.record;
    const json* prototype = park.Prototype(*found.kind, record.value("building_id", ""));
    const json templ =
        prototype != nullptr && prototype->contains("store_info") ? (*prototype)["store_info"] : json();
    const json types = templ.is_object() && templ.contains("store_types") ? templ["store_types"] : json();
    // The type must stand in the template's list. A store without such a list sells nothing, so
    // every sale there is refused.
    if (!types.is_array() || std::find(types.begin(), types.end(), json(type)) == types.end()) {
        return Refused(id + " sells no " + type);
    }
    PurchaseAccrual accrual = KeptPurchase(account, park.Park(), state, type, now);
    const double holds = accrual.Holds(now);
    // A float sent as text: allow its rounding.
    if (!(claimed >= 1.0) || claimed > holds + 1e-3) {
        // Values below one unit are refused as well as those above the accrual. With 0.9995
        // accrued, a claim of 1.0 still passes through the allowance and leaves -0.0005, which
        // later accrual makes up.
        return Refused("purchase_value " + std::to_string(claimed) + " but " + type + " accrued " +
                       std::to_string(holds));
    }
    // Exactly one unit goes, whatever value was claimed: a claim of 1.4 also takes 1.
    accrual.TakeUnit(now);
    // The sale's income reaches the server's till as it does the client's.
    json& recordTill = record["store_info"];
    const double increase = NumberOr(templ, "money_increase", 0.0, "store template");
    const double duration = NumberOr(templ, "buy_duration", 0.0, "store template");
    Till till{KeptTill(account, "store/" + id, recordTill, now),
              NumberOr(recordTill, "money_cap", 0.0, "store"), duration > 0 ? increase / duration : 0.0};
    // Brings the till up to now before adding the sale, then applies the cap again. A till holding
    // 95 with a cap of 100 and an increase of 10 ends at 100, and the surplus is lost.
    till.Keep(std::min(till.cap, till.Holds(now) + increase), now);
    return CommandOutcome{true, "", nullptr};
}

// An expired unit leaves the accrual without income, so no building is looked up and no till
// changes.
CommandOutcome PurchaseExpired(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string type = PurchaseType(entry);
    json& account = SessionAccount(session, state);
    ParkStore park = ParkStore::ForSession(session, state);
    PurchaseAccrual accrual = KeptPurchase(account, park.Park(), state, type, now);
    // The entry claims no value here, so there is no rounding to allow for and a full unit is
    // required.
    if (!(accrual.Holds(now) >= 1.0)) {
        return Refused(type + " accrued less than one unit");
    }
    accrual.TakeUnit(now);
    return CommandOutcome{true, "", nullptr};
}

bool BooleanMember(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(key) + " must be a boolean");
    }
    return value.get<bool>();
}

// The office a collection names ("building_instance_id"); without a name, the park's only one.
json* TicketOfficeOf(const json& entry, ParkStore& park, std::string& refusal) {
    // A name in the entry is binding: if it matches no ticket office the collection is refused,
    // without falling back to the only one.
    const auto named = entry.find("building_instance_id");
    if (named != entry.end()) {
        if (!named->is_string()) {
            throw RpcFault(RpcFault::InvalidParams, "building_instance_id must be a string");
        }
        const ParkStore::Found found = park.FindObject(named->get<std::string>());
        if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings" ||
            !found.record->contains("ticket_office_info") ||
            !(*found.record)["ticket_office_info"].is_object()) {
            refusal = "no ticket office " + named->get<std::string>() + " in the park";
            return nullptr;
        }
        return found.record;
    }
    json* only = nullptr;
    // Indexing creates a null member when the park has no such list, and the array test then turns
    // that into a refusal.
    json& buildings = park.Park()["Buildings"];
    if (!buildings.is_array()) {
        refusal = "the park has no ticket office";
        return nullptr;
    }
    for (json& record : buildings) {
        if (record.is_object() && record.contains("ticket_office_info") &&
            record["ticket_office_info"].is_object()) {
            // A second office makes the choice ambiguous, so the search stops here instead of
            // booking on whichever came first.
            if (only != nullptr) {
                refusal = "the park has several ticket offices and the collection names none";
                return nullptr;
            }
            only = &record;
        }
    }
    if (only == nullptr) {
        refusal = "the park has no ticket office";
    }
    return only;
}

CommandOutcome CollectTicketOffice(const json& entry, Session& session, ServerState& state,
                                   std::int64_t now) {
    // Each part is limited to a quarter of the signed range. Their sum stays within half of it,
    // which is what Credit needs to add it to a balance without overflow.
    const std::int64_t collected =
        WholeNumber(Member(entry, "collected_money"), "collected_money", 0, INT64_MAX / 4);
    const std::int64_t bonus = WholeNumber(Member(entry, "collected_bonus_money"), "collected_bonus_money",
                                           INT64_MIN / 4, INT64_MAX / 4);
    const bool watched = BooleanMember(entry, "video_watched");
    json& account = SessionAccount(session, state);
    ParkStore park = ParkStore::ForSession(session, state);
    std::string refusal;
    json* office = TicketOfficeOf(entry, park, refusal);
    if (office == nullptr) {
        return Refused(refusal);
    }
    const double perVisitor = ConstantOf(state, "constants", "office_money_per_second_per_visitor");
    const double visitors = ConstantOf(state, "park_simulation", "max_visitors");
    json& recordTill = (*office)["ticket_office_info"];
    const std::string id = ParkStore::ObjectKey(*office);
    // The rate is money per second for one visitor times the visitor maximum: 0.02 with 50
    // visitors earns 1 coin a second, whoever is really in the park.
    Till till{KeptTill(account, "office/" + id, recordTill, now),
              NumberOr(recordTill, "max_money", 0.0, "ticket office"), perVisitor * visitors};
    const double holds = till.Holds(now);
    const auto whole = static_cast<std::int64_t>(std::floor(holds));
    if (collected > whole) {
        return Refused("collected_money " + std::to_string(collected) + " but ticket office " + id +
                       " holds " + std::to_string(whole));
    }
    // The premium account's ticket-office bonus on the till's part, then the video's on both.
    std::int64_t premiumBonus = 0;
    // Without an active bonus the premium part stays 0. It is based on the collected amount, not
    // on everything the till holds.
    if (const auto percent =
            ActiveBalanceBonusPercent(park.Record(), state, BalanceBonusSource::TicketOffice)) {
        premiumBonus = BalanceBonusAmount(collected, *percent);
    }
    std::int64_t expectedBonus = premiumBonus;
    if (watched) {
        const auto multiplier =
            static_cast<float>(ConstantOf(state, "constants", "ticket_office_bonus_multiplier"));
        // With a multiplier of 0.5, 100 collected and a premium bonus of 10, the video adds
        // floor(55) = 55 and 65 is expected in all. The product is computed in float, which cannot
        // hold every whole number above 16777216, so a change to double could alter which claims
        // match.
        expectedBonus +=
            static_cast<std::int64_t>(std::floor(multiplier * static_cast<float>(collected + premiumBonus)));
    } else if (entry.contains("video_hash") || entry.contains("timestamp")) {
        return Refused("a video proof without a watched video");
    }
    // The bonus must match exactly; one that is too low is refused just like one that is too high.
    if (bonus != expectedBonus) {
        return Refused("collected_bonus_money " + std::to_string(bonus) + " where the server makes " +
                       std::to_string(expectedBonus));
    }
    // Last: an accepted proof is used up.
    if (watched) {
        // A refused proof returns before the till, the record or the balance is written, so the
        // money can still be collected afterwards.
        if (const std::string proofRefusal = ConsumeVideoProof(entry, park.Record(), state, now);
            !proofRefusal.empty()) {
            return Refused(proofRefusal);
        }
    }
    // Only the collected money leaves the till; the bonus comes on top. With 100.6 held, 100
    // collected and a bonus of 65, the till keeps 0.6 and the player gets 165.
    till.Keep(std::max(0.0, holds - static_cast<double>(collected)), now);
    recordTill["money"] = 0;
    // TicketOfficeOf hands back only the record, so its kind is found again by the list name in
    // order to report the change.
    for (const ParkObjectKind& kind : ParkObjectKinds()) {
        if (std::string(kind.parkList) == "Buildings") {
            park.NoteChanged(kind, *office);
        }
    }
    Credit(park.Record(), collected + bonus);
    RaiseStatistic(park.Record(), "money_collected_from_store");
    return CommandOutcome{true, "", nullptr};
}

// The player's bin with that id, or a refusal.
json* BinOf(ParkStore& park, const json& entry, std::string& refusal, std::int64_t& cap) {
    const json& idValue = Member(entry, "instance_id");
    if (!idValue.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "instance_id must be a string");
    }
    const std::string id = idValue.get<std::string>();
    const ParkStore::Found found = park.FindObject(id);
    // The prototype is looked up only for a found record, since the kind may not be read
    // otherwise.
    const json* prototype = found.record != nullptr
                                ? park.Prototype(*found.kind, found.record->value("building_id", ""))
                                : nullptr;
    if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings" || prototype == nullptr ||
        prototype->value("building_type", "") != "waste_bin") {
        refusal = "no waste bin " + id + " in the park";
        return nullptr;
    }
    // Written only on success. A bin whose prototype names no cap gets 0, so no unit fits in it.
    cap = prototype->contains("waste_cap")
              ? WholeNumber((*prototype)["waste_cap"], "waste_cap", 0, INT32_MAX, RpcFault::InternalError)
              : 0;
    return found.record;
}

// A bin that has never been filled may lack the member or hold null; both count as empty.
std::int64_t BinFill(const json& bin) {
    return bin.contains("current_waste") && !bin["current_waste"].is_null()
               ? WholeNumber(bin["current_waste"], "current_waste", 0, INT32_MAX, RpcFault::InternalError)
               : 0;
}

// "addWasteToBin": a visitor's units into the player's bin, never beyond its cap; the park's
// pending waste (hundredths) falls by them.
CommandOutcome AddWasteToBin(const json& entry, Session& session, ServerState& state) {
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", INT32_MIN, INT32_MAX);
    ParkStore park = ParkStore::ForSession(session, state);
    std::string refusal;
    std::int64_t cap = 0;
    json* bin = BinOf(park, entry, refusal, cap);
    if (bin == nullptr) {
        return Refused(refusal);
    }
    const std::int64_t fill = BinFill(*bin);
    // The amount goes in whole or not at all. With a cap of 10 and a fill of 8, 2 units are
    // accepted and 3 are refused.
    if (amount < 1 || fill + amount > cap) {
        return Refused("amount " + std::to_string(amount) + " into a bin holding " + std::to_string(fill) +
                       " of " + std::to_string(cap));
    }
    (*bin)["current_waste"] = fill + amount;
    json& record = park.Park();
    const double pending = NumberOr(record, "pending_waste", 0.0, "park");
    // One unit is 100 hundredths. If 250 are pending and 3 units arrive, the result stops at 0
    // instead of -50.
    record["pending_waste"] = std::max(0.0, pending - static_cast<double>(amount) * 100.0);
    return CommandOutcome{true, "", nullptr};
}

// "collectWasteBin": the bin's units times the whole part of "xp_per_collected_waste" (no
// premium account here), credited to the player's experience; the bin is empty after.
CommandOutcome CollectWasteBin(const json& entry, Session& session, ServerState& state) {
    const std::int64_t claimed = WholeNumber(Member(entry, "client_xp"), "client_xp", INT32_MIN, INT32_MAX);
    ParkStore park = ParkStore::ForSession(session, state);
    std::string refusal;
    std::int64_t cap = 0;
    json* bin = BinOf(park, entry, refusal, cap);
    if (bin == nullptr) {
        return Refused(refusal);
    }
    const std::int64_t fill = BinFill(*bin);
    // The fraction is dropped per unit, before multiplying: 2.9 with 4 units gives 8 XP, not 11.
    const auto perUnit =
        static_cast<std::int64_t>(std::trunc(ConstantOf(state, "constants", "xp_per_collected_waste")));
    // An empty bin is refused even for a claim of 0, so it raises no statistic.
    if (fill < 1 || claimed != fill * perUnit) {
        return Refused("client_xp " + std::to_string(claimed) + " for a bin holding " + std::to_string(fill) +
                       " units of " + std::to_string(perUnit) + " XP");
    }
    // Read before the bin is emptied, because a stored experience that is no number throws here
    // and the waste must not be gone by then.
    const double held = HeldPlayerXp(park.Record());
    (*bin)["current_waste"] = 0;
    AddPlayerXp(park.Record(), held, claimed);
    RaiseStatistic(park.Record(), "waste_collected", static_cast<double>(fill));
    return CommandOutcome{true, "", nullptr};
}

// "collectWaste": one item of path waste swept up by the player for the whole part of
// "xp_per_collected_waste" (no premium account here). Items lie on the client only; the server
// counts them against its own pending waste (hundredths), which must still hold a whole unit.
CommandOutcome CollectWaste(const json& entry, Session& session, ServerState& state) {
    const double items = Number(Member(entry, "collected_waste"), "collected_waste");
    const std::int64_t claimed = WholeNumber(Member(entry, "client_xp"), "client_xp", INT32_MIN, INT32_MAX);
    // The number may arrive as 1 or 1.0, but any other count is refused.
    if (items != 1.0) {
        return Refused("collected_waste " + std::to_string(items) + ": one item is collected at a time");
    }
    const auto perItem =
        static_cast<std::int64_t>(std::trunc(ConstantOf(state, "constants", "xp_per_collected_waste")));
    if (claimed != perItem) {
        return Refused("client_xp " + std::to_string(claimed) + " for an item of " + std::to_string(perItem) +
                       " XP");
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Park();
    const double pending = NumberOr(record, "pending_waste", 0.0, "park");
    // A remainder below one unit stays for later: 99 is refused, while 250 is accepted and leaves
    // 150.
    if (pending < 100.0) {
        return Refused("the park owes no whole unit of waste (" + std::to_string(pending) + " hundredths)");
    }
    // The experience is read before the pending waste falls, for the same reason as with the bins.
    const double held = HeldPlayerXp(park.Record());
    record["pending_waste"] = pending - 100.0;
    AddPlayerXp(park.Record(), held, claimed);
    RaiseStatistic(park.Record(), "waste_collected");
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterMoneyHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // An empty clock is replaced once, here, so the handlers below can call it without a test.
    if (!clock) {
        clock = SystemUnixNow;
    }
    // The lambda holds its own copy of the clock because it runs after this function has returned.
    // It reads the time once per command, so all the steps of a booking share the same second.
    rpc.RegisterCommand("collectMoneyFromStore",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return CollectStore(entry, session, state, clock());
                        });
    // The three waste commands take no clock, since nothing in them grows with time.
    rpc.RegisterCommand("addWasteToBin", AddWasteToBin);
    rpc.RegisterCommand("collectWasteBin", CollectWasteBin);
    rpc.RegisterCommand("collectWaste", CollectWaste);
    rpc.RegisterCommand("performPurchase", [clock](const json& entry, Session& session, ServerState& state) {
        return PerformPurchase(entry, session, state, clock());
    });
    rpc.RegisterCommand("purchaseExpired", [clock](const json& entry, Session& session, ServerState& state) {
        return PurchaseExpired(entry, session, state, clock());
    });
    rpc.RegisterCommand("collectTicketOffice",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return CollectTicketOffice(entry, session, state, clock());
                        });
}

} // namespace mirelon::localserver
