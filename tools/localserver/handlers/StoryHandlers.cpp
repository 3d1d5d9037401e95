#include "localserver/handlers/StoryHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

const json& Fixture(const ServerState& state, const char* name) {
    static const json empty = json::array();
    const auto it = state.documents.find(name);
    return it != state.documents.end() && it->is_array() ? *it : empty;
}

json& ListOf(json& record, const char* key) {
    json& list = record[key];
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

bool Holds(const json& list, const std::string& value) {
    return std::find(list.begin(), list.end(), json(value)) != list.end();
}

// The active trigger of that id in the record's list; end() when none.
json::iterator FindActive(json& active, const std::string& id) {
    return std::find_if(active.begin(), active.end(), [&](const json& trigger) {
        return trigger.is_object() && trigger.value("_id", "") == id;
    });
}

bool IsRepeating(const json& trigger) {
    for (const char* key : {"repeating", "Repeating"}) {
        if (const auto it = trigger.find(key); it != trigger.end() && it->is_boolean()) {
            return it->get<bool>();
        }
    }
    return false;
}

const json& ActionsOf(const json& trigger) {
    static const json none = json::array();
    for (const char* key : {"actions", "Actions"}) {
        if (const auto it = trigger.find(key); it != trigger.end() && it->is_array()) {
            return *it;
        }
    }
    return none;
}

// The rewards the server itself books: balances and feature unlocks; the client's local effects
// (dialogues, cutscenes, camera moves) leave nothing to keep.
void GrantRewards(const json& actions, json& record) {
    static constexpr const char* kBalanceKeys[] = {"balance_default",      "balance_premium", "balance_amber",
                                                   "balance_friend_point", "balance_event",   "balance_fuel"};
    for (const json& action : actions) {
        if (!action.is_object()) {
            continue;
        }
        const std::string type = action.value("type", "");
        if (type == "GrantBalanceAction") {
            const std::int64_t amount =
                WholeNumber(Member(action, "amount"), "amount", 0, INT32_MAX, RpcFault::InternalError);
            static constexpr const char* kNames[] = {"default",      "premium", "amber",
                                                     "friend_point", "event",   "fuel"};
            const json currencyValue = action.value("currency", json(0));
            std::int64_t currency = -1;
            if (currencyValue.is_number_integer()) {
                currency = currencyValue.get<std::int64_t>();
            } else if (currencyValue.is_string()) {
                std::string name = currencyValue.get<std::string>();
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                for (std::int64_t i = 0; i < 6; ++i) {
                    currency = name == kNames[i] ? i : currency;
                }
            }
            if (currency < 0 || currency >= 6) {
                throw RpcFault(RpcFault::InternalError, "a trigger grants an unknown currency");
            }
            json& balance = record["balance"];
            if (!balance.is_object()) {
                balance = json::object();
            }
            const char* key = kBalanceKeys[currency];
            const std::int64_t held = balance.contains(key) ? WholeNumber(balance[key], key, 0, INT64_MAX / 2,
                                                                          RpcFault::InternalError)
                                                            : 0;
            balance[key] = held + amount;
        } else if (type == "UnlockFeatureAction") {
            const std::string feature = action.value("feature", "");
            json& unlocked = ListOf(record, "unlocked_objects");
            if (!feature.empty() && !Holds(unlocked, feature)) {
                unlocked.push_back(feature);
            }
        }
    }
}

// "setTriggerExecuted": the trigger must be active, not executed before unless it repeats, and
// "repeating" must say what the trigger is.
CommandOutcome SetTriggerExecuted(const json& entry, Session& session, ServerState& state) {
    const std::string id = ExpectString(Member(entry, "trigger_id"), "trigger_id");
    const json& repeating = Member(entry, "repeating");
    if (!repeating.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "\"repeating\" is no bool");
    }
    for (const char* key : {"action_params", "condition_params"}) {
        if (!Member(entry, key).is_array()) {
            throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" is no list");
        }
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    json& active = ListOf(record, "active_triggers");
    const auto trigger = FindActive(active, id);
    if (trigger == active.end()) {
        return Refused("trigger " + id + " is not active");
    }
    const bool repeats = IsRepeating(*trigger);
    if (repeats != repeating.get<bool>()) {
        return Refused("trigger " + id + (repeats ? " repeats" : " does not repeat"));
    }
    json& executed = ListOf(record, "executed_triggers");
    if (!repeats && Holds(executed, id)) {
        return Refused("trigger " + id + " was executed already");
    }
    GrantRewards(ActionsOf(*trigger), record);
    if (!repeats) {
        executed.push_back(id);
        active.erase(trigger);
    }
    return CommandOutcome{};
}

CommandOutcome RemoveTrigger(const json& entry, Session& session, ServerState& state) {
    const std::string id = ExpectString(Member(entry, "trigger_id"), "trigger_id");
    ParkStore park = ParkStore::ForSession(session, state);
    json& active = ListOf(park.Record(), "active_triggers");
    const auto trigger = FindActive(active, id);
    if (trigger == active.end()) {
        return Refused("trigger " + id + " is not active");
    }
    active.erase(trigger);
    return CommandOutcome{};
}

CommandOutcome DialogueFinished(const json& entry, Session& session, ServerState& state) {
    const std::string id = ExpectString(Member(entry, "dialogue_id"), "dialogue_id");
    const json& dialogues = Fixture(state, "dialogues");
    const bool known = std::any_of(dialogues.begin(), dialogues.end(),
                                   [&](const json& d) { return d.is_object() && d.value("_id", "") == id; });
    if (!known) {
        return Refused("no dialogue " + id);
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& finished = ListOf(park.Record(), "dialogues_finished");
    if (!Holds(finished, id)) {
        finished.push_back(id);
    }
    return CommandOutcome{};
}

} // namespace

void RegisterStoryHandlers(RpcDispatcher& rpc) {
    rpc.Register("Triggers", "getTriggers", [](const json& params, Session& session, ServerState& state) {
        (void)ParkStore::ForSession(session, state);
        if (!params.is_array() || !params.empty()) {
            throw RpcFault(RpcFault::InvalidParams, "getTriggers takes no parameter");
        }
        return json{{"templates", Fixture(state, "triggers")}};
    });
    rpc.Register("dialogues", "getDialogues", [](const json& params, Session& session, ServerState& state) {
        (void)ParkStore::ForSession(session, state);
        ExpectParams(params, 1, "getDialogues");
        if (!params[0].is_string()) {
            throw RpcFault(RpcFault::InvalidParams, "getDialogues takes one text");
        }
        return json{{"dialogues", Fixture(state, "dialogues")}};
    });
    rpc.RegisterCommand("setTriggerExecuted", SetTriggerExecuted);
    rpc.RegisterCommand("removeTrigger", RemoveTrigger);
    rpc.RegisterCommand("dialogueFinished", DialogueFinished);
}

} // namespace mirelon::localserver
