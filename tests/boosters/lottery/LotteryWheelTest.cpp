/*
 * Checks the wheel's rules without a window: what the parts show, how the marker travels and when
 * a prize is paid. Filling puts the drawn reward on the wheel, so that a spin has a part to stop
 * on. Only the prize test needs services, a wallet provided through the locator.
 */
#include "boosters/lottery/LotteryWheel.h"

#include "boosters/lottery/LotteryWindow.h"
#include "kernel/services/MessageBus.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "tasks/actions/GrantActions.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace mirelon::boosters {
namespace {

std::shared_ptr<server::IVisualizableAction> Coins(std::int32_t amount) {
    return std::make_shared<tasks::GrantBalanceAction>(server::Currency::Default, amount);
}

TEST(LotteryWheelTest, TheMarkerStopsOnTheFirstMatchAfterThirtySixMoreStepsSlowingDownAtTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::size_t> matching;
        std::size_t chosen;
        std::size_t stepsBefore; // steps before the marker meets it, counting from part 11
    };
    // The marker starts on part 11 and counts down: 11 to 4 takes 7 steps, and 9 is met after 2
    // steps, before part 2. Step 0 is the start itself.
    for (const Case& c : {Case{"on the starting part", {11}, 11, 0}, Case{"on part 4", {4}, 4, 7},
                          Case{"twice on the wheel: the first met", {2, 9}, 9, 2}}) {
        SCOPED_TRACE(c.name);
        std::vector<bool> matches(LotteryWheelParts, false);
        for (std::size_t part : c.matching) {
            matches[part] = true;
        }
        const LotterySpinPlan plan = PlanLotterySpin(matches);
        ASSERT_EQ(plan.Chosen, c.chosen);
        // The steps before the match, the match, then three full turns of 12: for part 4 that is 7
        // + 1 + 36 = 44.
        ASSERT_EQ(plan.Steps.size(), c.stepsBefore + 37);
        EXPECT_EQ(plan.Steps[c.stepsBefore].Part, c.chosen) << "the match";
        EXPECT_EQ(plan.Steps.back().Part, c.chosen) << "36 steps on, the same part";
        for (std::size_t i = 1; i < plan.Steps.size(); ++i) {
            // Adding 11 modulo 12 goes back by one without passing below 0.
            EXPECT_EQ(plan.Steps[i].Part, (plan.Steps[i - 1].Part + 11) % 12)
                << "backwards, after 0 comes 11";
        }
        const std::size_t slowFrom = plan.Steps.size() - 12;
        for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
            // The last 12 waits grow by 0.05 each, from 0.05 up to 0.6 seconds.
            const float expected = i < slowFrom ? 0.05f : 0.05f * static_cast<float>(i - slowFrom + 1);
            EXPECT_FLOAT_EQ(plan.Steps[i].WaitSeconds, expected) << "step " << i;
        }
    }
}

TEST(LotteryWheelTest, TheDrawnRewardIsAlwaysOnTheWheelAndAShortPoolLeavesPartsEmpty) {
    // Picks index 0 each time, which makes the filling repeatable.
    const auto first = [](std::size_t) { return std::size_t{0}; };
    std::vector<std::shared_ptr<server::IVisualizableAction>> rewards;
    for (int i = 1; i <= 14; ++i) {
        rewards.push_back(Coins(i * 100));
    }
    rewards.push_back(Coins(300)); // a second template reward like the drawn one
    const auto drawn = Coins(300);
    auto wheel = FillLotteryWheel(rewards, drawn, first);
    ASSERT_EQ(wheel.size(), LotteryWheelParts);
    // Shared pointers compare by address, so this counts the drawn object itself, not rewards of
    // equal amount.
    EXPECT_EQ(std::count(wheel.begin(), wheel.end(), drawn), 2)
        << "both matches show the drawn reward itself";

    const auto stranger = Coins(7);
    wheel = FillLotteryWheel(rewards, stranger, first);
    EXPECT_EQ(std::count(wheel.begin(), wheel.end(), stranger), 1)
        << "placed although no template reward matches";

    wheel = FillLotteryWheel({Coins(100), Coins(200)}, drawn, first);
    EXPECT_EQ(wheel.size(), 3u) << "the pool ran dry";
}

TEST(LotteryWheelTest, ACurrencyPrizeIsCreditedOnceWhicheverWayTheWindowEnds) {
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    wallet.Initialize();
    wallet.OnUserDataReceived(server::Balance(1000, 0, 0, 0, 0, 0));
    locator.Provide<server::IBalanceProvider>(&wallet);

    // Execute() and Credit() are separate steps. Collecting and closing may both call Credit(), so
    // it pays only the first time: 1000 + 500 = 1500.
    LotteryPrize prize(Coins(500));
    prize.Execute();
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000) << "executing shows the prize only";
    prize.Credit(); // collected
    prize.Credit(); // the window closes afterwards
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1500);
    EXPECT_TRUE(prize.Credited());
}

} // namespace
} // namespace mirelon::boosters
