#pragma once

#include "localserver/ServerState.h"

#include <nlohmann/json.hpp>

namespace mirelon::testing {

// The fixture player's active trigger plays the welcome dialogue once the park is up, and the
// dialogue popup takes every tap until it is finished. The client fixture starts players without
// active triggers, so that popup comes between no test's taps and popups; the story's own
// integration test keeps the fixture's trigger.
inline void HoldFixtureTriggers(localserver::ServerState& state) {
    nlohmann::json& player = state.documents["player"];
    if (player.is_object()) {
        player["active_triggers"] = nlohmann::json::array();
    }
}

// The fixture player has no special offers, so no offer popup opens over what a test taps; the
// offer tests hand them out.
inline void HoldFixtureOffers(localserver::ServerState& state) {
    nlohmann::json& player = state.documents["player"];
    if (player.is_object()) {
        player["special_offers"] = nlohmann::json::array();
    }
}

} // namespace mirelon::testing
