#include "guidance/events/EventNeedXpBonuses.h"

#include "server/seams/IPremiumAccountBonuses.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::guidance {
namespace {

// An account whose experience bonuses are a table of (source, ground) to percent.
class Premium : public server::IPremiumAccountBonusManager {
public:
    std::optional<server::PremiumAccountDurationBonus>
    GetActiveDurationBonus(server::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<server::PremiumAccountXpBonus>
    GetActiveEnclosureXpBonus(server::PremiumXpBonusType type, const std::string& ground) const override {
        for (const auto& [key, percent] : bonuses) {
            if (key.first == type && key.second == ground) {
                return server::PremiumAccountXpBonus{percent};
            }
        }
        return std::nullopt;
    }
    std::vector<std::pair<std::pair<server::PremiumXpBonusType, std::string>, std::int32_t>> bonuses;
};

TEST(EventNeedXpBonusesTest, ThePremiumPercentIsTheAccountsPlayCareFoodBonusOfTheGround) {
    Premium premium;
    premium.bonuses = {{{server::PremiumXpBonusType::Zookeeper, "grass"}, 40},
                       {{server::PremiumXpBonusType::PlayCareFood, "grass"}, 20}};
    EventNeedXpBonuses bonuses({}, {}, kernel::Later<server::IPremiumAccountBonusManager>(premium));
    EXPECT_EQ(bonuses.PremiumNeedXpPercent("grass"), std::optional<std::int32_t>(20));
    EXPECT_EQ(bonuses.PremiumNeedXpPercent("water"), std::nullopt) << "another ground has none";

    const EventNeedXpBonuses withoutAccount({}, {});
    EXPECT_EQ(withoutAccount.PremiumNeedXpPercent("grass"), std::nullopt);
}

} // namespace
} // namespace mirelon::guidance
