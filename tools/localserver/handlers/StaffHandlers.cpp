#include "localserver/handlers/StaffHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/Numbers.h"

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

constexpr int FailureBalance = 2;
constexpr int FailureBalancePremium = 3;
constexpr int FailureInvalid = 4;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t MaxDays = 3650;

CommandOutcome Refused(const std::string& reason) {
    return CommandOutcome{false, "", json{{"message", reason}}};
}

CommandOutcome PaymentFault(int errorReason, const std::string& detail) {
    return CommandOutcome{true, "",
                          json{{"Result", 1}, {"error_reason", errorReason}, {"Exception", detail}}};
}

CommandOutcome Paid() {
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback = 0) {
    return object.is_object() && object.contains(key) && !object[key].is_null()
               ? WholeNumber(object[key], key, INT64_MIN, INT64_MAX, RpcFault::InternalError)
               : fallback;
}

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
    const std::string key = BalanceKey(currency);
    if (key.empty()) {
        return PaymentFault(FailureInvalid, "a price in a currency the shop does not take");
    }
    json& balance = park.Record()["balance"];
    const std::int64_t held = FixtureNumber(balance, key.c_str());
    if (held < amount) {
        return PaymentFault(key == "balance_default" ? FailureBalance : FailureBalancePremium,
                            key + " " + std::to_string(held) + " below " + std::to_string(amount));
    }
    balance[key] = held - amount;
    return std::nullopt;
}

// The discount constant of a contract; none below 30 days for a hire.
const char* DiscountKey(bool extend, bool several, std::int64_t days) {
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
    std::uint32_t price = wide <= 0.0f ? 0u : static_cast<std::uint32_t>(std::fmin(wide, 4294967040.0f));
    const char* key = DiscountKey(extend, several, days);
    const float p = key != nullptr ? static_cast<float>(ConstantOf(state, key)) : 0.0f;
    if (p > 0.0f) {
        const float base = static_cast<float>(price);
        const float discounted = std::floor(base - p * base / 100.0f);
        price = discounted <= 0.0f ? 0u : static_cast<std::uint32_t>(discounted);
    }
    return price;
}

std::int64_t DayPrice(const json& templ) {
    return FixtureNumber(templ.value("price_per_day", json::object()), "price", 0);
}

json Currency(const json& templ) {
    return templ.value("price_per_day", json::object()).value("Currency", json(0));
}

json& Teams(ParkStore& park) {
    json& teams = park.Park()["employee_teams"];
    if (!teams.is_array()) {
        teams = json::array();
    }
    return teams;
}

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
    json* building = nullptr;
    json* slot = nullptr;
    const json* buildingTemplate = nullptr;
};

SlotPlace FindSlot(ParkStore& park, const std::string& buildingId, const std::string& slotId,
                   std::string& refusal) {
    const ParkStore::Found found = park.FindObject(buildingId);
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
                slot["employee_team_id"] = nullptr;
                // Looking the building up notes it as changed for the kept state.
                if (building.contains("_id")) {
                    park.FindObject(ParkStore::IdText(building["_id"]));
                }
            }
        }
    }
}

bool IsObjectId(const std::string& text) {
    return text.size() == 24 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Every id the player's staff already uses: teams and their employees.
std::set<std::string> UsedStaffIds(ParkStore& park) {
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

void Prolong(json& team, std::int64_t now, std::int64_t days) {
    const std::int64_t end = FixtureNumber(team, "contract_time", 0);
    team["contract_time"] = std::max(end, now) + days * SecondsPerDay;
    team["expired"] = false;
}

std::int64_t Days(const json& entry) {
    return WholeNumber(Member(entry, "days"), "days", 1, MaxDays);
}

CommandOutcome HireEmployee(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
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
    if (!place.slot->value("unlocked", false)) {
        return PaymentFault(FailureInvalid, "slot " + slotId + " is locked");
    }
    const json* templ = TeamTemplate(state, templateId);
    if (templ == nullptr) {
        return PaymentFault(FailureInvalid, "no team template " + templateId);
    }
    const std::int64_t price = ContractPrice(state, DayPrice(*templ), days, false, false);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    const json held = place.slot->value("employee_team_id", json());
    json* renewed = held.is_string() ? FindTeam(park, held.get<std::string>()) : nullptr;
    const std::vector<std::string> members = templ->value("employees", std::vector<std::string>{});
    std::string teamId;
    std::vector<std::string> employeeIds;
    if (renewed == nullptr) {
        if (!entry.contains("forced_team_id") || !entry.contains("forced_employee_ids") ||
            !entry["forced_employee_ids"].is_array()) {
            return PaymentFault(FailureInvalid, "a new team needs its forced ids");
        }
        teamId = ExpectString(entry["forced_team_id"], "forced_team_id");
        for (const json& id : entry["forced_employee_ids"]) {
            employeeIds.push_back(ExpectString(id, "forced_employee_ids"));
        }
        if (employeeIds.size() != members.size()) {
            return PaymentFault(FailureInvalid, "the team has " + std::to_string(members.size()) +
                                                    " members, not " + std::to_string(employeeIds.size()));
        }
        std::set<std::string> used = UsedStaffIds(park);
        std::vector<std::string> all = employeeIds;
        all.push_back(teamId);
        for (const std::string& id : all) {
            if (!IsObjectId(id) || !used.insert(id).second || park.FindObject(id).record != nullptr) {
                return PaymentFault(FailureInvalid, "forced id " + id + " is not a fresh id");
            }
        }
    } else if (entry.contains("forced_team_id")) {
        return PaymentFault(FailureInvalid, "slot " + slotId + " already holds a team");
    }
    if (std::optional<CommandOutcome> fault = Charge(park, Currency(*templ), price)) {
        return *fault;
    }
    if (renewed != nullptr) {
        (*renewed)["contract_time"] = now + days * SecondsPerDay;
        (*renewed)["expired"] = false;
        return Paid();
    }
    json team = {{"_id", teamId},
                 {"contract_time", now + days * SecondsPerDay},
                 {"employees", json::array()},
                 {"employee_team_id", templateId},
                 {"expired", false}};
    for (std::size_t i = 0; i < members.size(); ++i) {
        team["employees"].push_back(
            {{"_id", employeeIds[i]}, {"employee_id", members[i]}, {"work_log", json::array()}});
    }
    Teams(park).push_back(std::move(team));
    (*place.slot)["employee_team_id"] = teamId;
    return Paid();
}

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
    const json* templ = TeamTemplate(state, team->value("employee_team_id", ""));
    if (templ == nullptr) {
        return PaymentFault(FailureInvalid, "team " + teamId + " has no template");
    }
    const std::int64_t price = ContractPrice(state, DayPrice(*templ), days, true, false);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (std::optional<CommandOutcome> fault = Charge(park, Currency(*templ), price)) {
        return *fault;
    }
    Prolong(*team, now, days);
    return Paid();
}

CommandOutcome ExtendAllEmployeeContracts(const json& entry, Session& session, ServerState& state,
                                          std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const json& ids = Member(entry, "employee_team_instance_ids");
    const std::int64_t days = Days(entry);
    if (!ids.is_array() || ids.empty()) {
        return PaymentFault(FailureInvalid, "no teams to extend");
    }
    std::vector<json*> teams;
    std::int64_t perDay = 0;
    json currency;
    std::set<std::string> seen;
    for (const json& id : ids) {
        const std::string teamId = ExpectString(id, "employee_team_instance_ids");
        json* team = FindTeam(park, teamId);
        const json* templ =
            team != nullptr ? TeamTemplate(state, team->value("employee_team_id", "")) : nullptr;
        if (templ == nullptr || !seen.insert(teamId).second) {
            return PaymentFault(FailureInvalid, "team " + teamId + " cannot be extended");
        }
        if (teams.empty()) {
            currency = Currency(*templ);
        }
        teams.push_back(team);
        perDay += DayPrice(*templ);
    }
    const std::int64_t price = ContractPrice(state, perDay, days, true, teams.size() > 1);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (std::optional<CommandOutcome> fault = Charge(park, currency, price)) {
        return *fault;
    }
    for (json* team : teams) {
        Prolong(*team, now, days);
    }
    return Paid();
}

CommandOutcome FireEmployee(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string teamId = ExpectString(Member(entry, "instance_id"), "instance_id");
    json& teams = Teams(park);
    const auto found = std::find_if(teams.begin(), teams.end(), [&teamId](const json& team) {
        return team.is_object() && team.contains("_id") && ParkStore::IdText(team["_id"]) == teamId;
    });
    if (found == teams.end()) {
        return Refused("no team " + teamId + " in the player's park");
    }
    teams.erase(found);
    FreeSlotsOf(park, teamId);
    return CommandOutcome{true, "", nullptr};
}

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
    if (FixtureNumber(*team, "contract_time", 0) > now) {
        return Refused("the contract of team " + teamId + " is still running");
    }
    (*team)["expired"] = true;
    return CommandOutcome{true, "", nullptr};
}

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
    const std::string slotTemplate = place.slot->value("template_id", "");
    std::int64_t minLevel = INT64_MAX;
    for (const json& slot : place.buildingTemplate->value("employee_slots", json::array())) {
        if (slot.is_object() && slot.value("slot_id", "") == slotTemplate) {
            minLevel = FixtureNumber(slot, "min_level", 0);
        }
    }
    const std::int64_t level = FixtureNumber(park.Record(), "current_level", 0);
    if (level < minLevel) {
        return PaymentFault(
            1, "slot " + slotId + " needs level " +
                   (minLevel == INT64_MAX ? std::string("(no template)") : std::to_string(minLevel)));
    }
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
        return n <= 1 && n >= 0 ? 0 : n == 2 ? 1 : n >= 3 && n <= 5 ? 2 : -1;
    }
    std::string name = workType.is_string() ? workType.get<std::string>() : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "waste" || name == "wastebin") {
        return 0;
    }
    if (name == "water") {
        return 1;
    }
    return name == "satisfyneedfood" || name == "satisfyneedcare" || name == "satisfyneedplay" ? 2 : -1;
}

int KindOfEmployee(const ServerState& state, const std::string& employeeTemplateId) {
    const json& documents = state.documents;
    const json* employees =
        documents.contains("game_prototypes") && documents.at("game_prototypes").contains("employees")
            ? &documents.at("game_prototypes").at("employees")
            : nullptr;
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
    const std::string teamTemplateId = ExpectString(Member(entry, "employee_type"), "employee_type");
    const std::int64_t granted = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    if (teamTemplateId.empty()) {
        return granted == 0 ? CommandOutcome{true, "", nullptr} : Refused("XP without a team of the kind");
    }
    const json* templ = TeamTemplate(state, teamTemplateId);
    const json* members =
        templ != nullptr && templ->contains("employees") ? &templ->at("employees") : nullptr;
    if (members == nullptr || !members->is_array() || members->empty() || !members->front().is_string()) {
        return Refused("no team template " + teamTemplateId);
    }
    const int kind = KindOfEmployee(state, members->front().get<std::string>());
    json& teams = park.Park()["employee_teams"];
    std::optional<bool> several;
    for (const json& team : teams.is_array() ? teams : json::array()) {
        if (team.is_object() && team.value("employee_team_id", "") == teamTemplateId &&
            team.contains("employees")) {
            several = team["employees"].size() != 1;
            break;
        }
    }
    if (kind < 0 || !several) {
        return Refused("the player has no team " + teamTemplateId);
    }
    const auto selected = [&](const json& team) {
        const std::size_t size =
            team.contains("employees") && team["employees"].is_array() ? team["employees"].size() : 0;
        return *several ? size != 1 : size < 2;
    };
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
                if (line.is_object() && KindOfWorkType(line.value("work_type", json())) == kind &&
                    LineXpOf(line) != 0) {
                    line["xp_collected"] = 0;
                    line["amount"] = 0;
                }
            }
        }
    }
    json& record = park.Record();
    record["current_xp"] = FixtureNumber(record, "current_xp") + granted;
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterStaffHandlers(RpcDispatcher& rpc, ServerClock clock) {
    if (!clock) {
        clock = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    auto timed = [clock](auto handler) {
        return [clock, handler](const json& entry, Session& session, ServerState& state) {
            return handler(entry, session, state, clock());
        };
    };
    rpc.RegisterCommand("hireEmployee", timed(HireEmployee));
    rpc.RegisterCommand("extendEmployeeContract", timed(ExtendEmployeeContract));
    rpc.RegisterCommand("extendAllEmployeeContracts", timed(ExtendAllEmployeeContracts));
    rpc.RegisterCommand("fireEmployee", FireEmployee);
    rpc.RegisterCommand("expireEmployee", timed(ExpireEmployee));
    rpc.RegisterCommand("buyEmployeeSlot", BuyEmployeeSlot);
    rpc.RegisterCommand("grantEmployeeTypeXP", GrantEmployeeTypeXp);
}

} // namespace mirelon::localserver
