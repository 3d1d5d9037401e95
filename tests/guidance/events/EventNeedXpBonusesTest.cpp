/*
 * The tests give a fake account a table of bonuses and read back the percent that
 * EventNeedXpBonuses finds for a ground. The answer passes through the account's enclosure lookup,
 * so it depends on the bonus type as well as the ground. An instance built without an account
 * covers the case of no premium source at all.
 */
#include "guidance/events/EventNeedXpBonuses.h"

#include "park/objects/IPremiumAccountBonuses.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::guidance {
namespace {

// An account whose experience bonuses are a table of (source, ground) to percent.
class Premium : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountXpBonus>
    GetActiveEnclosureXpBonus(park::PremiumXpBonusType type, const std::string& ground) const override {
        // The first entry whose type and ground both match wins; a ground without an entry gives
        // nullopt rather than 0.
        for (const auto& [key, percent] : bonuses) {
            if (key.first == type && key.second == ground) {
                return park::PremiumAccountXpBonus{percent};
            }
        }
        return std::nullopt;
    }
    std::vector<std::pair<std::pair<park::PremiumXpBonusType, std::string>, std::int32_t>> bonuses;
};

TEST(EventNeedXpBonusesTest, ThePremiumPercentIsTheAccountsPlayCareFoodBonusOfTheGround) {
    Premium premium;
    // Both entries share the ground, so a lookup by ground alone would return 40, the first entry,
    // instead of 20.
    premium.bonuses = {{{park::PremiumXpBonusType::Zookeeper, "grass"}, 40},
                       {{park::PremiumXpBonusType::PlayCareFood, "grass"}, 20}};
    EventNeedXpBonuses bonuses({}, {}, kernel::Later<park::IPremiumAccountBonusManager>(premium));
    EXPECT_EQ(bonuses.PremiumNeedXpPercent("grass"), std::optional<std::int32_t>(20));
    EXPECT_EQ(bonuses.PremiumNeedXpPercent("water"), std::nullopt) << "another ground has none";

    const EventNeedXpBonuses withoutAccount({}, {});
    EXPECT_EQ(withoutAccount.PremiumNeedXpPercent("grass"), std::nullopt);
}

} // namespace
} // namespace mirelon::guidance
