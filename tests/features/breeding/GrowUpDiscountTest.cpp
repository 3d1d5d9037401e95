/*
 * Checks the sale price for growing an animal up at once, using an event manager whose discount
 * the test can change. The actions object reads the discount on each call, so one instance serves
 * the cases in turn.
 */
#include "features/breeding/BreedingAnimalActions.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/VOPrice.h"

#include <gtest/gtest.h>
#include <optional>

namespace mirelon::features {
namespace {

struct Events : server::IEventManager {
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::optional<std::int32_t> InstantGrowUpDiscountPercent() const override { return percent; }
    std::optional<std::int32_t> percent;
};

TEST(GrowUpDiscountTest, TheRunningSaleLowersTheInstantGrowUpPriceNeverBelowOne) {
    Events events;
    BreedingAnimalActions actions({}, {}, {}, kernel::Later<server::IEventManager>(events));
    const server::VOPrice five(5, server::Currency::Premium);
    EXPECT_FALSE(actions.DiscountedGrowUpPrice(five).has_value()) << "no sale";
    events.percent = 40;
    const auto sale = actions.DiscountedGrowUpPrice(five);
    ASSERT_TRUE(sale.has_value());
    // The percentage is the share still to be paid: 40 percent of 5 is 2.
    EXPECT_EQ(sale->Price(), 2u);
    EXPECT_EQ(sale->Currency(), server::Currency::Premium);
    // Zero percent is still a running sale; its price of 0 is raised to 1.
    events.percent = 0;
    EXPECT_EQ(actions.DiscountedGrowUpPrice(five)->Price(), 1u);
}

} // namespace
} // namespace mirelon::features
