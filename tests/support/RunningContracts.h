#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::testing {

// The fixture park holds a contract that has run out, so the client opens the expired-contracts
// window once the loading screen is gone. The client fixture gives every fixture team a contract
// that runs on, so that window comes between no test's taps and popups.
inline void KeepFixtureContractsRunning(localserver::ServerState& state) {
    nlohmann::json& teams = state.documents["complete_park"]["employee_teams"];
    if (teams.is_array()) {
        for (nlohmann::json& team : teams) {
            team["contract_time"] = std::int64_t{4'102'444'800};
        }
    }
    state.NoteFixturePark();
}

// Gives one fixture team the contract end at (the fixture's own, for a test of the expiry).
inline void SetFixtureContract(localserver::ServerState& state, const std::string& teamId, std::int64_t end) {
    nlohmann::json& teams = state.documents["complete_park"]["employee_teams"];
    if (teams.is_array()) {
        for (nlohmann::json& team : teams) {
            if (team.value("_id", nlohmann::json()).dump() == nlohmann::json(teamId).dump()) {
                team["contract_time"] = end;
            }
        }
    }
    state.NoteFixturePark();
}

} // namespace mirelon::testing
