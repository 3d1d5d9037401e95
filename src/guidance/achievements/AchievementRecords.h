#pragma once

#include "kernel/values/DateUtils.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::tasks {
class VOAction;
class VOCondition;
} // namespace mirelon::tasks

namespace mirelon::guidance {

using AchievementConditions = std::vector<std::unique_ptr<tasks::VOCondition>>;
using AchievementActions = std::vector<std::unique_ptr<tasks::VOAction>>;

// One rung of an achievement's ladder. Copies made for the open and finished lists share the
// template's conditions and actions, so the conditions keep their counts while the templates live.
struct VOAchievementLevel {
    VOAchievementLevel();
    ~VOAchievementLevel();

    std::string Id;
    std::shared_ptr<AchievementConditions> Conditions;
    std::shared_ptr<AchievementActions> Actions;
    // None while the level is open.
    std::optional<kernel::UtcTime> FinishedTime;
    // The manager's listeners on the conditions while the level is registered.
    std::vector<platform::Subscription> ConditionSubscriptions;

    // The condition that decides the level; null when the list starts with an unknown type.
    tasks::VOCondition* FirstCondition() const;
    std::shared_ptr<VOAchievementLevel> Copy(std::optional<kernel::UtcTime> finishedTime) const;
};

using AchievementLevelPtr = std::shared_ptr<VOAchievementLevel>;

struct VOAchievement {
    std::string Id;
    std::string GoogleId;
    bool GoogleOnly = false;
    // Lowest first; the position is the level's index.
    std::vector<AchievementLevelPtr> AchievementLevels;
};

// A level id is the achievement's id and a nine-character suffix ending in the level's digit.
constexpr std::size_t AchievementLevelSuffixLength = 9;
// The id without its suffix: the achievement's id and the stem of the level's texts.
std::string AchievementTypeOf(const std::string& levelId);
// The suffix's last digit; -1 when the id does not end in one.
std::int32_t AchievementLevelNumberOf(const std::string& levelId);

// Reads the "getAchievements" answer. An achievement whose levels have ids without the
// achievement's id and a digit-ending suffix, or a level without a first condition, is logged
// and left out: the manager keys and finishes levels on both.
std::vector<std::shared_ptr<VOAchievement>> ReadAchievements(const nlohmann::json& answer);

// One finished level of the player record's "achievement_progress".
struct VOFinishedAchievementLevel {
    // The ladder index as decimal text.
    std::string Id;
    std::optional<kernel::UtcTime> Time;
};

struct VOFinishedAchievement {
    std::string Id;
    std::vector<VOFinishedAchievementLevel> Levels;
};

// Reads "achievement_progress"; elements without an id are logged and left out.
std::vector<VOFinishedAchievement> ReadAchievementProgress(const nlohmann::json& progress);

// The ladder index a finished-level record names; none for text that is no index of a ladder of
// that length.
std::optional<std::size_t> LadderIndex(const std::string& text, std::size_t ladderLength);

} // namespace mirelon::guidance
