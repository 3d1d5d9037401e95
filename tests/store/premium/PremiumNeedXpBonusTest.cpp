/*
 * Runs a premium bonus manager over hand-built JSON templates and user records, and reads the XP
 * bonus back through the const interface the park side uses. Each case gets its own fake user,
 * manager and templates, so only the bus and the silver record are shared between passes. The
 * answer is compared as an optional percentage, so a missing bonus and a wrong number fail at the
 * same expectation.
 */
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "server/account/AccountFakes.h"
#include "server/seams/IUnlockManager.h"
#include "store/premium/PremiumAccountBonusManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::store {
namespace {

using nlohmann::json;

json NeedLine(const char* id, const char* habitat, int percent) {
    return {{"_id", id},
            {"definitions",
             {{{"level", 1},
               {"bonus",
                {{"type", "PremiumAccountXpBonus"},
                 {"source", "PlayCareFood"},
                 {"xp_percent", percent},
                 {"enclosure_type", habitat}}}}}}};
}

// The zookeeper's stored-XP collection asks for the need bonus of one ground through the server
// seam: each ground finds its own line, another ground none, and an account without a tier none.
TEST(PremiumNeedXpBonusTest, TheNeedBonusIsTheOneOfTheAskedGround) {
    kernel::MessageBus bus;
    struct Case {
        const char* name;
        json record;
        const char* ground;
        std::optional<std::int32_t> percent;
    };
    // The bonus lines define level 1 only while this account is at level 2, and they are still
    // expected to apply.
    const json silver{{"current_tier", "pma_tier_silver"}, {"current_level", 2}};
    const Case cases[] = {
        {"grass", silver, "grass", 10},
        {"sand", silver, "sand", 20},
        {"a ground without a line", silver, "ice", std::nullopt},
        {"no tier", {{"current_level", 2}}, "grass", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeUserManager users(json{{"premium_account", c.record}});
        PremiumAccountBonusManager manager(&bus, kernel::Later<server::IUserManager>(users),
                                           kernel::Later<server::IUnlockManager>(),
                                           kernel::Later<kernel::ILoca>());
        manager.InitializeTemplates(
            {{"bonus_templates", {NeedLine("need_grass", "grass", 10), NeedLine("need_sand", "sand", 20)}},
             {"tier_templates", {{{"_id", "pma_tier_silver"}, {"min_level", 0}}}},
             {"level_templates", {{{"level", 1}}, {{"level", 20}}}}});
        const park::IPremiumAccountBonusManager& seam = manager;
        const auto bonus = seam.GetActiveEnclosureXpBonus(park::PremiumXpBonusType::PlayCareFood, c.ground);
        // Wrapping the percentage keeps both branches optional: "ice" compares empty with empty
        // and never dereferences a missing bonus.
        EXPECT_EQ(bonus ? std::optional(bonus->XpPercent) : std::nullopt, c.percent);
        // Both lines name PlayCareFood as their source, so a matching ground alone must not be
        // enough.
        EXPECT_FALSE(seam.GetActiveEnclosureXpBonus(park::PremiumXpBonusType::Zookeeper, c.ground));
    }
}

} // namespace
} // namespace mirelon::store
