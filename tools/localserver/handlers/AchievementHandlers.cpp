/*
 * Answers the achievement list and finishes achievement levels one at a time, in ladder order. The
 * fixture holds the ladders and their rewards, while the park record holds each player's finished
 * levels under "achievement_progress". A finish command derives the open level from the last one
 * recorded, checks the client's level against it, applies the rewards and then appends the level,
 * which opens the next.
 */
#include "localserver/handlers/AchievementHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/RewardActions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The static empty list keeps the returned reference valid when the fixture is missing or is no
// list.
const json& Achievements(const ServerState& state) {
    static const json empty = json::array();
    const auto it = state.documents.find("achievements");
    return it != state.documents.end() && it->is_array() ? *it : empty;
}

// The first match wins; the pointer leads into the state's documents and holds only while they
// stay unchanged.
const json* AchievementById(const ServerState& state, const std::string& id) {
    for (const json& achievement : Achievements(state)) {
        if (achievement.is_object() && achievement.value("_id", "") == id) {
            return &achievement;
        }
    }
    return nullptr;
}

// The index after the last finished level of the record's element; 0 without one. -1 for an
// element whose last level is no index.
std::int64_t OpenIndex(const json& element) {
    const json levels = element.value("levels", json::array());
    if (!levels.is_array() || levels.empty()) {
        return 0;
    }
    const json& last = levels.back();
    const std::string text = last.is_object() ? last.value("level", "") : "";
    std::int64_t index = -1;
    // The whole text must be a number: "2" gives 3, while "", "2x" and "-1" give -1.
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (text.empty() || error != std::errc() || ptr != text.data() + text.size() || index < 0) {
        return -1;
    }
    return index + 1;
}

CommandOutcome FinishUserAchievement(const json& entry, Session& session, ServerState& state) {
    const std::string achievementId = ExpectString(Member(entry, "achievement_id"), "achievement_id");
    const std::string level = ExpectString(Member(entry, "level"), "level");
    for (const char* key : {"action_params", "condition_params"}) {
        if (!Member(entry, key).is_array()) {
            throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" is no list");
        }
    }
    if (level.size() != 1 || !std::isdigit(static_cast<unsigned char>(level[0]))) {
        throw RpcFault(RpcFault::InvalidParams, "\"level\" is not one digit");
    }
    const json* achievement = AchievementById(state, achievementId);
    if (achievement == nullptr) {
        return Refused("no achievement " + achievementId);
    }
    const json ladder = achievement->value("achievement_levels", json::array());
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    // A missing member appears as null here and becomes an empty list, so the search below can
    // always iterate.
    json& progress = record["achievement_progress"];
    if (!progress.is_array()) {
        progress = json::array();
    }
    auto element = std::find_if(progress.begin(), progress.end(), [&](const json& e) {
        return e.is_object() && e.value("_id", "") == achievementId;
    });
    // With a ladder of three levels, a last record of "1" opens index 2; a last record of "2"
    // gives 3, which is past the end and refused.
    const std::int64_t open = element != progress.end() ? OpenIndex(*element) : 0;
    if (open < 0 || !ladder.is_array() || open >= static_cast<std::int64_t>(ladder.size())) {
        return Refused("achievement " + achievementId + " has no open level");
    }
    const json& openLevel = ladder[static_cast<std::size_t>(open)];
    const std::string openId = openLevel.value("_id", "");
    // Only the last character of the open level's id is compared, so the client's digit follows
    // the ids and need not equal the index.
    if (openId.empty() || openId.back() != level[0]) {
        return Refused("level " + level + " of " + achievementId + " is not the open level " + openId);
    }
    // Rewards come before the progress entry, so a throw here leaves the level unrecorded.
    ApplyRewardActions(openLevel.value("actions", json::array()), Member(entry, "action_params"), record);
    if (element == progress.end()) {
        progress.push_back(json{{"_id", achievementId}, {"levels", json::array()}});
        // push_back may move the list's elements, so the iterator is taken anew.
        element = std::prev(progress.end());
    }
    json& levels = (*element)["levels"];
    if (!levels.is_array()) {
        levels = json::array();
    }
    const auto now = SystemUnixNow();
    // Stores the ladder index as text, not the client's digit, because OpenIndex reads it back:
    // the first finish writes "0" and the next call opens index 1.
    levels.push_back(json{{"level", std::to_string(open)}, {"time", now}});
    return CommandOutcome{};
}

} // namespace

void RegisterAchievementHandlers(RpcDispatcher& rpc) {
    // The answer is the fixture list, the same for each player; progress is not merged into it.
    rpc.Register("achievements", "getAchievements",
                 [](const json& params, Session& session, ServerState& state) {
                     (void)ParkStore::ForSession(session, state);
                     if (!params.is_array() || !params.empty()) {
                         throw RpcFault(RpcFault::InvalidParams, "getAchievements takes no parameter");
                     }
                     return Achievements(state);
                 });
    rpc.RegisterCommand("finishUserAchievement", FinishUserAchievement);
}

} // namespace mirelon::localserver
