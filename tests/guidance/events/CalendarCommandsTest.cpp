/*
 * Runs the two calendar commands, the free redeeming of a door and the purchase of a missed one,
 * against a fake user, wallet and batch service. A command is checked by its four effects: the
 * user's list of opened days, the premium left, the runs of the reward and the JSON queued for the
 * server. The commands are not given these services, so the fixture registers them in the locator
 * before a command is executed. A refused command must leave its effects undone.
 */
#include "guidance/events/CalendarCommands.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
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

using json = nlohmann::json;

// Counts its runs and records the global parameters it was given.
class DoorReward : public server::IAction {
public:
    server::ActionType Type() const override { return server::ActionType::GrantBalance; }
    // The size is recorded before the entry is added. A command that starts with fresh parameters
    // therefore records 0, while one that passed on a map from an earlier run would record 1.
    void Execute(server::GlobalActionParams& params) override {
        paramsSeen.push_back(params.size());
        params[server::GlobalActionParam{}] = 1;
    }
    json GetParams() const override { return {{"door", "opened"}}; }
    std::vector<std::size_t> paramsSeen;
};

class PremiumWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // With 20 premium a price of 15 passes; with the 5 left after that purchase it is refused as
    // BalancePremium.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return premium >= price.Price() * amount ? server::PaymentFailure::None
                                                 : server::PaymentFailure::BalancePremium;
    }
    // Subtracts without asking whether the money is there, so HasSufficientBalance has to be
    // consulted first. Only premium moves; the Balance object stays at its zeros.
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
    std::int64_t premium = 20;
};

// The members are declared in the order they depend on each other: batches is built from bus and
// service and so comes after them. The constructor body runs once they all exist.
class CalendarCommandsTest : public ::testing::Test {
protected:
    CalendarCommandsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IUserManager>(&users);
        batches.Initialize();
    }
    // Returns what was queued since the last call, because TakeQueued empties the queue. Call it
    // once per step and keep the result if several fields are to be checked.
    json Queued() {
        json sent = json::array();
        for (const auto& entry : batches.LazyBatch().TakeQueued()) {
            sent.push_back(*entry.Data);
        }
        return sent;
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    PremiumWallet wallet;
    mirelon::testing::FakeUserManager users{json{{"event_calendar_days", {1}}}};
};

TEST_F(CalendarCommandsTest, TodaysDoorJoinsTheOpenedDaysOnceAndSendsItsReward) {
    auto reward = std::make_shared<DoorReward>();
    ASSERT_TRUE(std::make_shared<RedeemCalendarEventReward>(reward, "advent", 3)->Execute().Ok());
    EXPECT_EQ(users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(reward->paramsSeen, std::vector<std::size_t>{0});
    EXPECT_EQ(Queued(),
              json::parse(R"([{"command_name":"redeemCalendarEventReward","event_id":"advent","day":3,
                                         "action_params":[{"door":"opened"}]}])"));

    // Day 1 is in the list from the start. Redeeming it again still succeeds and leaves the list
    // as it was.
    ASSERT_TRUE(std::make_shared<RedeemCalendarEventReward>(reward, "advent", 1)->Execute().Ok());
    EXPECT_EQ(users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 3})) << "a day is listed once";

    // A missing reward and day 0 are both refused, since doors are numbered from 1, and neither
    // touches the list.
    EXPECT_FALSE(std::make_shared<RedeemCalendarEventReward>(nullptr, "advent", 4)->Execute().Ok());
    EXPECT_FALSE(std::make_shared<RedeemCalendarEventReward>(reward, "advent", 0)->Execute().Ok());
    EXPECT_EQ(users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 3}));

    // Providing the interface a second time replaces the fixture's user, so the next command works
    // on one whose data has no event_calendar_days at all.
    mirelon::testing::FakeUserManager fresh{json::object()};
    locator.Provide<server::IUserManager>(&fresh);
    ASSERT_TRUE(std::make_shared<RedeemCalendarEventReward>(reward, "advent", 2)->Execute().Ok());
    EXPECT_EQ(fresh.User()->EventCalendarDays(), (std::vector<std::int32_t>{2}))
        << "the list is made when absent";
}

TEST_F(CalendarCommandsTest, AMissedDoorIsPaidBeforeItOpensAndNotOpenedWithoutTheMoney) {
    auto reward = std::make_shared<DoorReward>();
    const server::VOPrice price(15, server::Currency::Premium);
    ASSERT_TRUE(std::make_shared<BuyCalendarEventReward>(reward, "advent", 2, price, 1)->Execute().Ok());
    EXPECT_EQ(wallet.premium, 5);
    EXPECT_EQ(users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 2}));
    const json sent = Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "buyCalendarEventReward");
    EXPECT_EQ(sent[0]["price_payed"], 15);
    EXPECT_EQ(sent[0]["day"], 2);
    EXPECT_EQ(sent[0]["action_params"], json::array({{{"door", "opened"}}}));

    // The purchase of door 4 needs 15 and finds 5. The count of 1 below is the earlier purchase's
    // run, so the refused command neither ran the reward nor queued anything.
    EXPECT_FALSE(std::make_shared<BuyCalendarEventReward>(reward, "advent", 4, price, 1)->Execute().Ok());
    EXPECT_EQ(wallet.premium, 5);
    EXPECT_EQ(users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 2})) << "5 does not pay 15";
    EXPECT_EQ(reward->paramsSeen.size(), 1u);
    EXPECT_TRUE(Queued().empty());
}

} // namespace
} // namespace mirelon::guidance
