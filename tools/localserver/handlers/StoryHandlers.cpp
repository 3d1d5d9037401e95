/*
 * Serves the trigger and dialogue fixtures and keeps the player's progress through them in lists
 * of the park record. A trigger must already stand in "active_triggers" before a command can act
 * on it; executing a non-repeating one moves its id to "executed_triggers", while removing one
 * leaves no trace. The commands throw RpcFault for a malformed payload and return Refused when the
 * record or fixture does not allow the step.
 */
#include "localserver/handlers/StoryHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/RewardActions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The fallback is static because callers receive a reference. A missing document and one that is
// no list both read as having no entries.
const json& Fixture(const ServerState& state, const char* name) {
    static const json empty = json::array();
    const auto it = state.documents.find(name);
    return it != state.documents.end() && it->is_array() ? *it : empty;
}

// Any value that is no list, including the null that operator[] creates for a new key, is replaced
// by an empty list. The reference points into the record, so changes through it are changes to the
// record.
json& ListOf(json& record, const char* key) {
    json& list = record[key];
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

bool Holds(const json& list, const std::string& value) {
    // The comparison is between JSON values, so only a text entry can match; the number 7 does not
    // equal "7".
    return std::find(list.begin(), list.end(), json(value)) != list.end();
}

// The active trigger of that id in the record's list; end() when none.
json::iterator FindActive(json& active, const std::string& id) {
    return std::find_if(active.begin(), active.end(), [&](const json& trigger) {
        // The is_object() test guards value(), which throws on anything but an object.
        return trigger.is_object() && trigger.value("_id", "") == id;
    });
}

// The lower-case key is tried first, and a value that is no bool is passed over: {"repeating": 1,
// "Repeating": true} repeats. With neither key usable the trigger counts as non-repeating.
bool IsRepeating(const json& trigger) {
    for (const char* key : {"repeating", "Repeating"}) {
        if (const auto it = trigger.find(key); it != trigger.end() && it->is_boolean()) {
            return it->get<bool>();
        }
    }
    return false;
}

// The result refers into the trigger itself, so it must not be used after the trigger is erased
// from its list.
const json& ActionsOf(const json& trigger) {
    static const json none = json::array();
    for (const char* key : {"actions", "Actions"}) {
        if (const auto it = trigger.find(key); it != trigger.end() && it->is_array()) {
            return *it;
        }
    }
    return none;
}

// "setTriggerExecuted": the trigger must be active, not executed before unless it repeats, and
// "repeating" must say what the trigger is.
CommandOutcome SetTriggerExecuted(const json& entry, Session& session, ServerState& state) {
    const std::string id = ExpectString(Member(entry, "trigger_id"), "trigger_id");
    const json& repeating = Member(entry, "repeating");
    if (!repeating.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "\"repeating\" is no bool");
    }
    // Both lists must be present, though only "action_params" is used further on.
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
    // A mismatch is refused in both directions, before any reward is given, and the message names
    // what the stored trigger says.
    if (repeats != repeating.get<bool>()) {
        return Refused("trigger " + id + (repeats ? " repeats" : " does not repeat"));
    }
    // This may insert a new key into the record while active and trigger are still in use. That
    // works because nlohmann::json keeps objects in a std::map, whose insertions leave other
    // members in place.
    json& executed = ListOf(record, "executed_triggers");
    if (!repeats && Holds(executed, id)) {
        return Refused("trigger " + id + " was executed already");
    }
    const RewardScope scope = RewardScopeOf(park, session, state);
    // The rewards come from the stored trigger; the client supplies only their parameters. The
    // trigger iterator is used again below, so this step must leave "active_triggers" as it is.
    ApplyRewardActions(ActionsOf(*trigger), Member(entry, "action_params"), record, scope);
    // A repeating trigger stays active and is not noted as executed, so it can be executed again.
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
    // No reward is given and the id is not added to "executed_triggers", so removal does not count
    // as execution.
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
    // Reporting the same dialogue twice succeeds both times, but its id is stored once.
    if (!Holds(finished, id)) {
        finished.push_back(id);
    }
    return CommandOutcome{};
}

} // namespace

void RegisterStoryHandlers(RpcDispatcher& rpc) {
    rpc.Register("Triggers", "getTriggers", [](const json& params, Session& session, ServerState& state) {
        (void)ParkStore::ForSession(session, state);
        // The session's park is looked up first, so an exception from that lookup comes before a
        // complaint about parameters.
        if (!params.is_array() || !params.empty()) {
            throw RpcFault(RpcFault::InvalidParams, "getTriggers takes no parameter");
        }
        return json{{"templates", Fixture(state, "triggers")}};
    });
    rpc.Register("dialogues", "getDialogues", [](const json& params, Session& session, ServerState& state) {
        (void)ParkStore::ForSession(session, state);
        ExpectParams(params, 1, "getDialogues");
        // Only the type is checked. The text does not filter anything, and the whole fixture is
        // the answer.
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
