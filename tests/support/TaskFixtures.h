#pragma once

#include "localserver/ServerState.h"

#include <nlohmann/json.hpp>

namespace mirelon::testing {

// The fixture player follows a challenge whose condition the fixture statistics meet, so the
// client opens its reward popup as soon as the park is loaded. The client fixture raises the
// record's target, so that popup comes between no test's taps and popups; the task tests lower it
// again with MeetFixtureChallenge.
inline void SetFixtureChallengeTarget(localserver::ServerState& state, int target) {
    nlohmann::json& tasks = state.documents["player"]["Tasks"];
    if (!tasks.is_array()) {
        return;
    }
    for (nlohmann::json& task : tasks) {
        if (task.value("task_type", "") == "challenge" && task.contains("Conditions") &&
            task["Conditions"].is_array()) {
            for (nlohmann::json& condition : task["Conditions"]) {
                condition["target"] = target;
            }
        }
    }
}

// Also holds back the fixture's daily task, whose popup would wait over the park as well.
inline void KeepFixtureChallengeOpen(localserver::ServerState& state) {
    SetFixtureChallengeTarget(state, 1000);
    state.documents["player"].erase("pending_daily_tasks");
}

inline void MeetFixtureChallenge(localserver::ServerState& state) {
    SetFixtureChallengeTarget(state, 5);
}

} // namespace mirelon::testing
