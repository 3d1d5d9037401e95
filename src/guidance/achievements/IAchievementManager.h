#pragma once

#include "guidance/achievements/AchievementRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::guidance {

// The achievements as the views, the popup and the finish command reach them.
class IAchievementManager {
public:
    virtual ~IAchievementManager() = default;

    // The templates times the fixed ladder length, whatever the real ladders hold.
    virtual std::int32_t AchievementCount() const = 0;
    virtual bool GooglePlayAuthenticated() const = 0;
    virtual const std::vector<std::shared_ptr<VOAchievement>>& AchievementTemplates() const = 0;
    virtual const std::vector<AchievementLevelPtr>& CurrentAchievementLevels() const = 0;
    // From the player record first, then in the order they were finished in this run.
    virtual const std::vector<AchievementLevelPtr>& FinishedAchievementLevels() const = 0;
    // Asks the server for the templates again.
    virtual void GetAllAchievementTemplates() = 0;
    virtual void ShowAchievementNotification(const AchievementLevelPtr& level) = 0;
    // "achievement_rank_" and the level number.
    virtual std::string GetAchievementLevelImage(const VOAchievementLevel& level) const = 0;
    // "Materials/RewardParticlesRank" and (level number + 1) mod 3.
    virtual std::string GetAchievementLevelMaterial(const VOAchievementLevel& level) const = 0;
    // The icon of the first condition when it is shown in task rows; empty otherwise.
    virtual std::string GetAchievementTypeImage(const VOAchievementLevel& level) const = 0;
    virtual std::string GetAchievementType(const VOAchievementLevel& level) const = 0;
    virtual std::int32_t GetAchievementLevel(const VOAchievementLevel& level) const = 0;
    virtual void GooglePlayAuthenticate() = 0;
    virtual void OpenGooglePlayAchievementUi() = 0;
    // Empty when no template matches or it has none.
    virtual std::string GetGoogleAchievementId(const VOAchievementLevel& level) const = 0;
    virtual void ProgressGoogleAchievement(const std::string& googleId, double progress) = 0;
};

} // namespace mirelon::guidance
