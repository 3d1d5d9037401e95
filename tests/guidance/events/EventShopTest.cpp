/*
 * The first tests cover the event shop's plain calculations: how far a reward's price is filled,
 * whether a click may buy it, and how cashback stands between two steps. The last one runs a whole
 * purchase against a real batch manager, with a fake wallet and fake grant actions. Its services
 * are put into the locator before the request executes, and the test then compares the changed
 * balances with the one command left in the batch.
 */
#include "guidance/events/EventShop.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatch.h"
#include "server/seams/IAction.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::guidance {
namespace {

TEST(EventShopTest, RewardCellFillsFollowTheBalanceAndAFreeRewardIsFull) {
    // The two fills differ between the ends: at 787 of 1000 the button stands at 0.787 while the
    // icon is already full. A balance above the price is capped at 1, as 300 of 100 shows, and a
    // price of 0 gives 1 instead of a division by zero.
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

    // The counter is found by the reward's id and changed through the returned pointer below, so
    // the list is passed as mutable. With 2 bought of 3 a click purchases; at 3 the limit is
    // reached.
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

    // An id outside the list and a null list both give no counter. A click then does nothing,
    // which is a different outcome from LimitReached.
    EXPECT_EQ(RewardCounter(&counters, kernel::MongoId("5f00000000000000000000ff")), nullptr);
    EXPECT_EQ(RewardCounter(nullptr, reward.Id), nullptr);
    EXPECT_EQ(DecideRewardClick(nullptr, reward), RewardClick::Nothing);
    EXPECT_EQ(BuyLimitText(0, 3), "0/3") << "a reward without a counter draws as bought 0";
}

CashbackEvent Ladder() {
    CashbackEvent event;
    event.Id = "cashback";
    // The steps are out of order here, while the computed ladder has to run from 500 down to 0.
    event.CashbackThresholds = {{100, 10}, {0, 5}, {500, 15}};
    return event;
}

TEST(EventShopTest, CashbackProgressStandsBetweenTheStepsAndFillsAtTheTop) {
    const CashbackEvent event = Ladder();
    // The second argument is the step reached, as threshold and percent. The gain is 10 percent of
    // 260, which is 26, and the next step is 500 - 260 = 240 away. The fill of 0.574 is not the
    // plain share (260 - 100) / (500 - 100) = 0.4.
    const auto at260 = ComputeCashbackProgress(event, {100, 10}, 260);
    ASSERT_TRUE(at260.has_value());
    EXPECT_EQ(at260->Gain, 26);
    EXPECT_EQ(at260->NextPercent, 15);
    EXPECT_EQ(at260->NextRemaining, 240);
    EXPECT_NEAR(at260->Fill, 0.574f, 5e-4);
    ASSERT_EQ(at260->Ladder.size(), 3u);
    EXPECT_EQ(at260->Ladder[0].Threshold, 500);
    EXPECT_EQ(at260->Ladder[2].Threshold, 0);

    // 500 is the highest step, so there is no next percent and the bar is full; the gain is 15
    // percent of 600.
    const auto at600 = ComputeCashbackProgress(event, {500, 15}, 600);
    ASSERT_TRUE(at600.has_value());
    EXPECT_EQ(at600->Gain, 90);
    EXPECT_FLOAT_EQ(at600->Fill, 1.0f);
    EXPECT_FALSE(at600->NextPercent.has_value());

    const auto at0 = ComputeCashbackProgress(event, {0, 5}, 0);
    ASSERT_TRUE(at0.has_value());
    EXPECT_EQ(at0->Gain, 0);
    EXPECT_NEAR(at0->Fill, 0.042f, 1e-6);

    // The ladder has a step of 10 percent but no threshold of 200, so matching the percent alone
    // is not enough.
    EXPECT_FALSE(ComputeCashbackProgress(event, {200, 10}, 260).has_value()) << "not a step of the event";

    CashbackEvent twin;
    // The span between these two steps is 100 - 100 = 0. The fill only has to be finite; no
    // particular value is asked for.
    twin.CashbackThresholds = {{100, 10}, {100, 12}};
    const auto same = ComputeCashbackProgress(twin, {100, 10}, 100);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(std::isfinite(same->Fill)) << "two steps of one threshold do not divide by zero";
}

// Grants event currency and records the global parameters it was given.
class EventCurrencyGrant : public server::IAction {
public:
    // The balance is held by reference and must outlive the action; both grants of the purchase
    // test add to the same variable.
    explicit EventCurrencyGrant(std::int64_t& balance) : _balance(balance) {}
    server::ActionType Type() const override { return server::ActionType::GrantBalance; }
    void Execute(server::GlobalActionParams& params) override {
        // The size is recorded before the entry is added, so it shows what the caller passed in.
        // Parameters shared between the actions would give 1 for the second.
        paramsSeen.push_back(params.size());
        params[server::GlobalActionParam{}] = 1; // a later action must not see this
        _balance += 50;
    }
    nlohmann::json GetParams() const override { return {{"granted", 50}}; }
    std::vector<std::size_t> paramsSeen;

private:
    std::int64_t& _balance;
};

class PremiumWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // Funds are judged by premium alone, and Pay subtracts without checking again, so this has to
    // be asked first. The balance member plays no part in either.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return premium >= price.Price() * amount ? server::PaymentFailure::None
                                                 : server::PaymentFailure::BalancePremium;
    }
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        premium -= price.Price() * amount;
        return price.Price() * amount;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance{0, 0, 0, 0, 0, 0};
    std::int64_t premium = 25;
};

TEST(EventShopTest, AShopItemRaisesTheEventBalanceWhenItsRequestExecutesAndSendsItsActionParams) {
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    PremiumWallet wallet;
    locator.Provide<kernel::IMessageBus>(&bus);
    locator.Provide<server::IBatchManager>(&batches);
    locator.Provide<server::IBalanceProvider>(&wallet);
    batches.Initialize();

    DecoEvent event;
    event.Id = "lantern_festival";
    VOEventShopItem item;
    item.Id = kernel::MongoId("5f00000000000000000000b1");
    item.BasePrice = server::VOPrice(10, server::Currency::Premium);
    std::int64_t eventBalance = 4;
    auto first = std::make_shared<EventCurrencyGrant>(eventBalance);
    auto second = std::make_shared<EventCurrencyGrant>(eventBalance);

    // Each grant adds 50, so the event balance goes from 4 to 104, while the price of 10 takes
    // premium from 25 to 15.
    auto request = std::make_shared<BuyEventShopItemRequest>(
        event, item, std::vector<std::shared_ptr<server::IAction>>{first, second});
    ASSERT_TRUE(request->Execute().Ok());
    EXPECT_EQ(eventBalance, 104) << "credited before the server answers";
    EXPECT_EQ(wallet.premium, 15);
    EXPECT_EQ(first->paramsSeen, std::vector<std::size_t>{0});
    EXPECT_EQ(second->paramsSeen, std::vector<std::size_t>{0}) << "each action gets fresh parameters";
    const auto queued = batches.LazyBatch().TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    const nlohmann::json& sent = *queued[0].Data;
    EXPECT_EQ(sent["command_name"], "buyEventShopItem");
    EXPECT_EQ(sent["id"], "5f00000000000000000000b1");
    EXPECT_EQ(sent["template_id"], "lantern_festival");
    EXPECT_EQ(sent["price_payed"], 10);
    EXPECT_EQ(sent["action_params"], nlohmann::json::array({{{"granted", 50}}, {{"granted", 50}}}));

    // The wallet still holds 15 against a price of 10, so the refusal comes from the null action
    // and not from the funds.
    auto broken = std::make_shared<BuyEventShopItemRequest>(
        event, item, std::vector<std::shared_ptr<server::IAction>>{nullptr});
    EXPECT_FALSE(broken->Execute().Ok());
    EXPECT_EQ(wallet.premium, 15) << "an unreadable action refuses before paying";
}

} // namespace
} // namespace mirelon::guidance
