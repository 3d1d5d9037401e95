/*
 * Turns the server's JSON into achievement templates and the player's progress, and takes level
 * ids apart into type and number. The two readers differ in strictness: ReadAchievements leaves
 * out a whole achievement when one of its levels is bad, while ReadAchievementProgress keeps an
 * element and leaves its unreadable parts empty. ReadLevel checks ids with AchievementTypeOf and
 * AchievementLevelNumberOf, so a template level that got through has a type, a number and a first
 * condition.
 */
#include "guidance/achievements/AchievementRecords.h"

#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "tasks/actions/Action.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/conditions/Condition.h"
#include "tasks/conditions/ConditionReader.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::guidance {
namespace {

// A missing key and a value that is not a string both give an empty text, so a numeric "_id"
// counts as no id.
std::string TextOf(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reports a bad level by throwing; the catch in ReadAchievements turns that into a log line.
AchievementLevelPtr ReadLevel(const nlohmann::json& record, const std::string& achievementId) {
    if (!record.is_object()) {
        throw std::invalid_argument("a level is no object");
    }
    auto level = std::make_shared<VOAchievementLevel>();
    level->Id = TextOf(record, "_id");
    // The id without its suffix must equal the achievement's id, and its last character must be a
    // digit. An id too short for a suffix has an empty type, which cannot match because
    // ReadAchievements has already refused an empty achievement id.
    if (AchievementTypeOf(level->Id) != achievementId || AchievementLevelNumberOf(level->Id) < 0) {
        throw std::invalid_argument("level id \"" + level->Id +
                                    "\" is not the achievement's id and a suffix");
    }
    const auto conditions = record.find("conditions");
    // Absent conditions become an empty list, which the check below then refuses.
    level->Conditions = std::make_shared<AchievementConditions>(
        conditions != record.end() ? tasks::ReadConditions(*conditions) : AchievementConditions{});
    if (level->FirstCondition() == nullptr) {
        throw std::invalid_argument("level " + level->Id + " has no first condition");
    }
    const auto actions = record.find("actions");
    // Actions are optional, unlike conditions: a missing or malformed list gives a level without
    // rewards.
    level->Actions = std::make_shared<AchievementActions>(
        actions != record.end() && actions->is_array() ? tasks::ReadActions(*actions) : AchievementActions{});
    return level;
}

} // namespace

VOAchievementLevel::VOAchievementLevel() = default;
VOAchievementLevel::~VOAchievementLevel() = default;

// The pointer is not owning and lasts only as long as the condition list keeps its entry. It is
// null for a missing list, an empty list or a null first entry.
tasks::VOCondition* VOAchievementLevel::FirstCondition() const {
    return Conditions != nullptr && !Conditions->empty() ? Conditions->front().get() : nullptr;
}

// The copy shares the condition and action lists with the source, so a change to a condition shows
// in both. The finish time comes from the argument alone: nullopt gives an unfinished copy even of
// a finished level.
std::shared_ptr<VOAchievementLevel>
VOAchievementLevel::Copy(std::optional<kernel::UtcTime> finishedTime) const {
    auto copy = std::make_shared<VOAchievementLevel>();
    copy->Id = Id;
    copy->Conditions = Conditions;
    copy->Actions = Actions;
    copy->FinishedTime = finishedTime;
    return copy;
}

std::string AchievementTypeOf(const std::string& levelId) {
    // Without this guard the unsigned subtraction would wrap for a shorter id, and substr would
    // return the whole id as its type.
    if (levelId.size() <= AchievementLevelSuffixLength) {
        return {};
    }
    return levelId.substr(0, levelId.size() - AchievementLevelSuffixLength);
}

// Reads the last character alone, so the result is 0 to 9, or -1 without a digit there: '3' - '0'
// gives 3.
std::int32_t AchievementLevelNumberOf(const std::string& levelId) {
    if (levelId.empty() || levelId.back() < '0' || levelId.back() > '9') {
        return -1;
    }
    return levelId.back() - '0';
}

std::vector<std::shared_ptr<VOAchievement>> ReadAchievements(const nlohmann::json& answer) {
    std::vector<std::shared_ptr<VOAchievement>> achievements;
    if (!answer.is_array()) {
        platform::EngineLog::Error("[Achievements] the getAchievements answer is no list; none are read");
        return achievements;
    }
    for (const nlohmann::json& record : answer) {
        // The try sits inside the loop, so one bad record costs only itself.
        try {
            if (!record.is_object()) {
                throw std::invalid_argument("an achievement is no object");
            }
            auto achievement = std::make_shared<VOAchievement>();
            achievement->Id = TextOf(record, "_id");
            if (achievement->Id.empty()) {
                throw std::invalid_argument("an achievement has no \"_id\"");
            }
            achievement->GoogleId = TextOf(record, "google_id");
            // A missing key means false, but a value that is not a boolean throws and leaves the
            // achievement out.
            achievement->GoogleOnly = record.value("google_only", false);
            const auto levels = record.find("achievement_levels");
            if (levels == record.end() || !levels->is_array()) {
                throw std::invalid_argument("achievement " + achievement->Id + " has no level list");
            }
            for (const nlohmann::json& level : *levels) {
                // A throw here also discards the levels already read, because the achievement
                // joins the result only after its last level.
                achievement->AchievementLevels.push_back(ReadLevel(level, achievement->Id));
            }
            achievements.push_back(std::move(achievement));
        } catch (const std::exception& error) {
            platform::EngineLog::Error(std::string("[Achievements] an achievement is left out: ") +
                                       error.what());
        }
    }
    return achievements;
}

std::vector<VOFinishedAchievement> ReadAchievementProgress(const nlohmann::json& progress) {
    std::vector<VOFinishedAchievement> finished;
    if (!progress.is_array()) {
        return finished;
    }
    for (const nlohmann::json& record : progress) {
        if (!record.is_object() || TextOf(record, "_id").empty()) {
            platform::EngineLog::Error(
                "[Achievements] an achievement_progress element without an id is skipped");
            continue;
        }
        VOFinishedAchievement element;
        element.Id = TextOf(record, "_id");
        const auto levels = record.find("levels");
        // An element without a level list is still kept, with no levels.
        if (levels != record.end() && levels->is_array()) {
            for (const nlohmann::json& level : *levels) {
                if (!level.is_object()) {
                    continue;
                }
                VOFinishedAchievementLevel done;
                // The number 2 and the text "2" both become "2"; any other kind leaves the id
                // empty, and the entry is still added.
                const auto index = level.find("level");
                if (index != level.end() && index->is_string()) {
                    done.Id = index->get<std::string>();
                } else if (index != level.end() && index->is_number_integer()) {
                    done.Id = std::to_string(index->get<std::int64_t>());
                }
                if (const auto time = level.find("time"); time != level.end()) {
                    // An unreadable time costs only the time; the level still counts as an entry.
                    try {
                        done.Time = kernel::DateTimeFromUnixConverter::ReadJson(*time);
                    } catch (const std::exception&) {
                        done.Time.reset();
                    }
                }
                element.Levels.push_back(std::move(done));
            }
        }
        finished.push_back(std::move(element));
    }
    return finished;
}

// Accepts the text only if all of it is a decimal number below the length. With a length of 3, "2"
// gives 2, while "3", "2a", "-1" and an empty text give nullopt.
std::optional<std::size_t> LadderIndex(const std::string& text, std::size_t ladderLength) {
    std::size_t index = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, index);
    if (text.empty() || error != std::errc() || ptr != end || index >= ladderLength) {
        return std::nullopt;
    }
    return index;
}

} // namespace mirelon::guidance
