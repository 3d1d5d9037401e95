#pragma once

#include <cstdint>
#include <string>

namespace mirelon::tasks {

// What the achievement conditions ask of the achievement manager, which lives in the guidance
// layer above.
class IAchievementProgress {
public:
    virtual ~IAchievementProgress() = default;
    // Whether the achievement templates have arrived; before that the player record counts.
    virtual bool AchievementsLoaded() const = 0;
    // The finished levels of that achievement: those of the player record and those finished
    // since it arrived.
    virtual std::int32_t FinishedLevelCount(const std::string& achievementId) const = 0;
    // The type image of the first open level whose id contains the text; empty for none.
    virtual std::string OpenLevelTypeImage(const std::string& achievementIdPart) const = 0;
};

} // namespace mirelon::tasks
