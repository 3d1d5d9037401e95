/*
 * Runs the wallet and the paid commands against a real message bus, batch manager and payment
 * manager, with fakes for the network, store, statistics and game constants. A test usually sets a
 * balance, executes a command, lets the batch manager send its queue, then answers as the server
 * would. The charge is made on Execute, before the server has answered, so balance and queue can
 * be checked before any reply. Messages from the bus land in lists of the fixture, which show what
 * was published and what was not. The plain tests of balances and prices need none of this and
 * work on the values directly.
 */
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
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

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

// Keeps the statistics in a public map so that a test can read or clear them. Reading goes through
// contains and at, so asking for an unknown name gives 0 and adds no entry; checks that the map is
// still empty depend on that.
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

// Counts plain openings of the payment window apart from those with a navigation target. A
// purchase that is short of premium currency shows up in `opened`.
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
    // The order of these calls is the order of the keys in the text sent, which one test compares
    // character by character. Swapping the two lines changes that text.
    template <class V> void Visit(V& v) {
        v("thing_id", _thingId);
        v("count", _count);
    }
    int effects = 0;
    // Reaches 1 even when the server answers with a fault, so it is no sign that the purchase
    // succeeded.
    int purchases = 0;
    std::vector<PaymentFailure> failures;

protected:
    void ExecutePaidCommand() override { ++effects; }
    void OnPurchasePerformed() override { ++purchases; }
    // Notes the failure first and then hands it on, so the base class still does its own handling
    // of a refusal and the test can look at both.
    void OnFail(PaymentFailure failure) override {
        failures.push_back(failure);
        PaymentRequestBase::OnFail(failure);
    }

private:
    std::string _thingId = "t1";
    std::int32_t _count = 1;
};

// A warehouse of one product whose stack exists only when the player holds some.
class Warehouse : public testing::FakeProductManager {
public:
    class Stack : public IWarehouseProduct {
    public:
        const kernel::MongoId& Id() const override { return id; }
        std::int32_t Count() const override { return count; }
        kernel::MongoId id{"stack-1"};
        std::int32_t count = 0;
    };
    std::int32_t GetProductCount(const kernel::MongoId&) const override { return stack.count; }
    // Hands out a pointer to the member itself, so the caller sees later changes of the count.
    // With a count of 0 there is no stack and the answer is null, whatever product is asked for.
    IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId&, const std::string*, bool,
                                                       bool) override {
        return stack.count > 0 ? &stack : nullptr;
    }
    // Each call adds one entry to `removed`, so a test can tell one removal of 6 from several
    // smaller ones, and an empty list means that the warehouse was not touched.
    void RemoveWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool) override {
        removed.push_back(amount);
        stack.count -= amount;
    }
    Stack stack;
    std::vector<std::int32_t> removed;
};

class WalletTest : public ::testing::Test {
protected:
    WalletTest() {
        // The services are provided before anything is initialised or executed, because the
        // commands receive no services through their constructors.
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

    // Gives the wallet a balance the way user data does, then forgets the messages seen so far.
    // After it, `changes` holds just what the test itself causes; popups, store counts and
    // statistics are left for the test to reset.
    void SetBalance(Balance b) {
        wallet.OnUserDataReceived(b);
        changes.clear();
    }
    // Sends the queue and answers every entry with `data`.
    void Answer(const nlohmann::json& data) {
        // Two seconds are enough for the lazy batch to go out. The assertion below leaves this
        // helper alone on failure, not the calling test, which then carries on.
        batches.TimedUpdate(2.0f, false);
        ASSERT_FALSE(service.sent.empty());
        nlohmann::json results = nlohmann::json::array();
        // The reply needs one result for each payload of the latest request. "success" is true for
        // all of them, so a refusal of the payment itself has to be put into `data`, as the server
        // fault test does with "Result" 1.
        for (std::size_t i = 0; i < service.sent.back().payloads.size(); ++i) {
            results.push_back({{"action", "x"}, {"success", true}, {"data", data}});
        }
        service.ReplyJson({{"batch", results}, {"batch_id", "batch_lazy"}});
    }

    // Members are built in this order and destroyed in reverse. The bus, the service, the
    // statistics and the store must therefore stand above the managers that are given their
    // addresses or references.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    BatchManager batches{bus, &service};
    FakeStatistics statistics;
    FakeStore store;
    testing::FakeGameConstants constants;
    // The product manager is looked up through the locator when it is needed. That is why a test
    // can provide a Warehouse after the fixture has been built.
    PaymentManager wallet{nullptr,     bus,
                          &statistics, {},
                          {},          kernel::Later<IStorePaymentManager>(store),
                          {},          kernel::Later<IProductManager>(locator)};
    std::vector<BalanceChangedMessage> changes;
    std::vector<std::string> popups;
    // The tokens stand below the bus and the two lists, so they are destroyed before the objects
    // their callbacks write to.
    kernel::MessageSubscriptionToken balanceToken;
    kernel::MessageSubscriptionToken popupToken;
};

TEST(BalanceTest, KeepsAllSixCurrenciesIncludingNegativeAmounts) {
    // The amounts are given in the order default, premium, amber, friend point, event, fuel, the
    // same order in which ToString prints them.
    Balance b(10, 20, -5, -1, -7, 3);
    EXPECT_EQ(b.BalanceAmber(), -5);
    EXPECT_EQ(b.BalanceFriendPoint(), -1);
    EXPECT_EQ(b.BalanceEvent(), -7);
    EXPECT_EQ(b.ToString(), "Default: 10\nPremium: 20\nAmber: -5\nFriend_point: -1\nEvent: -7\nFuel: 3\n");

    Balance read;
    // 9000000000 does not fit in 32 bits, so this fails if the amounts are read through a narrower
    // type. Currencies that the data leaves out stay at 0.
    platform::json::Read(nlohmann::json{{"balance_default", 9000000000LL}, {"balance_event", -3}}, read);
    EXPECT_EQ(read.BalanceDefault(), 9000000000LL);
    EXPECT_EQ(read.BalanceEvent(), -3);
    EXPECT_EQ(read.BalanceFuel(), 0);

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    // 9 is none of the six currencies. The answer is a balance of 0 and a log line instead of an
    // exception.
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
    // The total is price times amount and must not exceed the balance: 20 x 3 = 60 is covered by
    // 60 but not by 59. A debt of -1 does not even cover a total of 0. 4294967295 x 2 is exactly
    // 8589934590, and 4294967295 squared is about 1.8e19, above the signed 64-bit maximum of about
    // 9.2e18.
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
    // The factor is a percentage. A bonus goes up to the next whole number even when the result is
    // whole already: 10 at 150 is 15 and becomes 16, 5 at 120 is 6 and becomes 7. A discount drops
    // the fraction, so 3 at 50 is 1.5 and becomes 1, but it stops at 1: 1 at 10 would be 0.1 and
    // stays 1.
    const std::vector<Case> cases = {
        {10, 150, true, 16}, {5, 120, true, 7}, {10, 50, false, 5}, {3, 50, false, 1}, {1, 10, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " x " + std::to_string(c.factor));
        const auto clone = VOPrice(c.price, Currency::Premium).Clone(c.factor, c.bonus);
        EXPECT_EQ(clone->Price(), c.expected);
        EXPECT_EQ(clone->Discounted(), c.factor < 100);
    }
    // A product price rounds its discount differently from a currency price: 3 at 50 is 1.5 and
    // becomes 2 here, where the table above expects 1.
    EXPECT_EQ(VOProductPrice(kernel::MongoId("p"), 3).Clone(50, false)->Price(), 2u);
}

TEST_F(WalletTest, UpdateBalanceAddsEachCurrencyAndPublishesOldAndNew) {
    SetBalance(Balance(5, 6, 7, 8, 9, 10));
    // The amounts are differences, not new balances. 100 is added to the default currency, giving
    // 105, and amber goes from 7 to -1, since a change may take a balance below zero.
    BalanceChange change(100, 0);
    change.UpdateBalanceChange(Currency::Amber, -8);
    wallet.UpdateBalance(change);
    EXPECT_EQ(wallet.Balance(), Balance(105, 6, -1, 8, 9, 10));
    // One message covers the whole change, although two currencies moved.
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_TRUE(changes[0].OldBalance());
    EXPECT_EQ(*changes[0].OldBalance(), Balance(5, 6, 7, 8, 9, 10));
}

TEST_F(WalletTest, PayChargesTheTotalInItsCurrencyOnly) {
    for (Currency c : AllCurrencies) {
        SCOPED_TRACE(std::string(CurrencyName(c)));
        SetBalance(Balance(100, 100, 100, 100, 100, 100));
        // All rounds share one fixture, so without this the premium round would leave its cashback
        // count behind for the currencies after it.
        statistics.stats.clear();
        // Pay returns the total it charged, 20 x 3 = 60, which leaves 40 of the 100. Just the
        // premium round may add to the cashback statistic.
        EXPECT_EQ(wallet.Pay(VOPrice(20, c), 3), 60);
        for (Currency other : AllCurrencies) {
            EXPECT_EQ(wallet.Balance().GetBalance(other), other == c ? 40 : 100);
        }
        EXPECT_EQ(statistics.GetStatValue("cashback_premium_count"), c == Currency::Premium ? 60.0f : 0.0f);
        EXPECT_EQ(changes.size(), 1u);
    }
}

TEST_F(WalletTest, ValidatorRegistryRefusesASecondValidatorAndUnknownTypes) {
    // The wallet already has a validator for product prices once the fixture stands. The exception
    // is caught by hand because its text is compared too, which EXPECT_THROW alone does not do.
    try {
        ProductPaymentValidator second;
        wallet.RegisterValidator(second, PriceType::Product);
        FAIL() << "expected a refusal";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Tried to register second price validator for price type: Product");
    }
    // A price whose type has no validator registered. It must be refused with an exception,
    // because a plain "not sufficient" would hide the missing registration.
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
    // The same id comes twice, with prices 5 and 7. The later entry replaces the earlier one, so 7
    // is expected below.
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
    // 20 x 3 uses up the 60 exactly, so the purchase passes at its limit and leaves 0.
    SetBalance(Balance(60, 0, 0, 0, 0, 0));
    auto command = std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(20, Currency::Default), 3);
    int successes = 0;
    auto token = bus.Subscribe<PaymentSuccessMessage>([&](const PaymentSuccessMessage& m) {
        // This runs while the reply is being handled. The message must carry the very command that
        // was executed, and it must come after the command's own hook, so that subscribers find
        // its work done.
        EXPECT_EQ(m.Request(), command.get());
        EXPECT_EQ(command->purchases, 1); // after OnPurchasePerformed
        ++successes;
    });
    command->Execute();
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 0);
    EXPECT_EQ(command->effects, 1);
    batches.TimedUpdate(2.0f, false);
    ASSERT_EQ(service.sent.size(), 1u);
    // "price_payed" first, then the command's keys as it declares them.
    EXPECT_EQ(service.sent[0].texts[0],
              R"({"command_name":"buyThing","price_payed":60,"thing_id":"t1","count":1})");
    EXPECT_EQ(command->TransferText(), service.sent[0].texts[0]);
    // "Result" 0 inside the data is what counts as a successful payment. The outer "success"
    // merely says that the entry of the batch was processed.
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
    // Each balance is 59 against a total of 60, one short. Missing default currency opens a popup
    // and missing premium opens the store. Amber reports the same failure as premium but opens a
    // popup, so the failure value alone does not tell which window appears.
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
        // Comparing the whole list also proves that the failure was reported once and not twice.
        EXPECT_EQ(command->failures, std::vector<PaymentFailure>{c.failure});
        EXPECT_EQ(command->effects, 0);
        EXPECT_EQ(wallet.Balance(), Balance(59, 59, 59, 59, 59, 59));
        EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
        EXPECT_EQ(popups.size(), c.popups);
        EXPECT_EQ(store.opened, c.storeOpened);
    }
    // Without a price there is nothing to compare with a balance, so the command reports a failure
    // of its own kind.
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
    // The entry arrives as processed, but its data refuses the payment. The reason is logged, no
    // success message follows, and the 10 charged on Execute stay charged.
    Answer({{"Result", 1}, {"error_reason", 1}});
    EXPECT_TRUE(log.Contains("[Payment:r]Level requirements not met!"));
    EXPECT_EQ(command->purchases, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 90); // not given back
    ASSERT_TRUE(command->Response());
    EXPECT_EQ(command->Response()->Result(), PaymentResultIdent::Fault);
}

TEST_F(WalletTest, ExchangeGainsAndPaysInOneChangeAndSendsTheAmount) {
    SetBalance(Balance(0, 10, 0, 0, 0, 0));
    auto command = std::make_shared<ExchangeDiamondsCommand>(10);
    command->Execute();
    // Loss and gain arrive as a single change, so no subscriber sees a balance with the diamonds
    // gone and the coins not yet there. 10 diamonds at the fixture's factor give 1000 coins.
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_TRUE(changes[0].OldBalance());
    EXPECT_EQ(*changes[0].OldBalance(), Balance(0, 10, 0, 0, 0, 0));
    EXPECT_EQ(changes[0].NewBalance(), Balance(1000, 0, 0, 0, 0, 0));
    EXPECT_EQ(statistics.GetStatValue("cashback_premium_count"), 10.0f);
    batches.TimedUpdate(2.0f, false);
    EXPECT_EQ(service.sent.at(0).texts.at(0),
              R"({"command_name":"exchangeDiamonds","diamond_amount":10,"price_payed":10})");

    // 3 x 2.5 is 7.5 and the fraction is dropped. The factor is set before the command is built,
    // so the result holds wherever the command reads it.
    constants.factor = 2.5f;
    EXPECT_EQ(ExchangeDiamondsCommand(3).GainPrice().Price(), 7u);
}

TEST_F(WalletTest, ExchangeRefusesZeroMoreThanThePremiumBalanceAndTotalsBeyondThirtyTwoBits) {
    struct Case {
        std::uint32_t amount;
        std::int64_t premium;
        float factor;
        int storeOpened;
    };
    // The balance of 1LL << 40 is far above the amounts, so those rows fail for another reason
    // than missing money. 2147483648 is one more than a signed 32-bit number holds, and 30000000 x
    // 100 is 3000000000, also too large. Just the row that is really short, 11 against 10, opens
    // the store.
    const std::vector<Case> cases = {
        {0, 10, 100, 0},
        {11, 10, 100, 1},
        {2147483648u, 1LL << 40, 1, 0}, // "diamond_amount" and "price_payed" are signed 32-bit
        {30000000, 1LL << 40, 100, 0},  // the 3e9 coins do not fit the wallet's answer
        {10, 1LL << 40, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        constants.factor = c.factor;
        SetBalance(Balance(0, c.premium, 0, 0, 0, 0));
        store.opened = 0;
        std::make_shared<ExchangeDiamondsCommand>(c.amount)->Execute();
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(wallet.Balance(), Balance(0, c.premium, 0, 0, 0, 0));
        EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
        EXPECT_EQ(store.opened, c.storeOpened);
    }
}

TEST_F(WalletTest, ValidationOfPaidCommandsAndExchangesChangesNothing) {
    struct Case {
        const char* name;
        // A function rather than a finished command, so that each command is built inside the
        // loop, after the balance of its round has been set.
        std::function<std::shared_ptr<AbstractCommand>()> make;
        bool passes;
        const char* reason;
    };
    // With 60 of both currencies, 20 x 3 passes and 20 x 4 = 80 does not; an exchange of 60 passes
    // and one of 61 does not. Paid commands give the name of the failure as their reason,
    // exchanges give a sentence.
    const std::vector<Case> cases = {
        {"affordable",
         [] {
             return std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(20, Currency::Default), 3);
         },
         true, ""},
        {"too dear",
         [] {
             return std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(20, Currency::Default), 4);
         },
         false, "Balance"},
        {"premium short",
         [] {
             return std::make_shared<BuyThingCommand>(std::make_unique<VOPrice>(61, Currency::Premium), 1);
         },
         false, "BalancePremium"},
        {"unpriced", [] { return std::make_shared<BuyThingCommand>(nullptr, 1); }, false, "NoPriceSelected"},
        {"exchange", [] { return std::make_shared<ExchangeDiamondsCommand>(60); }, true, ""},
        {"exchange short", [] { return std::make_shared<ExchangeDiamondsCommand>(61); }, false,
         "insufficient balance"},
        {"exchange nothing", [] { return std::make_shared<ExchangeDiamondsCommand>(0); }, false,
         "nothing to exchange"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBalance(Balance(60, 60, 0, 0, 0, 0));
        popups.clear();
        store.opened = 0;
        statistics.stats.clear();
        auto command = c.make();
        // Asked twice, because a first call that charged or marked anything would change the
        // second answer.
        for (int i = 0; i < 2; ++i) {
            const CommandResult result = command->Validate();
            EXPECT_EQ(result.Ok(), c.passes);
            EXPECT_EQ(result.Reason(), c.reason);
        }
        EXPECT_EQ(wallet.Balance(), Balance(60, 60, 0, 0, 0, 0));
        EXPECT_TRUE(changes.empty());
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(store.opened, 0);
        EXPECT_TRUE(statistics.stats.empty());
        EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
        EXPECT_FALSE(command->Executed());
        // Exchanges have no such counters; for them the cast gives null and the block is skipped.
        if (auto* paid = dynamic_cast<BuyThingCommand*>(command.get())) {
            EXPECT_EQ(paid->effects, 0);
            EXPECT_TRUE(paid->failures.empty()) << "the refusal handling runs only on Execute";
        }
    }
}

TEST_F(WalletTest, PaidTotalsBeyondThirtyTwoBitsAreRefusedWithNothingCharged) {
    Warehouse warehouse;
    // The stack is as full as its type allows, so a total that wrapped to a small number would be
    // payable and the test would notice.
    warehouse.stack.count = std::numeric_limits<std::int32_t>::max();
    locator.Provide<IProductManager>(&warehouse);
    const kernel::MongoId product("p1");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<IBasePrice>()> price;
        std::uint32_t amount;
        PaymentFailure failure; // None: passes and is charged
    };
    // 65536 x 65536 is 2 to the power of 32, which becomes 0 in 32 bits and would make the
    // purchase free. The limit is 2147483647, the largest signed 32-bit value: it passes, and one
    // more is refused as Invalid.
    const std::vector<Case> cases = {
        {"coins 65536 x 65536", [] { return std::make_unique<VOPrice>(65536, Currency::Default); }, 65536,
         PaymentFailure::Invalid},
        {"coins one over", [] { return std::make_unique<VOPrice>(2147483648u, Currency::Default); }, 1,
         PaymentFailure::Invalid},
        {"products 65536 x 65536", [&] { return std::make_unique<VOProductPrice>(product, 65536); }, 65536,
         PaymentFailure::Invalid},
        {"coins at the limit", [] { return std::make_unique<VOPrice>(2147483647u, Currency::Default); }, 1,
         PaymentFailure::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Balance rich(1LL << 40, 0, 0, 0, 0, 0);
        SetBalance(rich);
        warehouse.removed.clear();
        auto command = std::make_shared<BuyThingCommand>(c.price(), c.amount);
        command->Execute();
        if (c.failure == PaymentFailure::None) {
            EXPECT_TRUE(command->failures.empty());
            EXPECT_EQ(command->PricePayed(), 2147483647);
            // Taking the entries also empties the queue, so a row added after this one still
            // starts with a count of 0.
            EXPECT_EQ(batches.LazyBatch().TakeQueued().size(), 1u);
            continue;
        }
        EXPECT_EQ(command->failures, std::vector<PaymentFailure>{c.failure});
        EXPECT_EQ(command->effects, 0);
        EXPECT_EQ(wallet.Balance(), rich);
        EXPECT_TRUE(warehouse.removed.empty());
        EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    }
}

TEST_F(WalletTest, FreeProductPriceNeedsNoWarehouseStack) {
    Warehouse warehouse; // holds none of the product: no stack
    locator.Provide<IProductManager>(&warehouse);
    const kernel::MongoId product("p1");
    struct Case {
        std::uint32_t pricePerUnit;
        std::uint32_t amount;
    };
    // Either factor may be 0: 0 x 3 and 5 x 0 both cost nothing. The command must then run its
    // effect and be queued with a price of 0, without asking the warehouse to remove anything.
    for (const auto& c : {Case{0, 3}, Case{5, 0}}) {
        SCOPED_TRACE(std::to_string(c.pricePerUnit) + " x " + std::to_string(c.amount));
        auto command = std::make_shared<BuyThingCommand>(
            std::make_unique<VOProductPrice>(product, c.pricePerUnit), c.amount);
        EXPECT_NO_THROW(command->Execute());
        EXPECT_TRUE(command->failures.empty());
        EXPECT_EQ(command->effects, 1);
        EXPECT_TRUE(warehouse.removed.empty());
        // Taking the queue here also clears it for the second round, which again expects exactly
        // one entry.
        const auto queued = batches.LazyBatch().TakeQueued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ((*queued[0].Data)["price_payed"], 0);
    }

    // A paid product price still takes from the stack.
    warehouse.stack.count = 7;
    auto paid = std::make_shared<BuyThingCommand>(std::make_unique<VOProductPrice>(product, 2), 3);
    paid->Execute();
    EXPECT_EQ(warehouse.removed, std::vector<std::int32_t>{6});
    EXPECT_EQ(paid->PricePayed(), 6);
}

TEST_F(WalletTest, CommandEffectStaysOnFailureAndASecondExecuteIsRefused) {
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    SetBalance(Balance(0, 10, 0, 0, 0, 0));
    auto command = std::make_shared<ExchangeDiamondsCommand>(10);
    command->Execute();
    batches.TimedUpdate(2.0f, false);
    // Here the entry itself fails, unlike the server fault test, where it succeeds and its data
    // refuses. The text in "data" ends up in the log behind the command's name.
    service.ReplyJson({{"batch", {{{"action", "exchangeDiamonds"}, {"success", false}, {"data", "nope"}}}},
                       {"batch_id", "batch_lazy"}});
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000);
    EXPECT_TRUE(log.Contains("Command 'exchangeDiamonds' failed\nnope"));
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
    EXPECT_EQ(gameLog.errorPopups.size(), 1u) << "a failed command opens the error popup";
    // A command can be executed once, whatever came of it; to try again, a new one has to be
    // built.
    EXPECT_THROW(command->Execute(), std::logic_error);
}

} // namespace
} // namespace mirelon::server
