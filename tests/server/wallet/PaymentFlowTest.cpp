/*
 * Exercises payments end to end: commands, wallet, batch queue and message bus are the real types,
 * while store, events, users, input and screen anchors are fakes. The fixture registers them all
 * in a service locator, gives the user 100 of each currency and records popups, navigations,
 * balance changes and effects as they are published. Tests then execute commands or call the
 * wallet and compare those records with what was queued or sent. One vector holds balance, effect
 * and close lines together, so it also shows their order. A last test reads a payment record from
 * JSON without the fixture.
 */
#include "kernel/messages/DeepLinkMessage.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/PiggyBank.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IParkInput.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/PaymentEventUpdatedMessage.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "server/wallet/VOUserPayment.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

// Reads give 0 and writes are dropped, so no test here can depend on a statistic. The map stays
// empty; it exists because Stats returns a reference, which needs an object that outlives the
// call.
class FakeStats : public IStatistics {
public:
    float GetStatValue(const std::string&) const override { return 0; }
    void IncrementStat(const std::string&, float) override {}
    void ResetStat(const std::string&) override {}
    void SetStat(const std::string&, float) override {}
    void GetStatisticFieldFromServer(const std::string&) override {}
    const std::map<std::string, float>& Stats() const override { return _stats; }

private:
    std::map<std::string, float> _stats;
};

// Stands in for the shop window. The ready flag plays the part of a loaded payment module, and
// each open request leaves its window type in the list. The overload without arguments records a
// marker instead, so a test can tell which of the two was called.
class Store : public IStorePaymentManager {
public:
    bool PaymentModuleInitialized() const override { return ready; }
    void OpenPaymentWindow() override { windows.push_back("(default)"); }
    void OpenPaymentWindow(const kernel::Navigate& n) override {
        windows.push_back(n.WindowType);
        // The order matters: tests compare this vector with literal lists of booleans, so a new or
        // moved flag here means changing those lists too. Only the latest request's flags are
        // kept, while the window names accumulate.
        flags = {n.ShowFadeIn,      n.ShowAdvisor,   n.StartNewTracking,
                 n.Tracking,        n.DeleteHistory, n.ShowNextWindowInHistory,
                 n.ForceWindowClose};
    }
    bool ready = true;
    std::vector<std::string> windows;
    std::vector<bool> flags;
};

class Events : public IEventManager {
public:
    std::vector<ActiveEvent> ActiveEvents() const override { return active; }
    bool IsPiggyBankPaymentPending() const override { return pending; }
    std::vector<ActiveEvent> active;
    bool pending = false;
};

class ParkInput : public IParkInput {
public:
    void ForceEndDrag() override { ++dragsEnded; }
    int dragsEnded = 0;
};

// The two non-zero points feed the exchange test: a canvas of 800 by 600 puts its middle at 400,
// 300, where the coins start, and the currency target supplies the Y of 20 where they land.
class Anchors : public IEffectAnchors {
public:
    ScreenPoint CanvasMainSize() const override { return {800, 600}; }
    ScreenPoint DefaultCurrencyTarget() const override { return {10, 20}; }
    ScreenPoint PopularityTarget() const override { return {}; }
    ScreenPoint ProductDropTarget() const override { return {}; }
    ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {}; }
};

// Counts closes, so a test can tell a button that closes its own popup from one that publishes a
// close message on the bus.
class Popup : public kernel::INotification {
public:
    void Close() override { ++closed; }
    int closed = 0;
};

// A paid command whose effect waits a frame before it finishes.
class ShowyCommand : public BasePaymentRequest<ShowyCommand> {
public:
    using BasePaymentRequest::BasePaymentRequest;
    std::string CommandName() const override { return "showy"; }
    // Visits no field, so two of these commands carry no data of their own to tell them apart.
    template <class V> void Visit(V&) {}
    using PaymentRequestBase::ShowConfirmationPopup;
    std::vector<std::string> steps;

protected:
    void ExecutePaidCommand() override { steps.push_back("effect"); }
    platform::Routine PlayExecutionEffects() override {
        steps.push_back("effects start");
        // Suspends here until the loop is stepped. Without this wait both effect steps would be
        // recorded inside Execute, and the test could not see that the effects run as a routine.
        co_await platform::NextFrame();
        steps.push_back("effects end");
    }
};

// A paid command sent at once (or queued, when lazy) with one key, as a popup's OK sends it.
class RenameCommand : public BasePaymentRequest<RenameCommand> {
public:
    // Costs 5 premium each time. The paying taps in the table below come to eight, 40 in all, so
    // the starting 100 never runs short and no shortage popup disturbs the cases. The batch type
    // is assigned in the body because an inherited member cannot appear in the initializer list.
    RenameCommand(std::string name, BatchType type)
        : BasePaymentRequest(std::make_unique<VOPrice>(5, Currency::Premium), 1), _name(std::move(name)) {
        _batchType = type;
    }
    std::string CommandName() const override { return "rename"; }
    // The name is the one field visited, and it is what separates a Red request from a Blue one in
    // the tap test.
    template <class V> void Visit(V& v) { v("name", _name); }

private:
    std::string _name;
};

class PaymentFlowTest : public ::testing::Test {
protected:
    // Commands in these tests are built from a price or an amount alone, with no services passed
    // in, so the services are registered here first. The batch manager and the wallet are
    // initialized afterwards, and the balance is loaded before the balance subscriber exists, so
    // loading it leaves no line in the published list.
    PaymentFlowTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<IBatchManager>(&batches);
        locator.Provide<IBalanceProvider>(&wallet);
        locator.Provide<IStatistics>(&stats);
        locator.Provide<IStorePaymentManager>(&store);
        locator.Provide<IEventManager>(&events);
        locator.Provide<IParkInput>(&park);
        locator.Provide<IUserManager>(&users);
        locator.Provide<IEffectAnchors>(&anchors);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<platform::RoutineHost>(&routines);
        batches.Initialize();
        wallet.Initialize();
        // The first number is the default currency and the second the premium one, as the 1100/90
        // expected after an exchange shows.
        wallet.OnUserDataReceived(Balance(100, 100, 100, 100, 100, 100));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popupTypes.push_back(m.Type());
            popupData.push_back(m.Data());
        }));
        tokens.push_back(
            bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { navigations.push_back(m); }));
        tokens.push_back(bus.Subscribe<kernel::CloseCurrentPopupMessage>(
            [this](const kernel::CloseCurrentPopupMessage&) { published.push_back("close popup"); }));
        // Lines read "balance default/premium". The tap test counts payments by the "balance "
        // prefix, so changing this text breaks that count.
        tokens.push_back(bus.Subscribe<BalanceChangedMessage>([this](const BalanceChangedMessage& m) {
            published.push_back("balance " + std::to_string(m.NewBalance().BalanceDefault()) + "/" +
                                std::to_string(m.NewBalance().BalancePremium()));
        }));
        // Recorded twice on purpose: the line in the shared list gives the effect's place among
        // the other messages, the copy gives its contents.
        tokens.push_back(bus.Subscribe<EffectMessage>([this](const EffectMessage& m) {
            published.push_back("effect");
            effects.push_back(m.Effect);
        }));
    }

    std::int32_t PiggyCoins() const { return users.User()->PiggyBank().SpendCoins(); }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    // Built from the loop, so the loop must be declared before it. The same holds further down:
    // members are constructed in declaration order, and the batch manager and wallet take the bus
    // and the fakes declared above them.
    platform::RoutineHost routines{loop};
    testing::FakeBatchService service;
    BatchManager batches{bus, &service};
    FakeStats stats;
    Store store;
    Events events;
    ParkInput park;
    testing::FakeUserManager users;
    Anchors anchors;
    testing::FakeGameConstants constants;
    PaymentManager wallet{nullptr,
                          bus,
                          &stats,
                          kernel::Later<IEventManager>(events),
                          kernel::Later<IUserManager>(users),
                          kernel::Later<IStorePaymentManager>(store),
                          kernel::Later<IParkInput>(park)};
    // Declared after the bus, so the tokens are destroyed before the bus they came from.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::string> popupTypes;
    // Shared pointers keep the popup data alive after its message is gone, which lets a test
    // inspect it later.
    std::vector<std::shared_ptr<kernel::INotificationData>> popupData;
    std::vector<kernel::Navigate> navigations;
    std::vector<std::string> published;
    std::vector<CollectEffect> effects;
};

// Execute applies the local effect, then starts the effects routine, which runs up to its first
// wait within the same call. That is why two steps are present before the loop has moved.
TEST_F(PaymentFlowTest, CommandEffectsRunAsARoutineAfterTheLocalEffect) {
    auto command = std::make_shared<ShowyCommand>(std::make_unique<VOPrice>(1, Currency::Default), 1);
    command->Execute();
    EXPECT_EQ(command->steps, (std::vector<std::string>{"effect", "effects start"}));
    loop.Step(0.016f);
    loop.Step(0.016f);
    EXPECT_EQ(command->steps, (std::vector<std::string>{"effect", "effects start", "effects end"}));
    // ShowyCommand sets no batch type, and it ends up once in the lazy queue.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
}

// A popup tapped twice before the answer came must pay and send once; anything else is a request
// of its own.
TEST_F(PaymentFlowTest, ASecondTapOnARequestSentAtOnceWaitsForTheFirstAnswer) {
    using Type = AbstractCommand::BatchType;
    struct Case {
        const char* name;
        std::vector<std::string> taps; // a name to send, or "answer": the server answers what is on its way
        Type type;
        std::size_t entries; // sent or queued
        // Counted as balance messages, since each payment that goes through publishes one.
        std::size_t payments;
    };
    const std::vector<Case> cases = {
        {"the same request twice before the answer", {"Red", "Red"}, Type::Instant, 1, 1},
        {"three taps in a row", {"Red", "Red", "Red"}, Type::Instant, 1, 1},
        {"another name is another request", {"Red", "Blue"}, Type::Instant, 2, 2},
        {"after the answer the same request goes again", {"Red", "answer", "Red"}, Type::Instant, 2, 2},
        {"queued requests are not held back", {"Red", "Red"}, Type::Lazy, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.sent.clear();
        published.clear();
        for (const std::string& tap : c.taps) {
            if (tap == "answer") {
                // Answers the latest batch with one success for each entry in it.
                service.Reply(std::vector<bool>(service.sent.back().texts.size(), true));
                continue;
            }
            // Every tap builds a new command object, so a repeat can be recognised only by what
            // the request contains, not by its address.
            std::make_shared<RenameCommand>(tap, c.type)->Execute();
        }
        // A request is either still queued or already handed to the service, so both places are
        // added up. Two lazy taps give 2 + 0, two instant taps of different names give 0 + 2.
        std::size_t entries = batches.LazyBatch().QueuedCount();
        for (const auto& sent : service.sent) {
            entries += sent.texts.size();
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(std::count_if(published.begin(), published.end(),
                                [](const std::string& line) { return line.rfind("balance ", 0) == 0; }),
                  static_cast<std::ptrdiff_t>(c.payments));
        // The popup list is not cleared between cases, so this covers all the cases run so far.
        EXPECT_TRUE(popupTypes.empty()) << "a held tap shows nothing";
        // Leave nothing queued or on its way for the next case.
        batches.LazyBatch().TakeQueued();
        // A request left unanswered would hold back an equal one in the next case, since Red is
        // used in all of them. The reply reads the last sent batch, so the loop body relies on
        // something having been sent.
        while (batches.BatchesPending()) {
            service.Reply(std::vector<bool>(service.sent.back().texts.size(), true));
        }
    }
}

// Pay returns price times amount, 20 * 3 = 60, whether or not the piggy bank gains. Only the piggy
// bank's coin count varies: 5 + 60 = 65 when fed, otherwise the initial 5. The four coin cases add
// up to 240 against a balance of 100, and Pay is still expected to return 60 each time.
TEST_F(PaymentFlowTest, CoinPaymentsFeedThePiggyBankOnlyWhileItsEventRunsUncollected) {
    struct Case {
        const char* name;
        EventKind running;
        bool pending;
        bool collected;
        Currency currency;
        std::int32_t fed;
    };
    const std::vector<Case> cases = {
        {"feeds", EventKind::PiggyBankEvent, false, false, Currency::Default, 60},
        {"other event", EventKind::DecoEvent, false, false, Currency::Default, 0},
        {"payment pending", EventKind::PiggyBankEvent, true, false, Currency::Default, 0},
        {"already collected", EventKind::PiggyBankEvent, false, true, Currency::Default, 0},
        {"premium payment", EventKind::PiggyBankEvent, false, false, Currency::Premium, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unrelated event comes first, so a check that looked only at the first active event
        // would miss the piggy bank.
        events.active = {{"e1", EventKind::Other}, {"e2", c.running}};
        events.pending = c.pending;
        // A whole new bank is stored for each case, so coins and the collected flag do not carry
        // over. Starting from 5 rather than 0 shows that a payment adds to the count instead of
        // replacing it.
        PiggyBank bank;
        bank.SpendCoins(5);
        bank.Collected(c.collected);
        users.User()->PiggyBank(bank);
        EXPECT_EQ(wallet.Pay(VOPrice(20, c.currency), 3), 60);
        EXPECT_EQ(PiggyCoins(), 5 + c.fed);
    }
}

// Asks for the shortage popup directly, then presses its only button and checks where it navigates
// and which popup it closes. No command is executed, so the result depends just on the price and
// the running events.
TEST_F(PaymentFlowTest, ShortageButtonsNavigateToTheShopOfTheirCurrency) {
    // The deco event is second in the list, so its id can reach the window action only if the
    // event is picked by kind and not by position.
    events.active = {{"piggy", EventKind::PiggyBankEvent}, {"deco-7", EventKind::DecoEvent}};
    struct Case {
        Currency currency;
        const char* window;
        bool closesCurrent; // else the button closes its own popup
        std::vector<bool> flags;
        std::optional<std::string> windowAction;
    };
    // Same order as Store::flags. The bank and shop lists differ only in the first two entries,
    // fade-in and advisor.
    const std::vector<bool> bank = {true, true, false, true, false, true, true};
    const std::vector<bool> shop = {false, false, false, true, false, true, true};
    const std::vector<Case> cases = {
        {Currency::Default, "BankWindow", true, bank, std::nullopt},
        {Currency::Fuel, "FuelShopWindow", true, shop, std::nullopt},
        {Currency::Amber, "EventShopWindow", false, shop, "deco-7"},
        {Currency::Event, "EventShopWindow", false, shop, "deco-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        navigations.clear();
        published.clear();
        auto popup = wallet.ShowInsufficientAlert(VOPrice(500, c.currency), 1, PaymentFailure::Balance);
        ASSERT_NE(popup, nullptr);
        const auto* data = dynamic_cast<const PaymentNotificationData*>(popup->Data().get());
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->Price);
        EXPECT_EQ(data->Price->Price(), 500u);
        ASSERT_EQ(data->Config.NotificationButtons.size(), 1u);
        Popup shown;
        data->Config.NotificationButtons[0].OnClick(shown);
        ASSERT_EQ(navigations.size(), 1u);
        const kernel::Navigate& n = navigations[0];
        EXPECT_EQ(n.WindowType, c.window);
        EXPECT_EQ(n.Action, kernel::NavigateAction::Show);
        EXPECT_EQ(n.Mode, kernel::WindowMode::FullyModal);
        EXPECT_EQ(n.WindowAction, c.windowAction);
        EXPECT_EQ((std::vector<bool>{n.ShowFadeIn, n.ShowAdvisor, n.StartNewTracking, n.Tracking,
                                     n.DeleteHistory, n.ShowNextWindowInHistory, n.ForceWindowClose}),
                  c.flags);
        // The two ways of closing exclude each other: either the button publishes the close
        // message and leaves the given popup alone, or it closes that popup and publishes nothing.
        EXPECT_EQ(shown.closed, c.closesCurrent ? 0 : 1);
        EXPECT_EQ(published == std::vector<std::string>{"close popup"}, c.closesCurrent);
    }
    // With no event running there is no id to pass on, yet the window action still holds a value
    // and is not nullopt. The navigation list was not cleared after the loop, hence back().
    events.active.clear();
    auto popup =
        wallet.ShowInsufficientAlert(VOPrice(500, Currency::Friend_point), 1, PaymentFailure::BalancePremium);
    Popup shown;
    dynamic_cast<const PaymentNotificationData&>(*popup->Data()).Config.NotificationButtons[0].OnClick(shown);
    EXPECT_EQ(navigations.back().WindowAction, std::optional<std::string>(""));
}

TEST_F(PaymentFlowTest, ItemLinkClosesEnclosureInterfacesEndsDragsAndOpensThePaymentWindow) {
    // Each handler adds one only when its message asks to hide, so a message that shows an
    // interface adds nothing and a full run over care, feed and play gives 3.
    int toggles = 0;
    tokens.push_back(
        bus.Subscribe<kernel::ToggleCareInterfaceMessage>([&](const auto& m) { toggles += !m.Show(); }));
    tokens.push_back(
        bus.Subscribe<kernel::ToggleFeedInterfaceMessage>([&](const auto& m) { toggles += !m.Visible(); }));
    tokens.push_back(
        bus.Subscribe<kernel::TogglePlayInterfaceMessage>([&](const auto& m) { toggles += !m.Show(); }));
    kernel::MessageSender sender(this);

    // Two links that must do nothing: one of another type while the store is ready, and an item
    // link while it is not. Neither may close interfaces or end a drag, so a player is not
    // interrupted for a window that will not open.
    bus.Publish(kernel::DeepLinkMessage(sender, kernel::DeepLinkType::Booster, {"x"}));
    store.ready = false;
    bus.Publish(kernel::DeepLinkMessage(sender, kernel::DeepLinkType::Item, {"x"}));
    EXPECT_TRUE(store.windows.empty());
    // Neither counter can go below zero, so a sum of 0 proves that both are 0.
    EXPECT_EQ(toggles + park.dragsEnded, 0);

    store.ready = true;
    bus.Publish(kernel::DeepLinkMessage(sender, kernel::DeepLinkType::Item, {"x"}));
    EXPECT_EQ(toggles, 3);
    EXPECT_EQ(park.dragsEnded, 1);
    EXPECT_EQ(store.windows, std::vector<std::string>{"PaymentWindow"});
    // Order as in Store::flags: fade-in, advisor, delete history and force close are set, the two
    // tracking flags and the next window in history are not.
    EXPECT_EQ(store.flags, (std::vector<bool>{true, true, false, false, true, false, true}));
}

// A price of 0 runs the confirm callback at once and shows nothing. Any other price here only
// shows a popup, and the callback waits for the button.
TEST_F(PaymentFlowTest, ConfirmationPopupAsksOnlyForAPrice) {
    int confirmed = 0;
    // The command pointer is gone when this lambda returns, while the button is clicked later, so
    // the stored callback must work without the caller holding the command.
    auto ask = [&](std::uint32_t price, Currency currency, const std::string& product) {
        auto command = std::make_shared<ShowyCommand>(std::make_unique<VOPrice>(price, currency), 1);
        command->ShowConfirmationPopup(
            "title", "content", [&] { ++confirmed; }, product, "icon", "extra", {}, "button_buy", true, true,
            "toggle", "more", true);
    };
    ask(0, Currency::Premium, "");
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(popupTypes.empty());

    // A product name selects the big image popup with the product as main image, which moves the
    // icon to the additional images. Without a product, the icon is the main image of the standard
    // popup.
    ask(30, Currency::Premium, "dino_skin");
    ask(30, Currency::Default, "");
    ASSERT_EQ(popupTypes, (std::vector<std::string>{"BigImageStandardNotification", "StandardNotification"}));
    const auto& big = dynamic_cast<const PaymentNotificationData&>(*popupData[0]);
    const auto& plain = dynamic_cast<const PaymentNotificationData&>(*popupData[1]);
    EXPECT_EQ(big.ImageName, "dino_skin");
    EXPECT_EQ(plain.ImageName, "icon");
    EXPECT_EQ(big.AdditionalImageNames, (std::vector<std::string>{"icon", "extra"}));
    EXPECT_EQ(big.Priority, kernel::PopupPriority::PRIORITY_MOVE_ENTITY);
    ASSERT_TRUE(big.Price);
    EXPECT_EQ(big.Price->Price(), 30u);
    EXPECT_TRUE(big.ShowToggle && big.ToggleDefaultValue);
    const auto& button = big.Config.NotificationButtons.at(0);
    EXPECT_TRUE(button.AddPointerDownClickComponent); // premium only
    EXPECT_FALSE(plain.Config.NotificationButtons.at(0).AddPointerDownClickComponent);
    EXPECT_TRUE(button.CloseOnClick);
    // Still 1 from the free request: showing two popups has confirmed nothing. The click below
    // raises it to 2.
    EXPECT_EQ(confirmed, 1);
    Popup shown;
    button.OnClick(shown);
    EXPECT_EQ(confirmed, 2);
}

// Ten diamonds become 1000 coins, so 100/100 turns into 1100/90. Both sides arrive in a single
// balance message, and the effect comes after it.
TEST_F(PaymentFlowTest, ExchangeFliesTheGainedCoinsOnceTheExchangeIsQueued) {
    std::size_t queuedAtEffect = 0;
    // Reads the queue at the moment the effect is published. Checking after Execute could not tell
    // whether the command was queued before or after the effect.
    auto token = bus.Subscribe<EffectMessage>(
        [&](const EffectMessage&) { queuedAtEffect = batches.LazyBatch().QueuedCount(); });
    std::make_shared<ExchangeDiamondsCommand>(10)->Execute();
    EXPECT_EQ(published, (std::vector<std::string>{"balance 1100/90", "effect"}));
    EXPECT_EQ(queuedAtEffect, 1u);
    ASSERT_EQ(effects.size(), 1u);
    const CollectEffect& e = effects[0];
    EXPECT_EQ(e.Sprite, "coin_big");
    EXPECT_EQ(e.Amount, 1000);
    EXPECT_FLOAT_EQ(e.Start.X, 400);
    EXPECT_FLOAT_EQ(e.Start.Y, 300);
    EXPECT_FLOAT_EQ(e.Target.Y, 20);
    EXPECT_EQ(e.EffectName, "CollectEffect");
    EXPECT_TRUE(e.Drop);
    EXPECT_FLOAT_EQ(e.Duration, 0.75f);
    EXPECT_EQ(e.SortingOrder, 5);
    EXPECT_FALSE(e.DropType);
}

// Subscribers that only display something may throw in the middle of an exchange. The balance must
// still have changed on both sides and the command must still be queued and reach the server, or
// client and server would disagree.
TEST_F(PaymentFlowTest, AThrowingDisplaySubscriberLeavesTheExchangeWholeAndQueued) {
    // Subscribing is wrapped in a function so that each breaker is attached in its own round
    // instead of both at once.
    const std::vector<std::pair<const char*, std::function<kernel::MessageSubscriptionToken()>>> breakers = {
        {"effect view",
         [&] {
             return bus.Subscribe<EffectMessage>(
                 [](const EffectMessage&) { throw std::runtime_error("effect view broke"); });
         }},
        {"balance view",
         [&] {
             return bus.Subscribe<BalanceChangedMessage>(
                 [](const BalanceChangedMessage&) { throw std::runtime_error("balance view broke"); });
         }},
    };
    for (const auto& [name, subscribe] : breakers) {
        SCOPED_TRACE(name);
        // The round before left 1100/90, so the balance is loaded again. This comes before the
        // breaker subscribes, so a balance message sent by the load cannot set it off.
        wallet.OnUserDataReceived(Balance(100, 100, 100, 100, 100, 100));
        service.sent.clear();
        auto token = subscribe();
        auto command = std::make_shared<ExchangeDiamondsCommand>(10);
        try {
            command->Execute();
        } catch (const std::exception&) {
            // Whoever reports the display failure, the exchange itself must be complete.
        }
        EXPECT_EQ(wallet.Balance(), Balance(1100, 90, 100, 100, 100, 100));
        ASSERT_EQ(batches.LazyBatch().QueuedCount(), 1u);
        // Advances the batch timer by two seconds, enough for the lazy queue to be sent as one
        // batch.
        batches.TimedUpdate(2.0f, false);
        ASSERT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(service.sent[0].payloads[0]["diamond_amount"], 10);
        // Answers the batch so that nothing is on its way when the next round starts.
        service.Reply({true});
    }
}

TEST_F(PaymentFlowTest, PromotionRewardsAndPaymentEventAreReplacedByEachAnswer) {
    // The first record has no products and the second no balance grants, so reading must accept a
    // record that lacks either list.
    std::vector<VOPromoRewardTemplate> rewards(2);
    platform::json::Read(
        nlohmann::json{{"_id", "ref-1"}, {"granted_balance", {{{"type", "GrantBalanceAction"}}}}},
        rewards[0]);
    platform::json::Read(nlohmann::json{{"_id", "ref-2"}, {"granted_products", nlohmann::json::array()}},
                         rewards[1]);
    wallet.OnPromoRewardsReceived(rewards);
    ASSERT_NE(wallet.GetPromoReward("ref-1"), nullptr);
    EXPECT_EQ(wallet.GetPromoReward("ref-1")->GrantedBalance().size(), 1u);
    EXPECT_EQ(wallet.GetPromoReward("nope"), nullptr);
    // The second answer holds only ref-2, and ref-1 is gone afterwards: an answer replaces the
    // stored rewards and is not merged into them.
    wallet.OnPromoRewardsReceived({rewards[1]});
    EXPECT_EQ(wallet.GetPromoReward("ref-1"), nullptr);

    int announced = 0;
    tokens.push_back(bus.Subscribe<PaymentEventUpdatedMessage>([&](const PaymentEventUpdatedMessage& m) {
        ++announced;
        // A failed ASSERT inside the lambda leaves only the lambda, not the test, but it does keep
        // the next line from reading through a null pointer.
        ASSERT_NE(m.PaymentEvent(), nullptr);
        EXPECT_EQ(m.PaymentEvent()->Name, "spring");
    }));
    EXPECT_EQ(wallet.PaymentEvent(), nullptr);
    wallet.OnPaymentEventReceived({{"Name", "spring"}});
    EXPECT_EQ(announced, 1);
    ASSERT_NE(wallet.PaymentEvent(), nullptr);
    EXPECT_EQ(wallet.GetPaymentReward("any"), nullptr);
}

// The JSON keys differ from the accessor names, for example trans_id for TransactionId and package
// for PackageIdentifier, so each pair is checked. Renaming a key in the record's reader would lose
// that field from stored payments.
TEST(PaymentRecordsTest, UserPaymentReadsItsWireNames) {
    VOUserPayment payment;
    platform::json::Read(nlohmann::json{{"_id", "p1"},
                                        {"Amount", 3},
                                        {"has_payed_premium", true},
                                        {"granted_rewards", {{{"type", "GrantXpAction"}}}},
                                        {"trans_id", "t-9"},
                                        {"package", "starter_pack"},
                                        {"payment_item_choices", {{{{"id", "a"}}, {{"id", "b"}}}}},
                                        {"time", 1700000000123LL}},
                         payment);
    EXPECT_EQ(payment.Id().ToString(), "p1");
    EXPECT_EQ(payment.Amount(), 3);
    EXPECT_TRUE(payment.Payed());
    EXPECT_EQ(payment.Rewards().size(), 1u);
    EXPECT_EQ(payment.TransactionId(), "t-9");
    EXPECT_EQ(payment.PackageIdentifier(), "starter_pack");
    // The choices are a list of lists: one group holding the two options a and b.
    ASSERT_EQ(payment.Choices().size(), 1u);
    EXPECT_EQ(payment.Choices()[0].size(), 2u);
    // This value does not fit in 32 bits, so a narrower field would fail here.
    EXPECT_EQ(payment.TimeBought(), 1700000000123LL);
}

} // namespace
} // namespace mirelon::server
