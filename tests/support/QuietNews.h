#pragma once

#include "localserver/ServerState.h"

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace mirelon::testing {

// The fixture player comes home to news (a chest ready in the park, hearts for a friend chest, a
// finished breeding, staff experience to collect), so the client opens the news window at
// start-up and it covers whatever a test taps. The client fixture starts players with nothing to
// tell: the chests wait, the hearts stay under one chest's price, the breedings run and the staff
// logs are empty. The news tests give one kind of news back.
inline constexpr std::int64_t FarFuture = 4'102'444'800;

inline void HoldFixtureNews(localserver::ServerState& state) {
    nlohmann::json& player = state.documents["player"];
    if (player.is_object() && player.contains("balance") && player["balance"].is_object()) {
        player["balance"]["balance_friend_point"] = 2;
    }
    nlohmann::json& park = state.documents["complete_park"];
    if (nlohmann::json& buildings = park["Buildings"]; buildings.is_array()) {
        for (nlohmann::json& building : buildings) {
            if (building.contains("lottery_info") && building["lottery_info"].is_object()) {
                // Opened just now: the next chest is a whole wait away.
                building["lottery_info"]["last_treasure_chest"] =
                    static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                  std::chrono::system_clock::now().time_since_epoch())
                                                  .count());
            }
            if (building.contains("breeding_slots") && building["breeding_slots"].is_array()) {
                for (nlohmann::json& slot : building["breeding_slots"]) {
                    if (slot.contains("current_breeding") && slot["current_breeding"].is_object()) {
                        slot["current_breeding"]["breeding_time"] = FarFuture;
                    }
                }
            }
        }
    }
    if (nlohmann::json& teams = park["employee_teams"]; teams.is_array()) {
        for (nlohmann::json& team : teams) {
            if (team.contains("employees") && team["employees"].is_array()) {
                for (nlohmann::json& employee : team["employees"]) {
                    employee["work_log"] = nlohmann::json::array();
                }
            }
        }
    }
    state.NoteFixturePark();
}

} // namespace mirelon::testing
