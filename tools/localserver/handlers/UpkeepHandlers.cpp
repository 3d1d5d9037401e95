#include "localserver/handlers/UpkeepHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/DecorationHandlers.h"
#include "localserver/handlers/EventDiscounts.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr std::int64_t SecondsPerHour = 3600;

std::int64_t Number(const json& object, const char* key, std::int64_t fallback = 0) {
    return object.is_object() && object.contains(key)
               ? WholeNumber(object[key], key, INT64_MIN, INT64_MAX, RpcFault::InternalError)
               : fallback;
}

// A stored time in Unix seconds as the park records keep it: a number (a fraction truncated) or a
// numeric text; none for null, a missing key or any other form.
std::optional<std::int64_t> StoredSeconds(const json& object, const char* key) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_number_integer() || it->is_number_unsigned()) {
        return WholeNumber(*it, key, INT64_MIN, INT64_MAX, RpcFault::InternalError);
    }
    if (it->is_number_float()) {
        const double seconds = std::trunc(it->get<double>());
        if (seconds >= -9.2e18 && seconds <= 9.2e18) {
            return static_cast<std::int64_t>(seconds);
        }
        return std::nullopt;
    }
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        std::int64_t seconds = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
            return seconds;
        }
    }
    return std::nullopt;
}

// The park list of an upgrade's target type.
const char* ParkListOf(const std::string& targetType) {
    if (targetType == "building") {
        return "Buildings";
    }
    if (targetType == "enclosureObject") {
        return "enclosure_objects";
    }
    throw RpcFault(RpcFault::InvalidParams, "unknown upgrade_target_type " + targetType);
}

// The player's object the upgrade command names, with its template; RpcFault-free refusals are
// returned through `refusal`.
struct Target {
    json* record = nullptr;
    const json* prototype = nullptr;
};

Target FindTarget(ParkStore& park, const json& entry, std::string& refusal) {
    const std::string& id = StringMember(entry, "instance_id");
    const char* list = ParkListOf(StringMember(entry, "upgrade_target_type"));
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != list) {
        refusal = "no " + std::string(list) + " object " + id + " in the park";
        return {};
    }
    const json* prototype = park.Prototype(*found.kind, found.record->value(found.kind->templateKey, ""));
    if (prototype == nullptr) {
        refusal = "object " + id + " has no template";
        return {};
    }
    return Target{found.record, prototype};
}

// The first unfinished upgrade of the record; null when none runs.
json* RunningUpgrade(json& record) {
    json& upgrades = record["Upgrades"];
    if (!upgrades.is_array()) {
        upgrades = json::array();
    }
    for (json& upgrade : upgrades) {
        if (!upgrade.value("Finished", false)) {
            return &upgrade;
        }
    }
    return nullptr;
}

const json* StageOf(const json& prototype, const std::string& stageId) {
    if (!prototype.contains("Upgrades") || !prototype["Upgrades"].is_array()) {
        return nullptr;
    }
    for (const json& stage : prototype["Upgrades"]) {
        if (stage.is_object() && stage.value("Id", "") == stageId) {
            return &stage;
        }
    }
    return nullptr;
}

bool IsPremium(const json& currency) {
    return currency.is_number_integer()
               ? currency.get<std::int64_t>() == 1
               : currency.is_string() && (currency == "premium" || currency == "Premium");
}

// Takes `price` from the balance of the currency; a payment fault when it does not hold that much.
std::optional<CommandOutcome> Charge(json& player, bool premium, std::int64_t price) {
    const char* key = premium ? "balance_premium" : "balance_default";
    json& balance = player["balance"];
    const std::int64_t held = Number(balance, key);
    if (held < price) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    balance[key] = held - price;
    CountPayment(player, key, static_cast<double>(price));
    return std::nullopt;
}

// "startUpgrade": the player's object without a running upgrade, the stage after its current one,
// the player's level at the stage's minimum, and exactly the stage's price paid.
CommandOutcome StartUpgrade(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const std::string& stageId = StringMember(entry, "upgrade_id");
    std::string refusal;
    const Target target = FindTarget(park, entry, refusal);
    if (target.record == nullptr) {
        return PaymentFault(FailureInvalid, refusal);
    }
    if (RunningUpgrade(*target.record) != nullptr) {
        return PaymentFault(FailureInvalid, "an upgrade already runs");
    }
    const json* stage = StageOf(*target.prototype, stageId);
    if (stage == nullptr || Number(*stage, "Stage") != Number(*target.record, "upgrade_stage") + 1) {
        return PaymentFault(FailureInvalid, stageId + " is not the next stage");
    }
    if (Number(park.Record(), "current_level") < Number(*stage, "min_level")) {
        return PaymentFault(FailureLevel, "level below " + std::to_string(Number(*stage, "min_level")));
    }
    const json price = stage->contains("Price") ? (*stage)["Price"] : json::object();
    std::int64_t expected = Number(price, "price");
    // A running shop-upgrade sale lowers the upgrades of stores only, as the client prices them.
    const std::string& targetType = StringMember(entry, "upgrade_target_type");
    if (targetType == "building" && target.prototype->value("building_type", "") == "store") {
        expected = DiscountedAmount(expected, RunningDiscountPercent(state, "ShopUpgradeDiscount", now));
    } else if (targetType == "enclosureObject") {
        expected =
            DiscountedAmount(expected, RunningDiscountPercent(state, "EnclosureObjectUpgradeDiscount", now));
    }
    if (paid != expected) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(expected));
    }
    if (auto fault = Charge(park.Record(), IsPremium(price.value("Currency", json(0))), paid)) {
        return *fault;
    }
    (*target.record)["Upgrades"].push_back({{"upgrade_id", stageId},
                                            {"completion_time", now + Number(*stage, "upgrade_duration")},
                                            {"Finished", false}});
    RaiseStatistic(park.Record(), "upgrades_started");
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "buyAccelerateUpgrade": the object's running upgrade, not yet done, paid at the hours started
// of its remaining time times "finish_upgrade_base" (one more hour accepted: the client counts
// a little earlier than the server).
CommandOutcome AccelerateUpgrade(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const std::string& stageId = StringMember(entry, "upgrade_id");
    std::string refusal;
    const Target target = FindTarget(park, entry, refusal);
    if (target.record == nullptr) {
        return PaymentFault(FailureInvalid, refusal);
    }
    json* running = RunningUpgrade(*target.record);
    if (running == nullptr || running->value("upgrade_id", "") != stageId) {
        return PaymentFault(FailureInvalid, "upgrade " + stageId + " is not running");
    }
    const std::int64_t left = Number(*running, "completion_time", now) - now;
    if (left <= 0) {
        return PaymentFault(FailureInvalid, "upgrade " + stageId + " is already done");
    }
    const json* option = nullptr;
    if (const auto options = state.documents.find("buy_options"); options != state.documents.end()) {
        for (const json& candidate : *options) {
            if (candidate.is_object() && candidate.value("_id", "") == "finish_upgrade_base") {
                option = &candidate;
            }
        }
    }
    if (option == nullptr || !option->contains("price")) {
        return PaymentFault(FailureInvalid, "no buy option finish_upgrade_base");
    }
    const json& base = (*option)["price"];
    const std::int64_t hourPrice = Number(base, "price");
    const std::int64_t hours = (left + SecondsPerHour - 1) / SecondsPerHour;
    if (paid < hours * hourPrice || paid > (hours + 1) * hourPrice) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not " +
                                                std::to_string(hours) + " hours of acceleration");
    }
    if (auto fault = Charge(park.Record(), IsPremium(base.value("Currency", json(0))), paid)) {
        return *fault;
    }
    (*running)["completion_time"] = now;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "finishUpgrade": the object's running upgrade of that stage, its time up; the object takes the
// stage.
CommandOutcome FinishUpgrade(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& stageId = StringMember(entry, "upgrade_id");
    std::string refusal;
    const Target target = FindTarget(park, entry, refusal);
    if (target.record == nullptr) {
        return Refused(refusal);
    }
    json* running = RunningUpgrade(*target.record);
    if (running == nullptr || running->value("upgrade_id", "") != stageId) {
        return Refused("upgrade " + stageId + " is not running");
    }
    if (Number(*running, "completion_time", now) > now) {
        return Refused("upgrade " + stageId + " is still running");
    }
    const json* stage = StageOf(*target.prototype, stageId);
    if (stage == nullptr) {
        return Refused(stageId + " is no stage of the object");
    }
    (*running)["Finished"] = true;
    (*target.record)["upgrade_stage"] = Number(*stage, "Stage");
    // Counted per building type, as the finished upgrade of a building is; other objects count none.
    if (const json* type =
            target.prototype->contains("building_type") ? &(*target.prototype)["building_type"] : nullptr;
        type != nullptr && type->is_string()) {
        RaiseStatistic(park.Record(), type->get<std::string>() + "_type_upgraded");
    }
    return CommandOutcome{true, "", nullptr};
}

std::int64_t LineXp(const json& line) {
    return line.is_object() && line.contains("xp_collected")
               ? WholeNumber(line["xp_collected"], "xp_collected", 0, INT32_MAX, RpcFault::InternalError)
               : 0;
}

// The employee of the player's park with that id, in the team of that id; null when there is none.
json* FindEmployee(json& park, const std::string& employeeId, const std::string& teamId) {
    json& teams = park["employee_teams"];
    if (!teams.is_array()) {
        return nullptr;
    }
    for (json& team : teams) {
        if (!team.contains("_id") || ParkStore::IdText(team["_id"]) != teamId ||
            !team.contains("employees")) {
            continue;
        }
        for (json& employee : team["employees"]) {
            if (employee.contains("_id") && ParkStore::IdText(employee["_id"]) == employeeId) {
                return &employee;
            }
        }
    }
    return nullptr;
}

// "grantEmployeeXP": the employee must be in the player's team of that id, and the XP the client
// grants exactly what the work log holds; the log's lines are reset and the player gains the XP.
CommandOutcome GrantEmployeeXp(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& employeeId = StringMember(entry, "instance_id");
    const std::string& teamId = StringMember(entry, "employee_team_id");
    const std::int64_t granted = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    json* employee = FindEmployee(park.Park(), employeeId, teamId);
    if (employee == nullptr) {
        return Refused("no employee " + employeeId + " in team " + teamId);
    }
    json& log = (*employee)["work_log"];
    std::int64_t held = 0;
    if (log.is_array() || log.is_object()) {
        for (const json& line : log) {
            held += LineXp(line);
        }
    }
    if (granted != held) {
        return Refused("client_xp " + std::to_string(granted) + " is not the " + std::to_string(held) +
                       " XP the work log holds");
    }
    if (log.is_array() || log.is_object()) {
        for (json& line : log) {
            if (LineXp(line) >= 1) {
                line["xp_collected"] = 0;
                line["amount"] = 0;
            }
        }
    }
    json& record = park.Record();
    AddPlayerXp(record, HeldPlayerXp(record), granted);
    RaiseStatistic(record, "xp_pins_collected");
    return CommandOutcome{true, "", nullptr};
}

// "waterPlant": the player's decoration with a water time that has passed, and exactly the
// template's watering XP with the premium account's watering bonus (WateringXp); the next water
// time is now + the template's water duration.
CommandOutcome WaterPlant(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& id = StringMember(entry, "instance_id");
    const std::int64_t xp = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "decoration") {
        return Refused("no decoration " + id + " in the park");
    }
    json& plant = *found.record;
    if (const auto waterTime = StoredSeconds(plant, "water_time"); !waterTime || *waterTime > now) {
        return Refused(id + " does not need water");
    }
    const json* prototype = park.Prototype(*found.kind, plant.value(found.kind->templateKey, ""));
    if (prototype == nullptr) {
        return Refused(id + " has no template");
    }
    json& player = park.Record();
    if (xp != WateringXp(state, player, Number(*prototype, "water_xp"))) {
        return Refused("client_xp " + std::to_string(xp) + " is not the watering XP");
    }
    const double held = HeldPlayerXp(player);
    plant["water_time"] = now + Number(*prototype, "water_duration");
    AddPlayerXp(player, held, xp);
    RaiseStatistic(player, "plants_watered");
    return CommandOutcome{true, "", nullptr};
}

// Credits work to the work-log line of that type, adding the line when there is none.
void CreditWork(json& employee, const std::string& workType, std::int64_t xp, std::int64_t amount) {
    json& log = employee["work_log"];
    if (!log.is_array()) {
        log = json::array();
    }
    for (json& line : log) {
        if (line.is_object() && line.value("work_type", json()) == workType) {
            line["xp_collected"] = LineXp(line) + xp;
            line["amount"] = Number(line, "amount") + amount;
            return;
        }
    }
    log.push_back({{"work_type", workType}, {"amount", amount}, {"xp_collected", xp}});
}

// "employeeWaterPlant": a gardener of the player's team waters a thirsty decoration of the
// player's park; the plant's next water time is now + its water duration and the gardener's
// "Water" line gains the watering XP.
CommandOutcome EmployeeWaterPlant(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& employeeId = StringMember(entry, "employee_instance_id");
    const std::string& teamId = StringMember(entry, "employee_team_instance_id");
    const std::string& workType = StringMember(entry, "work_type");
    const std::string& id = StringMember(entry, "instance_id");
    if (workType != "Water") {
        return Refused("work_type " + workType + " is no watering");
    }
    json* employee = FindEmployee(park.Park(), employeeId, teamId);
    if (employee == nullptr) {
        return Refused("no employee " + employeeId + " in team " + teamId);
    }
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "decoration") {
        return Refused("no decoration " + id + " in the park");
    }
    json& plant = *found.record;
    if (const auto waterTime = StoredSeconds(plant, "water_time"); !waterTime || *waterTime > now) {
        return Refused(id + " does not need water");
    }
    const json* prototype = park.Prototype(*found.kind, plant.value(found.kind->templateKey, ""));
    if (prototype == nullptr) {
        return Refused(id + " has no template");
    }
    plant["water_time"] = now + Number(*prototype, "water_duration");
    CreditWork(*employee, workType, Number(*prototype, "water_xp"), 1);
    return CommandOutcome{true, "", nullptr};
}

// The game constant "xp_per_collected_waste", truncated as the game reads it; 0 when missing.
std::int64_t XpPerCollectedWaste(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() ||
        !constants->contains("xp_per_collected_waste")) {
        return 0;
    }
    const json& value = (*constants)["xp_per_collected_waste"];
    const std::string_view what = "constants: xp_per_collected_waste";
    double xp = 0;
    if (!value.is_string()) {
        xp = localserver::Number(value, what, RpcFault::InternalError);
    } else {
        try {
            xp = std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            throw RpcFault(RpcFault::InternalError, std::string(what) + " is not a number");
        }
    }
    if (!(xp >= 0 && xp <= INT32_MAX)) {
        throw RpcFault(RpcFault::InternalError,
                       std::string(what) + " is outside 0.." + std::to_string(INT32_MAX));
    }
    return static_cast<std::int64_t>(xp);
}

// The employee of the player's team named by the work-log base of an employee command, and the
// work type it must carry; RpcFault-free refusals are returned through `refusal`.
json* WorkingEmployee(ParkStore& park, const json& entry, const char* workType, std::string& refusal) {
    const std::string& employeeId = StringMember(entry, "employee_instance_id");
    const std::string& teamId = StringMember(entry, "employee_team_instance_id");
    const std::string& type = StringMember(entry, "work_type");
    if (type != workType) {
        refusal = "work_type " + type + " is not " + workType;
        return nullptr;
    }
    json* employee = FindEmployee(park.Park(), employeeId, teamId);
    if (employee == nullptr) {
        refusal = "no employee " + employeeId + " in team " + teamId;
    }
    return employee;
}

// "employeeCollectWaste": a garbage man of the player's team has swept up one item of waste. The
// items lie on the client only (the server keeps just the pending count), so what is checked is
// the employee and that the claim is one item worth the constant's XP; the XP goes to its
// "Waste" line.
CommandOutcome EmployeeCollectWaste(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    std::string refusal;
    json* employee = WorkingEmployee(park, entry, "Waste", refusal);
    if (employee == nullptr) {
        return Refused(refusal);
    }
    if (localserver::Number(Member(entry, "collected_waste"), "collected_waste") != 1.0) {
        return Refused("an employee collects one item of waste at a time");
    }
    const std::int64_t xp = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    const std::int64_t expected = XpPerCollectedWaste(state);
    if (xp != expected) {
        return Refused("client_xp " + std::to_string(xp) + " is not the " + std::to_string(expected) +
                       " XP of one item");
    }
    CreditWork(*employee, "Waste", xp, 1);
    RaiseStatistic(park.Record(), "waste_collected");
    return CommandOutcome{true, "", nullptr};
}

// "employeeCollectWasteBin": a garbage man of the player's team empties a waste bin of the
// player's park. The bin's fill comes from the visitors on the client, so the claim is checked
// against the bin's capacity and priced at the constant's XP per unit; the bin is empty afterwards
// and the XP goes to the employee's "Wastebin" line.
CommandOutcome EmployeeCollectWasteBin(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& id = StringMember(entry, "instance_id");
    std::string refusal;
    json* employee = WorkingEmployee(park, entry, "Wastebin", refusal);
    if (employee == nullptr) {
        return Refused(refusal);
    }
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings") {
        return Refused("no building " + id + " in the park");
    }
    const json* prototype = park.Prototype(*found.kind, found.record->value(found.kind->templateKey, ""));
    if (prototype == nullptr || prototype->value("building_type", json()) != "waste_bin") {
        return Refused(id + " is no waste bin");
    }
    const std::int64_t cap = Number(*prototype, "waste_cap");
    const std::int64_t collected =
        WholeNumber(Member(entry, "collected_waste"), "collected_waste", 0, INT32_MAX);
    if (collected < 1 || collected > cap) {
        return Refused("collected_waste " + std::to_string(collected) + " outside 1.." + std::to_string(cap));
    }
    const std::int64_t xp = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    const std::int64_t expected = collected * XpPerCollectedWaste(state);
    if (xp != expected) {
        return Refused("client_xp " + std::to_string(xp) + " is not the " + std::to_string(expected) +
                       " XP of " + std::to_string(collected) + " units");
    }
    (*found.record)["current_waste"] = 0;
    CreditWork(*employee, "Wastebin", xp, 1);
    RaiseStatistic(park.Record(), "waste_collected", static_cast<double>(collected));
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterUpkeepHandlers(RpcDispatcher& rpc, ServerClock clock) {
    rpc.RegisterCommand("startUpgrade", Timed(clock, StartUpgrade));
    rpc.RegisterCommand("buyAccelerateUpgrade", Timed(clock, AccelerateUpgrade));
    rpc.RegisterCommand("finishUpgrade", Timed(clock, FinishUpgrade));
    rpc.RegisterCommand("waterPlant", Timed(clock, WaterPlant));
    rpc.RegisterCommand("employeeWaterPlant", Timed(clock, EmployeeWaterPlant));
    rpc.RegisterCommand("grantEmployeeXP", GrantEmployeeXp);
    rpc.RegisterCommand("employeeCollectWaste", EmployeeCollectWaste);
    rpc.RegisterCommand("employeeCollectWasteBin", EmployeeCollectWasteBin);
}

} // namespace mirelon::localserver
