/*
 * Runs the staff side of a player's park: hiring, renewing, firing and expiring employee teams,
 * unlocking their slots, and the work zookeepers do at enclosures. A handler opens a ParkStore for
 * the session, reads its parameters, looks up records and templates, compares the client's price
 * or XP with its own figure, and only then changes anything. Slots point to teams by id and teams
 * point to their template. Zookeeper XP first gathers in an employee's work log, and a separate
 * command later moves it to the player, so both sides must agree on work types.
 */
#include "localserver/handlers/StaffHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/PremiumBonuses.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr std::int64_t SecondsPerDay = 86400;
// Bounds both paid contracts and voucher durations, so adding the seconds to the current time
// stays far from overflow.
constexpr std::int64_t MaxDays = 3650;

// The success answer of the commands that take a price. Commands without one answer with null data
// instead.
CommandOutcome Paid() {
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Reads a number from the server's own data. A missing key, a null or a non-object gives the
// fallback, which is how a currency the player never held counts as 0. The key is tested first
// because operator[] on a const json must not be given a missing key.
std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback = 0) {
    return object.is_object() && object.contains(key) && !object[key].is_null()
               ? WholeNumber(object[key], key, INT64_MIN, INT64_MAX, RpcFault::InternalError)
               : fallback;
}

// An absent constant reads as 0, which ContractPrice takes as no discount. Numeric text is
// accepted as well, so "12.5" and 12.5 give the same value.
double ConstantOf(const ServerState& state, const char* key) {
    const json& documents = state.documents;
    if (!documents.contains("constants") || !documents.at("constants").contains(key)) {
        return 0;
    }
    const json& value = documents.at("constants").at(key);
    if (value.is_number()) {
        return value.get<double>();
    }
    return value.is_string() ? std::stod(value.get<std::string>()) : 0;
}

// The result points into state.documents and is null both when the document is missing and when no
// template has the id. Callers turn that null into a refusal.
const json* TeamTemplate(const ServerState& state, const std::string& id) {
    const json& documents = state.documents;
    if (!documents.contains("employee_teams") || !documents.at("employee_teams").is_array()) {
        return nullptr;
    }
    for (const json& templ : documents.at("employee_teams")) {
        if (templ.is_object() && templ.value("_id", "") == id) {
            return &templ;
        }
    }
    return nullptr;
}

// The currency's balance key; empty for a currency the shop does not take.
std::string BalanceKey(const json& currency) {
    // A currency that is neither text nor a known number leaves the name empty and falls through
    // to the empty result. "Premium" and 1 both give "balance_premium", while 2 gives "", which
    // Charge refuses.
    std::string name = currency.is_string() ? currency.get<std::string>() : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if ((currency.is_number_integer() && currency.get<std::int64_t>() == 0) || name == "default") {
        return "balance_default";
    }
    if ((currency.is_number_integer() && currency.get<std::int64_t>() == 1) || name == "premium") {
        return "balance_premium";
    }
    return "";
}

// Takes the amount from the player's balance; a fault outcome when it cannot.
std::optional<CommandOutcome> Charge(ParkStore& park, const json& currency, std::int64_t amount) {
    // Both refusals come before the first write, so a fault leaves the balance as it was. Callers
    // rely on this by charging after their own checks and before changing teams or slots.
    const std::string key = BalanceKey(currency);
    if (key.empty()) {
        return PaymentFault(FailureInvalid, "a price in a currency the shop does not take");
    }
    json& balance = park.Record()["balance"];
    // A player without a balance entry holds 0, so only a price of 0 gets past the comparison
    // below.
    const std::int64_t held = FixtureNumber(balance, key.c_str());
    if (held < amount) {
        return PaymentFault(key == "balance_default" ? FailureBalance : FailureBalancePremium,
                            key + " " + std::to_string(held) + " below " + std::to_string(amount));
    }
    balance[key] = held - amount;
    CountPayment(park.Record(), key, static_cast<double>(amount));
    return std::nullopt;
}

// The discount constant of a contract; none below 30 days for a hire.
const char* DiscountKey(bool extend, bool several, std::int64_t days) {
    // The longest term is tested first, so 90 days does not stop at the 30-day constant. An
    // extension has a key at any length: 45 days for several teams uses the 30-day one, and a
    // single day already uses the 7-day one.
    if (extend) {
        if (several) {
            return days >= 90   ? "employee_extend_all_discount_90_days"
                   : days >= 30 ? "employee_extend_all_discount_30_days"
                                : "employee_extend_all_discount_7_days";
        }
        return days >= 90   ? "employee_extend_discount_90_days"
               : days >= 30 ? "employee_extend_discount_30_days"
                            : "employee_extend_discount_7_days";
    }
    if (days < 30) {
        return nullptr;
    }
    return days >= 90 ? "employee_discount_90_days" : "employee_discount_30_days";
}

// The contract price: day price × days, through single precision, less the discount, floored.
std::int64_t ContractPrice(const ServerState& state, std::int64_t perDay, std::int64_t days, bool extend,
                           bool several) {
    const float wide = static_cast<float>(perDay * days);
    // 4294967040 is the largest float below 2^32, so the cast stays within the range of the
    // integer; a product of zero or less becomes 0.
    std::uint32_t price = wide <= 0.0f ? 0u : static_cast<std::uint32_t>(std::fmin(wide, 4294967040.0f));
    const char* key = DiscountKey(extend, several, days);
    const float p = key != nullptr ? static_cast<float>(ConstantOf(state, key)) : 0.0f;
    if (p > 0.0f) {
        const float base = static_cast<float>(price);
        // The discount is a percentage. At 33 a day for 31 days with 10 percent off, 1023 less
        // 102.3 is 920.7, which floors to 920. Single precision has to stay, because the client's
        // price must match to the unit and doubles could round differently.
        const float discounted = std::floor(base - p * base / 100.0f);
        price = discounted <= 0.0f ? 0u : static_cast<std::uint32_t>(discounted);
    }
    return price;
}

// A template without a price costs 0 per day.
std::int64_t DayPrice(const json& templ) {
    return FixtureNumber(templ.value("price_per_day", json::object()), "price", 0);
}

// Falls back to currency number 0, which BalanceKey maps to "balance_default".
json Currency(const json& templ) {
    return templ.value("price_per_day", json::object()).value("Currency", json(0));
}

// Returns the park's own list and creates it when missing, so callers can append directly. Adding
// or removing a team can move the elements, so pointers from FindTeam must not be kept across such
// a change.
json& Teams(ParkStore& park) {
    json& teams = park.Park()["employee_teams"];
    if (!teams.is_array()) {
        teams = json::array();
    }
    return teams;
}

// Looks a team up by its own id, not by the id of its template, and compares ids in the text form
// IdText gives them.
json* FindTeam(ParkStore& park, const std::string& id) {
    for (json& team : Teams(park)) {
        if (team.is_object() && team.contains("_id") && ParkStore::IdText(team["_id"]) == id) {
            return &team;
        }
    }
    return nullptr;
}

// The player's employee building with that id and its slot of that id.
struct SlotPlace {
    // The first two pointers lead into the park record and may be written through. All three are
    // null together, so testing the slot is enough.
    json* building = nullptr;
    json* slot = nullptr;
    // Read when a slot is bought, because the level a slot needs is stated in the building's
    // template.
    const json* buildingTemplate = nullptr;
};

// Goes from building to template to slot and writes the reason to refusal wherever it returns an
// empty place. It does not look at whether the slot is unlocked, since hiring needs an open slot
// and buying a closed one.
SlotPlace FindSlot(ParkStore& park, const std::string& buildingId, const std::string& slotId,
                   std::string& refusal) {
    const ParkStore::Found found = park.FindObject(buildingId);
    // The record is tested first, as the kind is only meaningful for an object that was found. Ids
    // of other park objects end here too.
    if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings") {
        refusal = "no building " + buildingId + " in the player's park";
        return {};
    }
    const json* prototype = park.Prototype(*found.kind, found.record->value(found.kind->templateKey, ""));
    if (prototype == nullptr || prototype->value("building_type", "") != "employee") {
        refusal = buildingId + " is not an employee building";
        return {};
    }
    json& slots = (*found.record)["employee_slots"];
    if (slots.is_array()) {
        for (json& slot : slots) {
            if (slot.is_object() && slot.contains("_id") && ParkStore::IdText(slot["_id"]) == slotId) {
                return {found.record, &slot, prototype};
            }
        }
    }
    refusal = "no slot " + slotId + " in building " + buildingId;
    return {};
}

// Searches the slots of all buildings because a team does not record where it sits. Without this
// step a slot would keep naming a team that is gone.
void FreeSlotsOf(ParkStore& park, const std::string& teamId) {
    json& buildings = park.Park()["Buildings"];
    if (!buildings.is_array()) {
        return;
    }
    for (json& building : buildings) {
        json& slots = building["employee_slots"];
        if (!slots.is_array()) {
            continue;
        }
        for (json& slot : slots) {
            if (slot.is_object() && slot.value("employee_team_id", json()).is_string() &&
                slot["employee_team_id"].get<std::string>() == teamId) {
                // The key stays with a null value; the hire commands take anything but text as an
                // empty slot.
                slot["employee_team_id"] = nullptr;
                // Looking the building up notes it as changed for the kept state.
                if (building.contains("_id")) {
                    park.FindObject(ParkStore::IdText(building["_id"]));
                }
            }
        }
    }
}

// Accepts exactly 24 hexadecimal digits in either letter case.
bool IsObjectId(const std::string& text) {
    return text.size() == 24 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Every id the player's staff already uses: teams and their employees.
std::set<std::string> UsedStaffIds(ParkStore& park) {
    // Gathers team ids and employee ids in one set, because a new id may collide with neither
    // kind.
    std::set<std::string> used;
    for (const json& team : Teams(park)) {
        if (team.is_object() && team.contains("_id")) {
            used.insert(ParkStore::IdText(team["_id"]));
        }
        for (const json& employee : team.value("employees", json::array())) {
            if (employee.is_object() && employee.contains("_id")) {
                used.insert(ParkStore::IdText(employee["_id"]));
            }
        }
    }
    return used;
}

// Adds the days to whichever is later, the current end or now, so remaining time is kept and a
// lapsed contract gains no days in the past. With now at 900000, one day moves an end of 1000000
// to 1086400, and an end of 800000 to 986400.
void Prolong(json& team, std::int64_t now, std::int64_t days) {
    const std::int64_t end = FixtureNumber(team, "contract_time", 0);
    team["contract_time"] = std::max(end, now) + days * SecondsPerDay;
    // Clears the mark ExpireEmployee sets, so the team can expire again after the new term.
    team["expired"] = false;
}

// Zero and negative terms are ruled out here, so the price and date calculations need not handle
// them.
std::int64_t Days(const json& entry) {
    return WholeNumber(Member(entry, "days"), "days", 1, MaxDays);
}

// The ids a new team brings: a fresh 24-digit id for the team and one for each member, none the
// park uses yet; the refusal otherwise.
std::optional<std::string> ReadForcedIds(const json& entry, ParkStore& park,
                                         const std::vector<std::string>& members, std::string& teamId,
                                         std::vector<std::string>& employeeIds) {
    // A returned text is the refusal and an empty result means success, so callers test for a
    // value to detect failure. The two output parameters are complete only on success.
    if (!entry.contains("forced_team_id") || !entry.contains("forced_employee_ids") ||
        !entry["forced_employee_ids"].is_array()) {
        return "a new team needs its forced ids";
    }
    teamId = ExpectString(entry["forced_team_id"], "forced_team_id");
    for (const json& id : entry["forced_employee_ids"]) {
        employeeIds.push_back(ExpectString(id, "forced_employee_ids"));
    }
    // The counts must agree because PlaceTeam pairs ids with members by position.
    if (employeeIds.size() != members.size()) {
        return "the team has " + std::to_string(members.size()) + " members, not " +
               std::to_string(employeeIds.size());
    }
    std::set<std::string> used = UsedStaffIds(park);
    std::vector<std::string> all = employeeIds;
    all.push_back(teamId);
    for (const std::string& id : all) {
        // Inserting each id as it is checked also catches repeats within the request: for a, b, a
        // the third insert fails. The park lookup covers ids taken by objects other than staff.
        if (!IsObjectId(id) || !used.insert(id).second || park.FindObject(id).record != nullptr) {
            return "forced id " + id + " is not a fresh id";
        }
    }
    return std::nullopt;
}

// A new team of the template in the slot, or the slot's team renewed, ending at end.
void PlaceTeam(ParkStore& park, json& slot, json* renewed, const std::string& templateId,
               const std::vector<std::string>& members, const std::string& teamId,
               const std::vector<std::string>& employeeIds, std::int64_t end) {
    // A renewal keeps the team's id, employees and work logs and replaces only the contract end.
    // Unlike Prolong, it does not add to the time still left.
    if (renewed != nullptr) {
        (*renewed)["contract_time"] = end;
        (*renewed)["expired"] = false;
        return;
    }
    // The key "employee_team_id" has two meanings: in a team it holds the template's id, and in a
    // slot it holds the id of the team itself.
    json team = {{"_id", teamId},
                 {"contract_time", end},
                 {"employees", json::array()},
                 {"employee_team_id", templateId},
                 {"expired", false}};
    for (std::size_t i = 0; i < members.size(); ++i) {
        team["employees"].push_back(
            {{"_id", employeeIds[i]}, {"employee_id", members[i]}, {"work_log", json::array()}});
    }
    // Appending may move the existing teams, which is harmless here because this path runs only
    // when no team pointer was handed in. The slot lies in the buildings list and stays valid.
    Teams(park).push_back(std::move(team));
    slot["employee_team_id"] = teamId;
}

// Places a paid team in an unlocked slot, or renews the team already there. Slot, template, price
// and forced ids are settled before Charge, so a refusal at any of these points costs the player
// nothing.
CommandOutcome HireEmployee(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    // Negative values are let through here on purpose of the range, and then fail the comparison
    // below, because a contract price is never below 0.
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string buildingId =
        ExpectString(Member(entry, "building_instance_id"), "building_instance_id");
    const std::string slotId = ExpectString(Member(entry, "slot_instance_id"), "slot_instance_id");
    const std::string templateId = ExpectString(Member(entry, "template_id"), "template_id");
    const std::int64_t days = Days(entry);

    std::string refusal;
    const SlotPlace place = FindSlot(park, buildingId, slotId, refusal);
    if (place.slot == nullptr) {
        return PaymentFault(FailureInvalid, refusal);
    }
    // A slot without an "unlocked" entry counts as locked.
    if (!place.slot->value("unlocked", false)) {
        return PaymentFault(FailureInvalid, "slot " + slotId + " is locked");
    }
    const json* templ = TeamTemplate(state, templateId);
    if (templ == nullptr) {
        return PaymentFault(FailureInvalid, "no team template " + templateId);
    }
    // The two flags select the hire discounts, which begin at 30 days. At 100 a day with a 30-day
    // discount of 10, 30 days cost 2700, while 29 days cost the full 2900.
    const std::int64_t price = ContractPrice(state, DayPrice(*templ), days, false, false);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    const json held = place.slot->value("employee_team_id", json());
    // A slot that names a team no longer in the list is treated as empty, so it can be filled
    // again.
    json* renewed = held.is_string() ? FindTeam(park, held.get<std::string>()) : nullptr;
    const std::vector<std::string> members = templ->value("employees", std::vector<std::string>{});
    std::string teamId;
    std::vector<std::string> employeeIds;
    if (renewed == nullptr) {
        if (std::optional<std::string> forced = ReadForcedIds(entry, park, members, teamId, employeeIds)) {
            return PaymentFault(FailureInvalid, *forced);
        }
    } else if (entry.contains("forced_team_id")) {
        // Forced ids stand for a new team, and a slot that still has one cannot take another.
        return PaymentFault(FailureInvalid, "slot " + slotId + " already holds a team");
    }
    // This is the last step that can refuse; what follows only records the hire.
    if (std::optional<CommandOutcome> fault = Charge(park, Currency(*templ), price)) {
        return *fault;
    }
    // The contract runs from the server's time. With now at 1000, a 7-day hire ends at 605800.
    PlaceTeam(park, *place.slot, renewed, templateId, members, teamId, employeeIds,
              now + days * SecondsPerDay);
    // Counts contract days per team, regardless of how many members the team has.
    RaiseStatistic(park.Record(), "all_employees_days_hired", static_cast<double>(days));
    return Paid();
}

// The days a voucher product hires its team for: its "employee_info" names the team template and
// a whole "hire_duration" from 1 on; none otherwise.
std::optional<std::int64_t> VoucherDays(const ServerState& state, const std::string& productId,
                                        const std::string& templateId) {
    // Without a product list no stack can be a voucher, and the caller refuses.
    const auto products = state.documents.find("products");
    if (products == state.documents.end() || !products->is_array()) {
        return std::nullopt;
    }
    for (const json& product : *products) {
        if (!product.is_object() || ParkStore::IdText(product.value("_id", json(""))) != productId) {
            continue;
        }
        const json info = product.value("employee_info", json());
        // The first product with the id decides; if it names another team template, the search
        // does not go on. The type of the duration is tested before its value is read, and the
        // upper limit is the same as for paid contracts.
        if (!info.is_object() || info.value("employee_team_id", json()) != json(templateId) ||
            !info.contains("hire_duration") || !info["hire_duration"].is_number_integer() ||
            info["hire_duration"].get<std::int64_t>() < 1 ||
            info["hire_duration"].get<std::int64_t>() > MaxDays) {
            return std::nullopt;
        }
        return info["hire_duration"].get<std::int64_t>();
    }
    return std::nullopt;
}

// "hireFreeEmployee": a team template into an unlocked slot of the player's employee building for
// free, with one unit of a warehouse stack whose product hires that template; the contract lasts
// the product's "hire_duration" days from the server's now ("client_time" is read, not trusted). A
// new team needs fresh forced ids; a slot holding a team renews it.
CommandOutcome HireFreeEmployee(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string buildingId =
        ExpectString(Member(entry, "building_instance_id"), "building_instance_id");
    const std::string slotId = ExpectString(Member(entry, "slot_instance_id"), "slot_instance_id");
    const std::string templateId = ExpectString(Member(entry, "template_id"), "template_id");
    const std::string stackId = ExpectString(Member(entry, "user_product_id"), "user_product_id");
    // The value is thrown away; the call is made only so that a malformed "client_time" is still
    // rejected.
    WholeNumber(Member(entry, "client_time"), "client_time", 0, INT64_MAX);
    std::string refusal;
    const SlotPlace place = FindSlot(park, buildingId, slotId, refusal);
    if (place.slot == nullptr) {
        return Refused(refusal);
    }
    if (!place.slot->value("unlocked", false)) {
        return Refused("slot " + slotId + " is locked");
    }
    const json* templ = TeamTemplate(state, templateId);
    if (templ == nullptr) {
        return Refused("no team template " + templateId);
    }
    json* stack = park.WarehouseStack(stackId);
    // Covers both an unknown stack and one that has run empty.
    if (stack == nullptr || park.StackCount(*stack) < 1) {
        return Refused("no unit in warehouse stack " + stackId);
    }
    // The stack names a product, and the product must hire exactly the requested template. A
    // voucher for one team therefore cannot be used for another.
    const std::optional<std::int64_t> days =
        VoucherDays(state, ParkStore::IdText(stack->value("product_id", json(""))), templateId);
    if (!days) {
        return Refused("stack " + stackId + " hires no team " + templateId);
    }
    const json held = place.slot->value("employee_team_id", json());
    json* renewed = held.is_string() ? FindTeam(park, held.get<std::string>()) : nullptr;
    const std::vector<std::string> members = templ->value("employees", std::vector<std::string>{});
    std::string teamId;
    std::vector<std::string> employeeIds;
    // From here on the rules match a paid hire: ids for a new team, none for a renewal.
    if (renewed == nullptr) {
        if (std::optional<std::string> forced = ReadForcedIds(entry, park, members, teamId, employeeIds)) {
            return Refused(*forced);
        }
    } else if (entry.contains("forced_team_id")) {
        return Refused("slot " + slotId + " already holds a team");
    }
    // The voucher is spent only after every refusal has been ruled out, and the stack is not used
    // again after this call.
    park.TakeOneFromStack(*stack);
    PlaceTeam(park, *place.slot, renewed, templateId, members, teamId, employeeIds,
              now + *days * SecondsPerDay);
    RaiseStatistic(park.Record(), "all_employees_days_hired", static_cast<double>(*days));
    return CommandOutcome{true, "", nullptr};
}

// Extends one team's contract at the extension price. The slot plays no part, as the team is found
// by its own id, and an expired team can be extended as well.
CommandOutcome ExtendEmployeeContract(const json& entry, Session& session, ServerState& state,
                                      std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string teamId =
        ExpectString(Member(entry, "employee_team_instance_id"), "employee_team_instance_id");
    const std::int64_t days = Days(entry);
    json* team = FindTeam(park, teamId);
    if (team == nullptr) {
        return PaymentFault(FailureInvalid, "no team " + teamId + " in the player's park");
    }
    // The team's "employee_team_id" leads back to the template, which supplies the day price and
    // the currency.
    const json* templ = TeamTemplate(state, team->value("employee_team_id", ""));
    if (templ == nullptr) {
        return PaymentFault(FailureInvalid, "team " + teamId + " has no template");
    }
    // Extensions are discounted from the first day. At 20 a day for 7 days with a 7-day discount
    // of 5, the price is 140 less 7, so 133.
    const std::int64_t price = ContractPrice(state, DayPrice(*templ), days, true, false);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (std::optional<CommandOutcome> fault = Charge(park, Currency(*templ), price)) {
        return *fault;
    }
    // Runs only after the charge succeeded; time left on the contract is kept.
    Prolong(*team, now, days);
    RaiseStatistic(park.Record(), "all_employees_days_hired", static_cast<double>(days));
    return Paid();
}

// Extends the listed teams by the same number of days for one combined price. One team that cannot
// be extended refuses the whole command, and no contract changes before the charge.
CommandOutcome ExtendAllEmployeeContracts(const json& entry, Session& session, ServerState& state,
                                          std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const json& ids = Member(entry, "employee_team_instance_ids");
    const std::int64_t days = Days(entry);
    if (!ids.is_array() || ids.empty()) {
        return PaymentFault(FailureInvalid, "no teams to extend");
    }
    // The pointers are collected now and used after the charge. They stay valid because nothing in
    // between adds or removes teams.
    std::vector<json*> teams;
    std::int64_t perDay = 0;
    json currency;
    std::set<std::string> seen;
    for (const json& id : ids) {
        const std::string teamId = ExpectString(id, "employee_team_instance_ids");
        json* team = FindTeam(park, teamId);
        const json* templ =
            team != nullptr ? TeamTemplate(state, team->value("employee_team_id", "")) : nullptr;
        // An id given twice is refused, since it would be priced and prolonged twice. The insert
        // is only reached when the team and its template were found.
        if (templ == nullptr || !seen.insert(teamId).second) {
            return PaymentFault(FailureInvalid, "team " + teamId + " cannot be extended");
        }
        if (teams.empty()) {
            currency = Currency(*templ);
        }
        teams.push_back(team);
        perDay += DayPrice(*templ);
    }
    // The discount applies to the sum, so rounding happens once. Teams at 20 and 30 a day for 30
    // days cost 1500, or 1350 with 10 percent off. A list of one team uses the single-team
    // discount.
    const std::int64_t price = ContractPrice(state, perDay, days, true, teams.size() > 1);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (std::optional<CommandOutcome> fault = Charge(park, currency, price)) {
        return *fault;
    }
    // Teams are prolonged from their own ends, so contracts that ended on different days still do
    // so afterwards, unless they had already lapsed.
    for (json* team : teams) {
        Prolong(*team, now, days);
    }
    // Adds the days of all teams together: 7 days for 3 teams count as 21. std::ssize keeps the
    // multiplication signed.
    RaiseStatistic(park.Record(), "all_employees_days_hired", static_cast<double>(days * std::ssize(teams)));
    return Paid();
}

// Removes a team for good and empties its slot. Nothing is paid back, and XP still in the work
// logs goes with the team.
CommandOutcome FireEmployee(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string teamId = ExpectString(Member(entry, "instance_id"), "instance_id");
    json& teams = Teams(park);
    // Repeats the comparison of FindTeam because erase needs an iterator and not a pointer.
    const auto found = std::find_if(teams.begin(), teams.end(), [&teamId](const json& team) {
        return team.is_object() && team.contains("_id") && ParkStore::IdText(team["_id"]) == teamId;
    });
    if (found == teams.end()) {
        return Refused("no team " + teamId + " in the player's park");
    }
    teams.erase(found);
    // Works from the id copied out of the request, so it can run after the team itself is gone.
    FreeSlotsOf(park, teamId);
    return CommandOutcome{true, "", nullptr};
}

// Marks a finished contract as expired once the server's own clock agrees. The team stays in the
// list and in its slot, where it can be renewed or extended.
CommandOutcome ExpireEmployee(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string teamId = ExpectString(Member(entry, "instance_id"), "instance_id");
    json* team = FindTeam(park, teamId);
    if (team == nullptr) {
        return Refused("no team " + teamId + " in the player's park");
    }
    if (team->value("expired", false)) {
        return Refused("team " + teamId + " has already expired");
    }
    // A contract ending exactly now counts as finished, and so does a team without an end time,
    // which reads as 0.
    if (FixtureNumber(*team, "contract_time", 0) > now) {
        return Refused("the contract of team " + teamId + " is still running");
    }
    (*team)["expired"] = true;
    return CommandOutcome{true, "", nullptr};
}

// Unlocks one slot of an employee building for premium currency. The level requirement and the
// price are checked before the charge, and the slot opens only after it.
CommandOutcome BuyEmployeeSlot(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string buildingId =
        ExpectString(Member(entry, "building_instance_id"), "building_instance_id");
    const std::string slotId = ExpectString(Member(entry, "slot_instance_id"), "slot_instance_id");
    std::string refusal;
    const SlotPlace place = FindSlot(park, buildingId, slotId, refusal);
    if (place.slot == nullptr) {
        return PaymentFault(FailureInvalid, refusal);
    }
    if (place.slot->value("unlocked", false)) {
        return PaymentFault(FailureInvalid, "slot " + slotId + " is already unlocked");
    }
    // The player's slot refers to its entry in the building template by "template_id", which must
    // equal that entry's "slot_id".
    const std::string slotTemplate = place.slot->value("template_id", "");
    // Starting at the largest value means a slot missing from the template is refused by the same
    // level check, and the message below tells the two cases apart.
    std::int64_t minLevel = INT64_MAX;
    for (const json& slot : place.buildingTemplate->value("employee_slots", json::array())) {
        if (slot.is_object() && slot.value("slot_id", "") == slotTemplate) {
            // An entry that states no level is open to everyone, as it reads as 0.
            minLevel = FixtureNumber(slot, "min_level", 0);
        }
    }
    const std::int64_t level = FixtureNumber(park.Record(), "current_level", 0);
    if (level < minLevel) {
        return PaymentFault(
            1, "slot " + slotId + " needs level " +
                   (minLevel == INT64_MAX ? std::string("(no template)") : std::to_string(minLevel)));
    }
    // Slots have one price wherever they are; a fractional constant is cut to a whole number.
    const auto price = static_cast<std::int64_t>(ConstantOf(state, "employee_slot_base_cost"));
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (std::optional<CommandOutcome> fault = Charge(park, json("premium"), price)) {
        return *fault;
    }
    (*place.slot)["unlocked"] = true;
    return Paid();
}

// The kind of work of a work-log line or of an employee type: 0 garbage, 1 gardening,
// 2 zookeeping, -1 none. Names in any letter case, or numbers.
int KindOfWorkType(const json& workType) {
    if (workType.is_number_integer()) {
        const std::int64_t n = workType.get<std::int64_t>();
        // Work types and kinds are numbered differently: work types 0 and 1 are both garbage, 2 is
        // gardening and 3 to 5 are zookeeping. A work type of 2 therefore returns 1.
        return n <= 1 && n >= 0 ? 0 : n == 2 ? 1 : n >= 3 && n <= 5 ? 2 : -1;
    }
    std::string name = workType.is_string() ? workType.get<std::string>() : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Text is mapped to the same kinds as the numbers above, so a log line counts alike in either
    // form. Anything unknown gives -1 and is never summed.
    if (name == "waste" || name == "wastebin") {
        return 0;
    }
    if (name == "water") {
        return 1;
    }
    return name == "satisfyneedfood" || name == "satisfyneedcare" || name == "satisfyneedplay" ? 2 : -1;
}

// Translates an employee template into the kinds of KindOfWorkType, so the two results can be
// compared. Employee types have numbers of their own: 0 is a gardener and returns 1, 1 is a
// garbage man and returns 0, and 2 is a zookeeper and returns 2.
int KindOfEmployee(const ServerState& state, const std::string& employeeTemplateId) {
    const json& documents = state.documents;
    const json* employees =
        documents.contains("game_prototypes") && documents.at("game_prototypes").contains("employees")
            ? &documents.at("game_prototypes").at("employees")
            : nullptr;
    // The conditional makes a copy of the list, which is fine because the loop only reads from it.
    for (const json& templ : employees != nullptr && employees->is_array() ? *employees : json::array()) {
        if (!templ.is_object() || templ.value("_id", "") != employeeTemplateId ||
            !templ.contains("employee_type")) {
            continue;
        }
        const json& type = templ["employee_type"];
        std::string name = type.is_string() ? type.get<std::string>() : "";
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const std::int64_t n = type.is_number_integer() ? type.get<std::int64_t>() : -1;
        if (name == "gardener" || n == 0) {
            return 1;
        }
        if (name == "garbageman" || n == 1) {
            return 0;
        }
        if (name == "zookeeper" || n == 2) {
            return 2;
        }
    }
    return -1;
}

// A line that never earned anything may lack the entry or hold null; both count as 0.
std::int64_t LineXpOf(const json& line) {
    return line.is_object() && line.contains("xp_collected") && !line["xp_collected"].is_null()
               ? WholeNumber(line["xp_collected"], "xp_collected", 0, INT32_MAX, RpcFault::InternalError)
               : 0;
}

// "grantEmployeeTypeXP": the XP of one kind of work across the player's single hires or teams of
// several (the selection of the named team template's team), exactly as the work logs hold it;
// those lines are reset and the player gains the XP. No team named grants nothing.
CommandOutcome GrantEmployeeTypeXp(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    // Despite its name, the parameter carries the id of a team template; the kind of work is
    // derived from that template.
    const std::string teamTemplateId = ExpectString(Member(entry, "employee_type"), "employee_type");
    const std::int64_t granted = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    // Without a team there is nothing to sum, so only a claim of 0 succeeds, and it succeeds
    // without raising the statistic.
    if (teamTemplateId.empty()) {
        return granted == 0 ? CommandOutcome{true, "", nullptr} : Refused("XP without a team of the kind");
    }
    const json* templ = TeamTemplate(state, teamTemplateId);
    const json* members =
        templ != nullptr && templ->contains("employees") ? &templ->at("employees") : nullptr;
    if (members == nullptr || !members->is_array() || members->empty() || !members->front().is_string()) {
        return Refused("no team template " + teamTemplateId);
    }
    // The first member decides the kind for the whole template.
    const int kind = KindOfEmployee(state, members->front().get<std::string>());
    json& teams = park.Park()["employee_teams"];
    // Stays empty until a team of the template is found, then tells whether that team has several
    // members. The first such team in the list decides.
    std::optional<bool> several;
    for (const json& team : teams.is_array() ? teams : json::array()) {
        if (team.is_object() && team.value("employee_team_id", "") == teamTemplateId &&
            team.contains("employees")) {
            several = team["employees"].size() != 1;
            break;
        }
    }
    // Once this has a value, the teams entry is known to be an array, so the loops below can walk
    // it directly.
    if (kind < 0 || !several) {
        return Refused("the player has no team " + teamTemplateId);
    }
    const auto selected = [&](const json& team) {
        const std::size_t size =
            team.contains("employees") && team["employees"].is_array() ? team["employees"].size() : 0;
        // The size of the team found above widens the claim to similar teams. If it has three
        // members, teams of any size but one are included; if it has one, teams of fewer than two
        // are.
        return *several ? size != 1 : size < 2;
    };
    // Adding up is a pass of its own, so a wrong claim is refused with the logs untouched. Lines
    // of 40 and 25 XP require a "client_xp" of 65.
    std::int64_t held = 0;
    for (const json& team : teams) {
        if (!team.is_object() || !selected(team)) {
            continue;
        }
        for (const json& employee : team["employees"]) {
            for (const json& line : employee.value("work_log", json::array())) {
                if (line.is_object() && KindOfWorkType(line.value("work_type", json())) == kind) {
                    held += LineXpOf(line);
                }
            }
        }
    }
    if (granted != held) {
        return Refused("client_xp " + std::to_string(granted) + " is not the " + std::to_string(held) +
                       " XP the work logs of the kind hold");
    }
    for (json& team : teams) {
        if (!team.is_object() || !selected(team)) {
            continue;
        }
        for (json& employee : team["employees"]) {
            if (!employee.contains("work_log") || !employee["work_log"].is_array()) {
                continue;
            }
            for (json& line : employee["work_log"]) {
                // Must pick the same teams and kind of work as the sum above, or XP would be
                // granted and left in the log. Lines without XP keep their amount.
                if (line.is_object() && KindOfWorkType(line.value("work_type", json())) == kind &&
                    LineXpOf(line) != 0) {
                    line["xp_collected"] = 0;
                    line["amount"] = 0;
                }
            }
        }
    }
    json& record = park.Record();
    // The claim equals the sum of the logs by now, so the player gains exactly what was just
    // cleared.
    AddPlayerXp(record, HeldPlayerXp(record), granted);
    RaiseStatistic(record, "xp_pins_collected");
    return CommandOutcome{true, "", nullptr};
}

// --- the zookeepers' work at the enclosures -----------------------------------------------------

std::string LowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Templates and records spell keys in any letter case, with or without underscores ("Xp",
// "xp"; "need_type", "NeedType").
const json* AnyKey(const json& object, std::string key) {
    if (!object.is_object()) {
        return nullptr;
    }
    // Both sides are lowered and stripped of underscores, so "need_type" and "NeedType" both
    // become "needtype". A key present with a null value is still found, so callers that care must
    // test for null themselves.
    key = LowerText(std::move(key));
    key.erase(std::remove(key.begin(), key.end(), '_'), key.end());
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::string name = LowerText(it.key());
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        if (name == key) {
            return &it.value();
        }
    }
    return nullptr;
}

// A held number (a JSON number or numeric text); the fallback when absent.
double AnyNumber(const json& object, const char* key, double fallback = 0) {
    const json* value = AnyKey(object, key);
    if (value == nullptr || value->is_null()) {
        return fallback;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    if (value->is_string()) {
        // Text that does not parse leaves the empty catch and ends at the shared throw below, as
        // do values of any other type.
        try {
            return std::stod(value->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    throw RpcFault(RpcFault::InternalError, std::string(key) + " is not a number");
}

// A held time in Unix seconds: a number, numeric text or the extended form
// {"$numberLong": "<milliseconds>"} the park records keep too; none when absent.
std::optional<double> AnyTime(const json& object, const char* key) {
    const json* value = AnyKey(object, key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_object() && value->contains("$numberLong") && (*value)["$numberLong"].is_string()) {
        try {
            // Milliseconds are cut to whole seconds by integer division, so 1999 becomes 1. Plain
            // numbers and text are taken as seconds already.
            return static_cast<double>(std::stoll((*value)["$numberLong"].get<std::string>()) / 1000);
        } catch (const std::exception&) {
            throw RpcFault(RpcFault::InternalError, std::string(key) + " is not a time");
        }
    }
    return AnyNumber(object, key);
}

// These three arrays share the need number as their index: 0 care, 1 food, 2 play. A change to the
// order of one has to be made in the others, or work would be logged under the wrong need.
constexpr const char* NeedNames[] = {"care", "food", "play"};
constexpr const char* NeedWorkTypes[] = {"SatisfyNeedCare", "SatisfyNeedFood", "SatisfyNeedPlay"};
constexpr const char* NeedTimes[] = {"care_time", "food_time", "play_time"};

// 0 care, 1 food, 2 play: a name in any case or the number; none otherwise.
std::optional<int> NeedNumber(const json& value) {
    if (value.is_number_integer()) {
        const std::int64_t n = value.get<std::int64_t>();
        return n >= 0 && n <= 2 ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    // Values that are neither text nor a whole number become an empty name, which matches no need.
    const std::string name = value.is_string() ? LowerText(value.get<std::string>()) : "";
    for (int need = 0; need < 3; ++need) {
        if (name == NeedNames[need]) {
            return need;
        }
    }
    return std::nullopt;
}

// The need an enclosure object's template serves by its "Type": water hole care, trough food, toy
// play; none for anything else.
std::optional<int> ObjectNeed(const json& prototype) {
    const json* type = AnyKey(prototype, "Type");
    if (type == nullptr) {
        return std::nullopt;
    }
    // Numeric object types follow the need numbering, whereas text types have words of their own,
    // listed below.
    if (type->is_number_integer()) {
        return NeedNumber(*type);
    }
    const std::string name = type->is_string() ? LowerText(type->get<std::string>()) : "";
    return name == "drinking"  ? std::optional(0)
           : name == "feeding" ? std::optional(1)
           : name == "toy"     ? std::optional(2)
                               : std::nullopt;
}

// The working zookeeper named by the work-log base of a command: an employee of the player's team
// of that id whose template is a zookeeper, carrying the expected work type (any letter case).
json* WorkingZookeeper(ParkStore& park, ServerState& state, const json& entry, const std::string& workType,
                       std::string& refusal) {
    const std::string employeeId =
        ExpectString(Member(entry, "employee_instance_id"), "employee_instance_id");
    const std::string teamId =
        ExpectString(Member(entry, "employee_team_instance_id"), "employee_team_instance_id");
    const std::string sent = ExpectString(Member(entry, "work_type"), "work_type");
    // The command implies the kind of work, so the client's work type only has to agree with it.
    // This is checked before the team is looked up.
    if (LowerText(sent) != LowerText(workType)) {
        refusal = "work_type " + sent + " is not " + workType;
        return nullptr;
    }
    json* team = FindTeam(park, teamId);
    if (team != nullptr && team->contains("employees") && (*team)["employees"].is_array()) {
        for (json& employee : (*team)["employees"]) {
            if (!employee.is_object() || !employee.contains("_id") ||
                ParkStore::IdText(employee["_id"]) != employeeId) {
                continue;
            }
            // 2 is the zookeeping kind of KindOfEmployee. Gardeners and garbage men are turned
            // away even when their ids are right.
            if (KindOfEmployee(state, employee.value("employee_id", "")) != 2) {
                refusal = "employee " + employeeId + " is no zookeeper";
                return nullptr;
            }
            return &employee;
        }
    }
    // Reached for an unknown team as well as for an unknown member of a known team.
    refusal = "no employee " + employeeId + " in team " + teamId;
    return nullptr;
}

// An enclosure of the player's park with its animals (park order), their first species and the
// enclosure objects standing in it (park order).
struct EnclosureSite {
    // The pointers lead into the park and its prototypes, so a site is good only while the lists
    // it was built from stay unchanged.
    json* enclosure = nullptr;
    std::string id;
    std::vector<const json*> animals;
    // Null for an enclosure without animals. Needs, event bonuses and ground type are all taken
    // from this one species, even if others live there too.
    const json* species = nullptr;
    struct Object {
        json* record = nullptr;
        const json* prototype = nullptr;
        // An index into the need arrays above.
        int need = 0;
    };
    std::vector<Object> objects;

    // Finds the species' entry for a need, which holds its XP and duration. It returns null when
    // there is no species or the species lacks the need.
    const json* NeedInfo(int need) const {
        const json* needs = species != nullptr ? AnyKey(*species, "needs_info") : nullptr;
        if (needs == nullptr || !needs->is_array()) {
            return nullptr;
        }
        for (const json& info : *needs) {
            const json* type = AnyKey(info, "need_type");
            // An unreadable need type gives an empty optional, which equals no number, so such
            // entries are passed over.
            if (type != nullptr && NeedNumber(*type) == need) {
                return &info;
            }
        }
        return nullptr;
    }
};

// Compares the names as std::string because comparing the char pointers would test addresses. Null
// means no kind uses that list.
const ParkObjectKind* KindOfList(const char* list) {
    for (const ParkObjectKind& kind : ParkObjectKinds()) {
        if (std::string(kind.parkList) == list) {
            return &kind;
        }
    }
    return nullptr;
}

// Collects what the zookeeper commands need to know about one enclosure in a single pass over
// animals and objects. Both refer to their enclosure by id, so the links are followed backwards
// from the lists.
std::optional<EnclosureSite> FindEnclosureSite(ParkStore& park, const std::string& id, std::string& refusal) {
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Enclosures") {
        refusal = "no enclosure " + id + " in the player's park";
        return std::nullopt;
    }
    EnclosureSite site;
    site.enclosure = found.record;
    site.id = id;
    // Pointers into the park's own list: a conditional over it would iterate a copy.
    const json& animals = park.Park()["Animals"];
    const ParkObjectKind* animalKind = KindOfList("Animals");
    if (animals.is_array()) {
        for (const json& animal : animals) {
            if (animal.is_object() &&
                ParkStore::IdText(animal.value("enclosure_instance_id", json(""))) == id) {
                site.animals.push_back(&animal);
            }
        }
    }
    if (!site.animals.empty() && animalKind != nullptr) {
        // Takes the species of the first animal in park order, so the order of the list affects
        // which needs the enclosure has.
        site.species = park.Prototype(
            *animalKind, ParkStore::IdText(site.animals.front()->value(animalKind->templateKey, json(""))));
    }
    const ParkObjectKind* objectKind = KindOfList("enclosure_objects");
    // Taken without const, since charges and stored XP are later written through the pointers
    // gathered here.
    json& objects = park.Park()["enclosure_objects"];
    if (objectKind != nullptr && objects.is_array()) {
        for (json& object : objects) {
            if (!object.is_object() ||
                ParkStore::IdText(object.value("enclosure_instance_id", json(""))) != id) {
                continue;
            }
            const json* prototype = park.Prototype(
                *objectKind, ParkStore::IdText(object.value(objectKind->templateKey, json(""))));
            const std::optional<int> need = prototype != nullptr ? ObjectNeed(*prototype) : std::nullopt;
            // Objects without a template or a need are left out. FindObjectSite depends on this to
            // refuse them.
            if (need) {
                site.objects.push_back({&object, prototype, *need});
            }
        }
    }
    return site;
}

// The enclosure object of the player's park with that id, and its enclosure.
std::optional<EnclosureSite> FindObjectSite(ParkStore& park, const std::string& objectId,
                                            EnclosureSite::Object& object, std::string& refusal) {
    const ParkStore::Found found = park.FindObject(objectId);
    if (found.record == nullptr || std::string(found.kind->parkList) != "enclosure_objects") {
        refusal = "no enclosure object " + objectId + " in the player's park";
        return std::nullopt;
    }
    // The object names its enclosure, and the whole site is built from there. The refusal set
    // inside is replaced below by one that names the object.
    std::optional<EnclosureSite> site = FindEnclosureSite(
        park, ParkStore::IdText(found.record->value("enclosure_instance_id", json(""))), refusal);
    if (!site) {
        refusal = "enclosure object " + objectId + " stands in no enclosure";
        return std::nullopt;
    }
    for (const EnclosureSite::Object& candidate : site->objects) {
        // Compares addresses, so both lookups must lead to the same element of the park's list.
        // The output object is filled only on this path.
        if (candidate.record == found.record) {
            object = candidate;
            return site;
        }
    }
    refusal = "enclosure object " + objectId + " serves no need";
    return std::nullopt;
}

// Credits work to the employee's line of that work type, adding the line when there is none.
void CreditZookeeperWork(json& employee, const std::string& workType, std::int64_t xp) {
    // The XP is not given to the player here. It waits in the log until "grantEmployeeTypeXP"
    // collects the lines of the kind.
    json& log = employee["work_log"];
    if (!log.is_array()) {
        log = json::array();
    }
    for (json& line : log) {
        if (line.is_object() && LowerText(line.value("work_type", "")) == LowerText(workType)) {
            // A line holding 30 XP for 2 jobs that is credited with 12 ends at 42 XP and 3 jobs.
            line["xp_collected"] = LineXpOf(line) + xp;
            line["amount"] = AnyNumber(line, "amount") + 1;
            return;
        }
    }
    log.push_back({{"work_type", workType}, {"amount", 1}, {"xp_collected", xp}});
}

// "employeeSatisfyAnimalNeed": a zookeeper of the player's team meets a due need of an enclosure
// whose first species has it. The XP is the server's own: the animals × the need's "Xp", through
// the last object of that need with a charge (b = base × "xp_factor", plus floor of its template's
// "bonus_xp_factor" percent of b, in single precision), which loses the charge. A "client_xp" that
// differs is refused. The need is due again after its "Duration"; the work goes to the
// zookeeper's line of the need.
CommandOutcome EmployeeSatisfyAnimalNeed(const json& entry, Session& session, ServerState& state,
                                         std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const std::optional<int> need = NeedNumber(Member(entry, "need_type"));
    const std::int64_t claimed = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    if (!need) {
        return Refused("need_type is not care, food or play");
    }
    std::string refusal;
    // The need picks the work type the command must carry, so feeding cannot be logged as play.
    json* employee = WorkingZookeeper(park, state, entry, NeedWorkTypes[*need], refusal);
    if (employee == nullptr) {
        return Refused(refusal);
    }
    std::optional<EnclosureSite> site = FindEnclosureSite(park, id, refusal);
    if (!site) {
        return Refused(refusal);
    }
    const json* info = site->NeedInfo(*need);
    if (site->animals.empty() || info == nullptr) {
        return Refused("the animals of enclosure " + id + " have no " + NeedNames[*need] + " need");
    }
    const std::optional<double> due = AnyTime(*site->enclosure, NeedTimes[*need]);
    // A time that falls within the current second counts as come: with now at 1000, 1000.9 passes
    // and 1001 is refused. An enclosure without that time is refused as well.
    if (!due || *due >= static_cast<double>(now) + 1) {
        return Refused(std::string("the ") + NeedTimes[*need] + " of enclosure " + id + " has not come");
    }
    // XP is counted per animal: a need worth 5 XP with 4 animals gives a base of 20.
    const auto base =
        static_cast<std::int64_t>(AnyNumber(*info, "Xp")) * static_cast<std::int64_t>(site->animals.size());
    std::int64_t expected = base;
    json* used = nullptr;
    for (const EnclosureSite::Object& object : site->objects) {
        // There is no break, so a later charged object replaces an earlier one and only the last
        // is used up. With a base of 20, a factor of 2 and a 25 percent bonus, b is 40, the bonus
        // 10 and the expected XP 50.
        if (object.need == *need && AnyNumber(*object.record, "Charges") >= 1) {
            used = object.record;
            const auto b = base * static_cast<std::int64_t>(AnyNumber(*object.record, "xp_factor"));
            const float bonus =
                std::floor(static_cast<float>(AnyNumber(*object.prototype, "bonus_xp_factor")) / 100.0f *
                           static_cast<float>(b));
            expected = b + static_cast<std::int64_t>(bonus);
        }
    }
    // Nothing has been written up to this point, so a wrong claim costs neither a charge nor the
    // due need.
    if (claimed != expected) {
        return Refused("client_xp " + std::to_string(claimed) + " is not the " + std::to_string(expected) +
                       " XP of the met need");
    }
    // No object is needed to meet the need; without a charge only the base XP counts. The next due
    // time is counted from now, not from the time that had come.
    if (used != nullptr) {
        (*used)["Charges"] = static_cast<std::int64_t>(AnyNumber(*used, "Charges")) - 1;
    }
    (*site->enclosure)[NeedTimes[*need]] = now + static_cast<std::int64_t>(AnyNumber(*info, "Duration"));
    CreditZookeeperWork(*employee, NeedWorkTypes[*need], claimed);
    RaiseNeedStatistics(park.Record(), NeedNames[*need]);
    return CommandOutcome{true, "", nullptr};
}

// "employeeRechargeEnclousreObject" (the client's spelling): a zookeeper of the player's team
// refills an enclosure object that has run out, for free. The command logs no work, so its
// "work_type" is "waste". A water hole or toy gets "enclosure_object_charge_gain" charges at factor
// 1; a trough the free bucket's charges and factor, charged for the enclosure's first species.
CommandOutcome EmployeeRechargeEnclosureObject(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string objectId = ExpectString(Member(entry, "object_instance_id"), "object_instance_id");
    std::string refusal;
    // Only checks that a zookeeper is present; the employee is not kept because no log line is
    // written for a refill.
    if (WorkingZookeeper(park, state, entry, "waste", refusal) == nullptr) {
        return Refused(refusal);
    }
    EnclosureSite::Object object;
    std::optional<EnclosureSite> site = FindObjectSite(park, objectId, object, refusal);
    if (!site) {
        return Refused(refusal);
    }
    const ParkObjectKind* animalKind = KindOfList("Animals");
    // Empty for an enclosure without animals, which also switches off the species check below.
    const std::string species =
        !site->animals.empty() && animalKind != nullptr
            ? ParkStore::IdText(site->animals.front()->value(animalKind->templateKey, json("")))
            : "";
    json& record = *object.record;
    // A trough charged for another species counts as empty.
    const bool otherSpecies =
        object.need == 1 && !species.empty() && record.value("charged_animal_id", "") != species;
    // Refilling is for objects that have run out. The exception is a trough charged for another
    // species, whose remaining charges are overwritten.
    if (AnyNumber(record, "Charges") >= 1 && !otherSpecies) {
        return Refused("enclosure object " + objectId + " still has charges");
    }
    if (object.need == 1) {
        // The charges are set and not added to, so what was left is lost.
        record["Charges"] = static_cast<std::int64_t>(ConstantOf(state, "feeding_trough_charge_gain_free"));
        record["xp_factor"] = static_cast<std::int64_t>(ConstantOf(state, "feeding_trough_xp_factor_free"));
        // Remembers which species the trough was filled for, so that a later change of animals
        // makes it count as empty.
        if (!species.empty()) {
            record["charged_animal_id"] = species;
        }
    } else {
        record["Charges"] = static_cast<std::int64_t>(ConstantOf(state, "enclosure_object_charge_gain"));
        // With factor 1, a charge adds nothing by itself when a need is met; any extra comes from
        // the object template's bonus.
        record["xp_factor"] = 1;
    }
    return CommandOutcome{true, "", nullptr};
}

// The running XP events' bonus part on a feeding of the species, as the client adds it to stored
// XP: (base × percent) / 100 − base for each "AnimalNeedXpBonus" of need Food of an "XpEvent" in
// "user_events" that is running, names the species (or none) and the species' ground (or "null").
std::int64_t FeedingEventBonus(const ServerState& state, const json& species, std::int64_t base,
                               std::int64_t now) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return 0;
    }
    const std::string speciesId = species.value("_id", "");
    const json* ground = AnyKey(species, "allowed_enclosure_type");
    std::int64_t bonus = 0;
    for (const json& event : *events) {
        // Both ends belong to the event. A missing start reads as 0 and so has begun, while a
        // missing end also reads as 0 and so is over.
        if (!event.is_object() || event.value("type", "") != "XpEvent" ||
            AnyNumber(event, "start_date") > now || AnyNumber(event, "end_date") < now) {
            continue;
        }
        const json* bonuses = AnyKey(event, "xp_bonuses");
        for (const json& entry : bonuses != nullptr && bonuses->is_array() ? *bonuses : json::array()) {
            const json* need = AnyKey(entry, "need");
            if (!entry.is_object() || entry.value("type", "") != "AnimalNeedXpBonus" || need == nullptr ||
                NeedNumber(*need) != 1) {
                continue;
            }
            const json* ids = AnyKey(entry, "animal_ids");
            // An empty or missing list of animals means the bonus applies to every species.
            if (ids != nullptr && ids->is_array() && !ids->empty() &&
                std::find(ids->begin(), ids->end(), json(speciesId)) == ids->end()) {
                continue;
            }
            const json* type = AnyKey(entry, "enclosure_type");
            const bool anyGround =
                type == nullptr || type->is_null() || (type->is_string() && *type == "null");
            if (!anyGround && (ground == nullptr || *type != *ground)) {
                continue;
            }
            const auto percent = static_cast<std::int64_t>(AnyNumber(entry, "xp_percent", 100));
            // Each bonus is taken from the same base and they add up without compounding. For a
            // base of 50, bonuses of 150 and 120 percent give 25 and 10, so 35. Division drops
            // fractions: 150 percent of 15 is 22, a bonus of 7.
            bonus += base * percent / 100 - base;
        }
    }
    return bonus;
}

// The premium account's XP percent for needs met in an enclosure of the ground, as the client
// applies it: an account with a tier and the feature unlocked takes the highest step its active
// level reaches in the first line holding a "PlayCareFood" XP bonus of that ground; none else.
std::optional<std::int64_t> PremiumNeedPercent(const ServerState& state, const json& player,
                                               const std::string& ground) {
    const auto templates = state.documents.find("premium_account_templates");
    const json* account = AnyKey(player, "premium_account");
    const json* unlocked = AnyKey(player, "unlocked_objects");
    // Having an account entry is not enough; the feature must also appear among the player's
    // unlocked objects.
    if (templates == state.documents.end() || !templates->is_object() || account == nullptr ||
        !account->is_object() || unlocked == nullptr || !unlocked->is_array() ||
        std::find(unlocked->begin(), unlocked->end(), json("premiumaccount")) == unlocked->end()) {
        return std::nullopt;
    }
    const std::string tier = account->value("current_tier", json()).is_string()
                                 ? (*account)["current_tier"].get<std::string>()
                                 : std::string();
    // A missing tier, or one that is not text, ends up here as empty.
    if (tier.empty()) {
        return std::nullopt;
    }
    // The highest level any template defines is passed on below, next to the player's own level.
    std::int64_t maxLevel = 0;
    const json levels = templates->value("level_templates", json::array());
    for (const json& level : levels.is_array() ? levels : json::array()) {
        maxLevel = std::max(maxLevel, static_cast<std::int64_t>(AnyNumber(level, "level")));
    }
    const std::int64_t active =
        ActivePremiumLevel(templates->value("tier_templates", json::array()), tier,
                           static_cast<std::int64_t>(AnyNumber(*account, "current_level")), maxLevel);
    for (const json& line : templates->value("bonus_templates", json::array())) {
        const json* steps = AnyKey(line, "definitions");
        // Serves two purposes: it holds the best level found so far, and its being set shows that
        // the line had a match at all.
        std::optional<std::int64_t> stepLevel;
        std::int64_t percent = 0;
        for (const json& step : steps != nullptr && steps->is_array() ? *steps : json::array()) {
            const json* bonus = AnyKey(step, "bonus");
            if (bonus == nullptr || !bonus->is_object() ||
                bonus->value("type", "") != "PremiumAccountXpBonus") {
                continue;
            }
            const json* source = AnyKey(*bonus, "source");
            const json* type = AnyKey(*bonus, "enclosure_type");
            const bool needSource =
                source != nullptr &&
                ((source->is_number_integer() && source->get<std::int64_t>() == 0) ||
                 (source->is_string() && LowerText(source->get<std::string>()) == "playcarefood"));
            const auto level = static_cast<std::int64_t>(AnyNumber(step, "level"));
            // Steps above the active level are skipped, and levels of 0 or below are always within
            // reach. With active level 3 and steps at 1, 2 and 4 worth 5, 10 and 20 percent, the
            // result is 10. The ground must arrive in lower case, as only the template's side is
            // lowered here.
            if (!needSource || type == nullptr || !type->is_string() ||
                LowerText(type->get<std::string>()) != ground || (level > 0 && level > active) ||
                (stepLevel && level <= *stepLevel)) {
                continue;
            }
            stepLevel = level;
            percent = static_cast<std::int64_t>(AnyNumber(*bonus, "xp_percent"));
        }
        // Returns from the first line that matched, so percentages from different lines are never
        // added together.
        if (stepLevel) {
            return percent;
        }
    }
    return std::nullopt;
}

// "zookeeperCollectXp": a zookeeper of the player's team collects the XP an enclosure object has
// stored. With animals, "client_xp" must be the stored XP plus the running feeding events' bonus
// for the first species (B), plus, in one of the species' "buffed_parks", the
// "park_xp_bonus_percentage" bonus part of B, plus the premium account's need bonus part of B for
// the species' ground; without animals the stored XP. The store empties and
// the XP goes to the zookeeper's line of the object's need.
CommandOutcome ZookeeperCollectXp(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string objectId = ExpectString(Member(entry, "object_instance_id"), "object_instance_id");
    const std::int64_t claimed = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    EnclosureSite::Object object;
    std::string refusal;
    std::optional<EnclosureSite> site = FindObjectSite(park, objectId, object, refusal);
    if (!site) {
        return Refused(refusal);
    }
    // The object's need decides which work type is expected, so the object has to be found before
    // the employee can be checked.
    json* employee = WorkingZookeeper(park, state, entry, NeedWorkTypes[object.need], refusal);
    if (employee == nullptr) {
        return Refused(refusal);
    }
    const auto stored = static_cast<std::int64_t>(AnyNumber(*object.record, "Xp"));
    // Stored XP is cut to a whole number first, so 0.9 still counts as nothing to collect.
    if (stored < 1) {
        return Refused("enclosure object " + objectId + " holds no XP");
    }
    std::int64_t expected = stored;
    if (site->species != nullptr) {
        // The event bonus becomes part of the base, so the park and premium bonuses below are
        // worked out on the raised amount.
        const std::int64_t base = stored + FeedingEventBonus(state, *site->species, stored, now);
        expected = base;
        const json* buffed = AnyKey(*site->species, "buffed_parks");
        const json& type = park.Park()["type"];
        if (buffed != nullptr && buffed->is_array() &&
            std::any_of(buffed->begin(), buffed->end(), [&type](const json& park) { return park == type; })) {
            // The constant is the extra percentage. With 10 and a base of 80, 80 times 110 divided
            // by 100 is 88, so 8 XP are added.
            const auto percent =
                static_cast<std::int64_t>(ConstantOf(state, "park_xp_bonus_percentage")) + 100;
            expected += base * percent / 100 - base;
        }
        const json* ground = AnyKey(*site->species, "allowed_enclosure_type");
        if (ground != nullptr && ground->is_string()) {
            if (const auto premium =
                    PremiumNeedPercent(state, park.Record(), LowerText(ground->get<std::string>()))) {
                // The client's 32-bit arithmetic: the product wraps, the division truncates.
                const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) *
                                                               static_cast<std::uint32_t>(*premium + 100));
                // Taken from the base and not from the sum so far, so it does not compound with
                // the park bonus. A premium of 25 percent on a base of 80 adds 20, which together
                // with the 8 above makes 108.
                expected += product / 100 - base;
            }
        }
    }
    if (claimed != expected) {
        return Refused("client_xp " + std::to_string(claimed) + " is not the " + std::to_string(expected) +
                       " XP the object holds");
    }
    (*object.record)["Xp"] = 0;
    // The XP moves from the object to the work log, where it waits to be granted to the player;
    // the store is emptied in the same command so it cannot be collected twice.
    CreditZookeeperWork(*employee, NeedWorkTypes[object.need], claimed);
    RaiseStatistic(park.Record(), "xp_pins_collected");
    return CommandOutcome{true, "", nullptr};
}

} // namespace

// Handlers that need the current time are wrapped with the clock by Timed, while firing, buying a
// slot, granting XP and recharging an object depend on no time and are registered as they are.
void RegisterStaffHandlers(RpcDispatcher& rpc, ServerClock clock) {
    rpc.RegisterCommand("hireEmployee", Timed(clock, HireEmployee));
    rpc.RegisterCommand("hireFreeEmployee", Timed(clock, HireFreeEmployee));
    rpc.RegisterCommand("extendEmployeeContract", Timed(clock, ExtendEmployeeContract));
    rpc.RegisterCommand("extendAllEmployeeContracts", Timed(clock, ExtendAllEmployeeContracts));
    rpc.RegisterCommand("fireEmployee", FireEmployee);
    rpc.RegisterCommand("expireEmployee", Timed(clock, ExpireEmployee));
    rpc.RegisterCommand("buyEmployeeSlot", BuyEmployeeSlot);
    rpc.RegisterCommand("grantEmployeeTypeXP", GrantEmployeeTypeXp);
    rpc.RegisterCommand("employeeSatisfyAnimalNeed", Timed(clock, EmployeeSatisfyAnimalNeed));
    rpc.RegisterCommand("employeeRechargeEnclousreObject", EmployeeRechargeEnclosureObject);
    rpc.RegisterCommand("zookeeperCollectXp", Timed(clock, ZookeeperCollectXp));
}

} // namespace mirelon::localserver
