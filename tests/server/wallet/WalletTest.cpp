#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/Reader.h"
#include "server/account/IStatistics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentSuccessMessage.h"
#include "server/wallet/VOProductPrice.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

class FakeStatistics : public IStatistics {
public:
    float GetStatValue(const std::string& n) const override { return stats.contains(n) ? stats.at(n) : 0; }
    void IncrementStat(const std::string& n, float a) override { stats[n] += a; }
    void ResetStat(const std::string& n) override { stats[n] = 0; }
    void SetStat(const std::string& n, float a) override { stats[n] = a; }
    void GetStatisticFieldFromServer(const std::string&) override {}
    const std::map<std::string, float>& Stats() const override { return stats; }
    std::map<std::string, float> stats;
};

class FakeStore : public IStorePaymentManager {
public:
    bool PaymentModuleInitialized() const override { return true; }
    void OpenPaymentWindow() override { ++opened; }
    void OpenPaymentWindow(const kernel::Navigate& n) override { navigations.push_back(n.WindowType); }
    std::vector<std::string> navigations;
    int opened = 0;
};

// A paid command with an effect and a key of its own.
class BuyThingCommand : public BasePaymentRequest<BuyThingCommand> {
public:
    using BasePaymentRequest::BasePaymentRequest;
    std::string CommandName() const override { return "buyThing"; }
    int effects = 0;
    int purchases = 0;
    std::vector<PaymentFailure> failures;

protected:
    void ExecutePaidCommand() override { ++effects; }
    void AddPaidTransferData(nlohmann::json& data) override { data["thing_id"] = "t1"; }
    void OnPurchasePerformed() override { ++purchases; }
    void OnFail(PaymentFailure failure) override {
        failures.push_back(failure);
        PaymentRequestBase::OnFail(failure);
    }
};

class WalletTest : public ::testing::Test {
protected:
    WalletTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<IBatchManager>(&batches);
        locator.Provide<IBalanceProvider>(&wallet);
        locator.Provide<IStatistics>(&statistics);
        locator.Provide<IStorePaymentManager>(&store);
        locator.Provide<kernel::IGameConstants>(&constants);
        batches.Initialize();
        wallet.Initialize();
        balanceToken = bus.Subscribe<BalanceChangedMessage>(
            [this](const BalanceChangedMessage& m) { changes.push_back(m); });
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); });
    }

    void SetBalance(Balance b) {
        wallet.OnUserDataReceived(b);
        changes.clear();
    }
    // Sends the queue and answers every entry with `data`.
    void Answer(const nlohmann::json& data) {
        batches.TimedUpdate(2.0f, false);
        ASSERT_FALSE(service.sent.empty());
        nlohmann::json results = nlohmann::json::array();
        for (std::size_t i = 0; i < service.sent.back().payloads.size(); ++i) {
            results.push_back({{"action", "x"}, {"success", true}, {"data", data}});
        }
        service.ReplyJson({{"batch", results}, {"batch_id", "batch_lazy"}});
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    BatchManager batches{&bus, &service};
    FakeStatistics statistics;
    FakeStore store;
    testing::FakeGameConstants constants;
    PaymentManager wallet{nullptr, &bus, &statistics};
    std::vector<BalanceChangedMessage> changes;
    std::vector<std::string> popups;
    kernel::MessageSubscriptionToken balanceToken;
    kernel::MessageSubscriptionToken popupToken;
};

TEST(BalanceTest, KeepsAllSixCurrenciesIncludingNegativeAmounts) {
    Balance b(10, 20, -5, -1, -7, 3);
    EXPECT_EQ(b.BalanceAmber(), -5);
    EXPECT_EQ(b.BalanceFriendPoint(), -1);
    EXPECT_EQ(b.BalanceEvent(), -7);
    EXPECT_EQ(b.ToString(), "Default: 10\nPremium: 20\nAmber: -5\nFriend_point: -1\nEvent: -7\nFuel: 3\n");

    Balance read;
    platform::json::Read(nlohmann::json{{"balance_default", 9000000000LL}, {"balance_event", -3}}, read);
    EXPECT_EQ(read.BalanceDefault(), 9000000000LL);
    EXPECT_EQ(read.BalanceEvent(), -3);
    EXPECT_EQ(read.BalanceFuel(), 0);

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    EXPECT_EQ(b.GetBalance(static_cast<Currency>(9)), 0);
    EXPECT_TRUE(log.Contains("[Payment:r]No balance for currency available: 9"));
}

TEST(BalanceTest, SufficiencyOfPricesInSixtyFourBits) {
    struct Case {
        std::int64_t balance;
        std::uint32_t price;
        std::uint32_t amount;
        bool sufficient;
    };
    const std::vector<Case> cases = {
        {60, 20, 3, true},
        {59, 20, 3, false},
        {0, 0, 5, true},
        {-1, 0, 5, false},
        {8589934590LL, 4294967295u, 2, true},                                        // would wrap in 32 bits
        {std::numeric_limits<std::int64_t>::max(), 4294967295u, 4294967295u, false}, // total beyond 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        Balance b(c.balance, 0, 0, 0, 0, 0);
        EXPECT_EQ(b.IsSufficient(VOPrice(c.price, Currency::Default), c.amount), c.sufficient);
    }
}

TEST(PriceTest, CloneRoundsBonusesUpAndDiscountsDown) {
    struct Case {
        std::uint32_t price;
        float factor;
        bool bonus;
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {10, 150, true, 16}, {5, 120, true, 7}, {10, 50, false, 5}, {3, 50, false, 1}, {1, 10, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " x " + std::to_string(c.factor));
        const auto clone = VOPrice(c.price, Currency::Premium).Clone(c.factor, c.bonus);
        EXPECT_EQ(clone->Price(), c.expected);
        EXPECT_EQ(clone->Discounted(), c.factor < 100);
    }
    EXPECT_EQ(VOProductPrice(kernel::MongoId("p"), 3).Clone(50, false)->Price(), 2u);
}

TEST_F(WalletTest, UpdateBalanceAddsEachCurrencyAndPublishesOldAndNew) {
    SetBalance(Balance(5, 6, 7, 8, 9, 10));
    BalanceChange change(100, 0);
    change.UpdateBalanceChange(Currency::Amber, -8);
    wallet.UpdateBalance(change);
    EXPECT_EQ(wallet.Balance(), Balance(105, 6, -1, 8, 9, 10));
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_TRUE(changes[0].OldBalance());
    EXPECT_EQ(*changes[0].OldBalance(), Balance(5, 6, 7, 8, 9, 10));
}

TEST_F(WalletTest, PayChargesTheTotalInItsCurrencyOnly) {
    for (Currency c : AllCurrencies) {
        SCOPED_TRACE(std::string(CurrencyName(c)));
        SetBalance(Balance(100, 100, 100, 100, 100, 100));
        statistics.stats.clear();
        EXPECT_EQ(wallet.Pay(VOPrice(20, c), 3), 60);
        for (Currency other : AllCurrencies) {
            EXPECT_EQ(wallet.Balance().GetBalance(other), other == c ? 40 : 100);
        }
        EXPECT_EQ(statistics.GetStatValue("cashback_premium_count"), c == Currency::Premium ? 60.0f : 0.0f);
        EXPECT_EQ(changes.size(), 1u);
    }
}

TEST_F(WalletTest, ValidatorRegistryRefusesASecondValidatorAndUnknownTypes) {
    try {
        ProductPaymentValidator second;
        wallet.RegisterValidator(second, PriceType::Product);
        FAIL() << "expected a refusal";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Tried to register second price validator for price type: Product");
    }
    class CompositePrice : public VOPrice {
    public:
        PriceType Type() const override { return PriceType::Composite; }
    };
    EXPECT_THROW(wallet.HasSufficientBalance(CompositePrice(), 1), std::logic_error);
}

TEST_F(WalletTest, BuyOptionsBeforeArrivalAndUnknownIdsAnswerNoPrice) {
    testing::LogCapture log;
    EXPECT_FALSE(wallet.GetBuyOption("finish_upgrade_base"));
    EXPECT_TRUE(log.Contains("before the options arrived"));

    std::vector<VOBuyOption> options;
    platform::json::Read(
        nlohmann::json::array(
            {{{"_id", "finish_upgrade_base"}, {"price", {{"price", 5}, {"Currency", "premium"}}}},
             {{"_id", "finish_upgrade_base"}, {"price", {{"price", 7}, {"Currency", "premium"}}}}}),
        options);
    wallet.OnBuyOptionsReceived(options);
    ASSERT_TRUE(wallet.GetBuyOption("finish_upgrade_base"));
    EXPECT_EQ(*wallet.GetBuyOption("finish_upgrade_base"), VOPrice(7, Currency::Premium));
    EXPECT_FALSE(wallet.GetBuyOption("nope"));
    EXPECT_TRUE(log.Contains("[Payment:r]Unknown BuyOption nope"));
}

TEST_F(WalletTest, PaidCommandThatPassesChargesFirstAndSendsPricePayed) {
    SetBalance(Balance(60, 0, 0, 0, 0, 0));
    auto command = std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(20, Currency::Default), 3);
    int successes = 0;
    auto token = bus.Subscribe<PaymentSuccessMessage>([&](const PaymentSuccessMessage& m) {
        EXPECT_EQ(m.Request(), command.get());
        EXPECT_EQ(command->purchases, 1); // after OnPurchasePerformed
        ++successes;
    });
    command->Execute();
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 0);
    EXPECT_EQ(command->effects, 1);
    batches.TimedUpdate(2.0f, false);
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads[0],
              (nlohmann::json{{"command_name", "buyThing"}, {"price_payed", 60}, {"thing_id", "t1"}}));
    service.ReplyJson({{"batch", {{{"action", "buyThing"}, {"success", true}, {"data", {{"Result", 0}}}}}},
                       {"batch_id", "batch_lazy"}});
    EXPECT_EQ(successes, 1);
}

TEST_F(WalletTest, PaidCommandWithTooLittleMoneyQueuesNothing) {
    struct Case {
        Currency currency;
        PaymentFailure failure;
        std::size_t popups;
        int storeOpened;
    };
    const std::vector<Case> cases = {
        {Currency::Default, PaymentFailure::Balance, 1, 0},
        {Currency::Premium, PaymentFailure::BalancePremium, 0, 1},
        {Currency::Amber, PaymentFailure::BalancePremium, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CurrencyName(c.currency)));
        popups.clear();
        store.opened = 0;
        SetBalance(Balance(59, 59, 59, 59, 59, 59));
        auto command = std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(20, c.currency), 3);
        command->Execute();
        EXPECT_EQ(command->failures, std::vector<PaymentFailure>{c.failure});
        EXPECT_EQ(command->effects, 0);
        EXPECT_EQ(wallet.Balance(), Balance(59, 59, 59, 59, 59, 59));
        EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
        EXPECT_EQ(popups.size(), c.popups);
        EXPECT_EQ(store.opened, c.storeOpened);
    }
    auto unpriced = std::make_shared<BuyThingCommand>(nullptr, 1);
    unpriced->Execute();
    EXPECT_EQ(unpriced->failures, std::vector<PaymentFailure>{PaymentFailure::NoPriceSelected});
}

TEST_F(WalletTest, ServerFaultRunsTheFailurePathAndPublishesNoSuccess) {
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    SetBalance(Balance(100, 0, 0, 0, 0, 0));
    int successes = 0;
    auto token = bus.Subscribe<PaymentSuccessMessage>([&](const auto&) { ++successes; });
    auto command = std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(10, Currency::Default), 1);
    command->Execute();
    Answer({{"Result", 1}, {"error_reason", 1}});
    EXPECT_TRUE(log.Contains("[Payment:r]Level requirements not met!"));
    EXPECT_EQ(command->purchases, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 90); // not given back
    ASSERT_TRUE(command->Response());
    EXPECT_EQ(command->Response()->Result(), PaymentResultIdent::Fault);
}

TEST_F(WalletTest, ExchangeGainsFirstThenPaysAndSendsTheAmount) {
    SetBalance(Balance(0, 10, 0, 0, 0, 0));
    auto command = std::make_shared<ExchangeDiamondsCommand>(10);
    command->Execute();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].NewBalance(), Balance(1000, 10, 0, 0, 0, 0));
    EXPECT_EQ(changes[1].NewBalance(), Balance(1000, 0, 0, 0, 0, 0));
    EXPECT_EQ(statistics.GetStatValue("cashback_premium_count"), 10.0f);
    batches.TimedUpdate(2.0f, false);
    EXPECT_EQ(
        service.sent.at(0).payloads[0],
        (nlohmann::json{{"command_name", "exchangeDiamonds"}, {"diamond_amount", 10}, {"price_payed", 10}}));

    constants.factor = 2.5f;
    EXPECT_EQ(ExchangeDiamondsCommand(3).GainPrice().Price(), 7u);
}

TEST_F(WalletTest, ExchangeRefusesZeroAndMoreThanThePremiumBalance) {
    for (std::uint32_t amount : {0u, 11u}) {
        SCOPED_TRACE(amount);
        SetBalance(Balance(0, 10, 0, 0, 0, 0));
        store.opened = 0;
        std::make_shared<ExchangeDiamondsCommand>(amount)->Execute();
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
        EXPECT_EQ(store.opened, amount == 0 ? 0 : 1);
    }
}

TEST_F(WalletTest, CommandEffectStaysOnFailureAndASecondExecuteIsRefused) {
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    SetBalance(Balance(0, 10, 0, 0, 0, 0));
    auto command = std::make_shared<ExchangeDiamondsCommand>(10);
    command->Execute();
    batches.TimedUpdate(2.0f, false);
    service.ReplyJson({{"batch", {{{"action", "exchangeDiamonds"}, {"success", false}, {"data", "nope"}}}},
                       {"batch_id", "batch_lazy"}});
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000);
    EXPECT_TRUE(log.Contains("Command 'exchangeDiamonds' failed\nnope"));
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
    EXPECT_EQ(gameLog.errorPopups.size(), 1u) << "a failed command opens the error popup";
    EXPECT_THROW(command->Execute(), std::logic_error);
}

} // namespace
} // namespace mirelon::server
