#include "guidance/events/EventShop.h"

#include "server/seams/IAction.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::guidance {
namespace {

TEST(EventShopTest, RewardCellFillsFollowTheBalanceAndAFreeRewardIsFull) {
    struct Case {
        std::int64_t balance;
        std::uint32_t price;
        float button, icon;
    };
    for (const Case& c : {Case{50, 100, 0.5f, 0.507f}, Case{0, 100, 0.0f, 0.0f}, Case{300, 100, 1.0f, 1.0f},
                          Case{0, 0, 1.0f, 1.0f}, Case{787, 1000, 0.787f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.balance) + " of " + std::to_string(c.price));
        const EventRewardFills fills = RewardFills(c.balance, c.price);
        EXPECT_NEAR(fills.Button, c.button, 5e-4);
        EXPECT_NEAR(fills.Icon, c.icon, 5e-4);
    }
}

TEST(EventShopTest, ARewardIsOfferedBelowItsLimitAndWithoutACounterNotAtAll) {
    VOEventRewardTemplate reward;
    reward.Id = kernel::MongoId("5f00000000000000000000a1");
    reward.BuyLimit = 3;
    std::vector<server::VOEventReward> counters{{"5f00000000000000000000a1", 2}};

    server::VOEventReward* counter = RewardCounter(&counters, reward.Id);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(BuyLimitText(counter->BuyAmount, reward.BuyLimit), "2/3");
    EXPECT_EQ(DecideRewardClick(counter, reward), RewardClick::Purchase);
    counter->BuyAmount = 3; // the purchase raises the local count
    EXPECT_EQ(BuyLimitText(counter->BuyAmount, reward.BuyLimit), "3/3");
    EXPECT_EQ(DecideRewardClick(counter, reward), RewardClick::LimitReached);

    reward.BuyLimit = 0;
    counter->BuyAmount = 0;
    EXPECT_EQ(DecideRewardClick(counter, reward), RewardClick::LimitReached) << "a limit of 0 sells nothing";

    EXPECT_EQ(RewardCounter(&counters, kernel::MongoId("5f00000000000000000000ff")), nullptr);
    EXPECT_EQ(RewardCounter(nullptr, reward.Id), nullptr);
    EXPECT_EQ(DecideRewardClick(nullptr, reward), RewardClick::Nothing);
    EXPECT_EQ(BuyLimitText(0, 3), "0/3") << "a reward without a counter draws as bought 0";
}

CashbackEvent Ladder() {
    CashbackEvent event;
    event.Id = "cashback";
    event.CashbackThresholds = {{100, 10}, {0, 5}, {500, 15}};
    return event;
}

TEST(EventShopTest, CashbackProgressStandsBetweenTheStepsAndFillsAtTheTop) {
    const CashbackEvent event = Ladder();
    const auto at260 = ComputeCashbackProgress(event, {100, 10}, 260);
    ASSERT_TRUE(at260.has_value());
    EXPECT_EQ(at260->Gain, 26);
    EXPECT_EQ(at260->NextPercent, 15);
    EXPECT_EQ(at260->NextRemaining, 240);
    EXPECT_NEAR(at260->Fill, 0.574f, 5e-4);
    ASSERT_EQ(at260->Ladder.size(), 3u);
    EXPECT_EQ(at260->Ladder[0].Threshold, 500);
    EXPECT_EQ(at260->Ladder[2].Threshold, 0);

    const auto at600 = ComputeCashbackProgress(event, {500, 15}, 600);
    ASSERT_TRUE(at600.has_value());
    EXPECT_EQ(at600->Gain, 90);
    EXPECT_FLOAT_EQ(at600->Fill, 1.0f);
    EXPECT_FALSE(at600->NextPercent.has_value());

    const auto at0 = ComputeCashbackProgress(event, {0, 5}, 0);
    ASSERT_TRUE(at0.has_value());
    EXPECT_EQ(at0->Gain, 0);
    EXPECT_NEAR(at0->Fill, 0.042f, 1e-6);

    EXPECT_FALSE(ComputeCashbackProgress(event, {200, 10}, 260).has_value()) << "not a step of the event";

    CashbackEvent twin;
    twin.CashbackThresholds = {{100, 10}, {100, 12}};
    const auto same = ComputeCashbackProgress(twin, {100, 10}, 100);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(std::isfinite(same->Fill)) << "two steps of one threshold do not divide by zero";
}

} // namespace
} // namespace mirelon::guidance
