#include "localserver/handlers/PremiumAccountHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr std::int64_t GracePeriodSeconds = 7200;

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CommandOutcome Refused(const std::string& why) {
    return CommandOutcome{false, "", json{{"message", why}}};
}

// The record's time under that key; none for null or absent.
std::optional<std::int64_t> TimeOf(const json& account, const char* key) {
    if (!account.is_object() || !account.contains(key) || account[key].is_null()) {
        return std::nullopt;
    }
    return WholeNumber(account[key], key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError);
}

json& AccountOf(json& record) {
    json& account = record["premium_account"];
    if (!account.is_object()) {
        account = json::object();
    }
    return account;
}

bool FeatureUnlocked(const json& record) {
    if (!record.contains("unlocked_objects") || !record["unlocked_objects"].is_array()) {
        return false;
    }
    const json& unlocked = record["unlocked_objects"];
    return std::find(unlocked.begin(), unlocked.end(), json("premiumaccount")) != unlocked.end();
}

bool HoldsPremiumTask(const json& record) {
    if (!record.contains("Tasks") || !record["Tasks"].is_array()) {
        return false;
    }
    for (const json& task : record["Tasks"]) {
        if (task.is_object() && task.value("task_type", "") == "PremiumAccount") {
            return true;
        }
    }
    return false;
}

std::int64_t TaskCooldown(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() ||
        !constants->contains("premium_account_task_cooldown")) {
        return 0;
    }
    const json& value = (*constants)["premium_account_task_cooldown"];
    if (value.is_number()) {
        return static_cast<std::int64_t>(std::trunc(value.get<double>()));
    }
    return value.is_string() ? static_cast<std::int64_t>(std::trunc(std::stod(value.get<std::string>()))) : 0;
}

json GetPremiumAccountTemplates(const json&, Session&, ServerState& state) {
    const auto templates = state.documents.find("premium_account_templates");
    if (templates == state.documents.end() || !templates->is_object()) {
        return json{{"level_templates", json::array()},
                    {"bonus_templates", json::array()},
                    {"tier_templates", json::array()},
                    {"stamp_templates", json::array()}};
    }
    return *templates;
}

CommandHandler ExpirePremiumAccount(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        ParkStore store = ParkStore::ForSession(session, state);
        json& account = AccountOf(store.Record());
        const std::int64_t now = clock();
        const std::optional<std::int64_t> expire = TimeOf(account, "expire_time");
        if (!expire) {
            return Refused("no paid period runs");
        }
        if (*expire > now) {
            return Refused("the paid period runs until " + std::to_string(*expire));
        }
        account["expire_time"] = nullptr;
        account["extend_time_limit"] = now + GracePeriodSeconds;
        return CommandOutcome{};
    };
}

CommandHandler DisablePremiumAccount(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        ParkStore store = ParkStore::ForSession(session, state);
        json& account = AccountOf(store.Record());
        const std::int64_t now = clock();
        const std::optional<std::int64_t> limit = TimeOf(account, "extend_time_limit");
        if (!limit) {
            return Refused("no grace period runs");
        }
        if (*limit > now) {
            return Refused("the grace period runs until " + std::to_string(*limit));
        }
        account["extend_time_limit"] = nullptr;
        account["current_tier"] = nullptr;
        return CommandOutcome{};
    };
}

CommandHandler GeneratePmaTask(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        ParkStore store = ParkStore::ForSession(session, state);
        return CommandOutcome{true, "", TakePremiumAccountTask(store.Record(), state, clock())};
    };
}

} // namespace

json TakePremiumAccountTask(json& record, const ServerState& state, std::int64_t now) {
    if (!record.is_object() || !FeatureUnlocked(record) || HoldsPremiumTask(record)) {
        return nullptr;
    }
    json& account = AccountOf(record);
    if (const std::optional<std::int64_t> next = TimeOf(account, "next_quest_time"); next && *next > now) {
        return nullptr;
    }
    const auto tasks = state.documents.find("premium_account_tasks");
    if (tasks == state.documents.end() || !tasks->is_array() || tasks->empty()) {
        return nullptr;
    }
    const std::int64_t handedOut =
        account.contains("tasks_handed_out") && account["tasks_handed_out"].is_number_integer()
            ? account["tasks_handed_out"].get<std::int64_t>()
            : 0;
    json task = (*tasks)[static_cast<std::size_t>(handedOut) % tasks->size()];
    char id[25];
    std::snprintf(id, sizeof id, "5f1a2b3c4d5e6f7a8b9c%04llx",
                  static_cast<unsigned long long>((handedOut + 1) & 0xffff));
    task["_id"] = id;
    account["tasks_handed_out"] = handedOut + 1;
    account["next_quest_time"] = now + TaskCooldown(state);
    json& held = record["Tasks"];
    if (!held.is_array()) {
        held = json::array();
    }
    held.push_back(task);
    return task;
}

void RegisterPremiumAccountHandlers(RpcDispatcher& rpc, ServerClock clock) {
    if (!clock) {
        clock = SystemNow;
    }
    rpc.Register("premiumaccount", "getPremiumAccountTemplates", GetPremiumAccountTemplates);
    rpc.RegisterCommand("expirePremiumAccount", ExpirePremiumAccount(clock));
    rpc.RegisterCommand("disablePremiumAccount", DisablePremiumAccount(clock));
    rpc.RegisterCommand("generatePmaTask", GeneratePmaTask(clock));
}

} // namespace mirelon::localserver
