/*
 * Exercises the purchase of a park extension, first the confirm step by itself and then the sign
 * that leads the player to it. Confirming pays the price, opens the area and queues a command at
 * once on the client; the command leaves with the lazy batch, and a refusal from the server closes
 * the area again and rereads the user. The first fixture connects a real message bus, batch
 * manager, wallet and extension manager to fake remote ends and loads a park with three locked
 * extensions. The second builds on it with popups, navigation and the services of the sign, whose
 * rules, offer and bank buttons are checked through the popups and messages they produce.
 */
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "park/land/BuyExtensionCommand.h"
#include "park/land/ExtensionManager.h"
#include "park/land/ExtensionPurchase.h"
#include "park/land/ExtensionSignPurchase.h"
#include "park/land/ParkExtendedMessage.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/account/IStatistics.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/FakeServiceLocator.h"
#include "support/PopupRequests.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "world/seams/IParkInstanceView.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

using RecordedStats = mirelon::testing::RecordedStatistics;

// Gives the code under test a real user service whose remote calls are recorded. A "getUser" in
// the recorded methods is how the tests see that the wallet is read again from the server.
class Players : public testing::FakeUserManager {
public:
    server::UserService& GetUserService() override { return service; }
    // Has to stand before service, which takes a reference to it when it is constructed; members
    // are built in the order of their declaration.
    testing::RecordingRemote remote;
    server::UserService service{remote, nullptr};
};

class BuyExtensionTest : public ::testing::Test {
protected:
    // ConfirmBuyExtension is passed just the extension manager and the extension, so the services
    // it needs besides these are offered through the locator. They are registered before the
    // managers are initialized and the park is set.
    BuyExtensionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IUserManager>(&players);
        locator.Provide<IExtensionManager>(&extensions);
        batches.Initialize();
        wallet.Initialize();
        // Starts the player with 500 coins and 40 premium. That covers extension002 to the last
        // coin and falls one short of extension003, which costs 41.
        wallet.OnUserDataReceived(server::Balance(500, 40, 0, 0, 0, 0));
        extensions.Initialize();
        // The three extensions stand for three outcomes: 002 can be paid, 003 costs too much
        // premium and 004 has a negative price. The width and height of 002, 10 by 7, also decide
        // where its price text appears.
        platform::json::Read(json{{"_id", "park_main"},
                                  {"extensions",
                                   {{{"_id", "extension002"},
                                     {"price", 500},
                                     {"currency", "default"},
                                     {"cell_x", 40},
                                     {"cell_y", 20},
                                     {"width", 10},
                                     {"height", 7}},
                                    {{"_id", "extension003"},
                                     {"price", 41},
                                     {"currency", "diamonds"},
                                     {"cell_x", 50},
                                     {"cell_y", 20},
                                     {"width", 10},
                                     {"height", 10}},
                                    {{"_id", "extension004"},
                                     {"price", -1},
                                     {"currency", "default"},
                                     {"cell_x", 60},
                                     {"cell_y", 20},
                                     {"width", 10},
                                     {"height", 10}}}}},
                             templ);
        // An extension can be bought while its id is in this list; a purchase moves it to the
        // unlocked ones. The order matters to the test that checks where a refused extension
        // returns.
        park->AvailableExtensions = {"extension002", "extension003", "extension004"};
        // The manager shares the park object with the fixture, so tests can change the park
        // directly and the manager sees it. The template is passed by address and must be filled
        // before.
        extensions.SetPark(park, &templ);
        // Text and cell are joined into one string, such as "-500@" followed by the cell, so a
        // single comparison covers what was shown and where.
        token = bus.Subscribe<ShowTextEffectMessageMessage>([this](const ShowTextEffectMessageMessage& m) {
            texts.push_back(m.Text + "@" + m.At.ToString());
        });
    }
    // Dereferences the lookup at once, so the id has to be one of the three in the template.
    const IParkExtension& Extension(const char* id) { return *extensions.GetExtension(kernel::MongoId(id)); }
    // Asks for the extension's first cell as a sample for the area: for extension002 that is (40,
    // 20).
    bool Open(const char* id) {
        const IParkExtension& e = Extension(id);
        return extensions.IsPositionUnlocked(e.CellX(), e.CellY());
    }
    // Sends the lazy batch and answers its one entry with the payment result.
    void Answer(const json& payment) {
        // The batch has to go out first, because the answer must carry the id of the batch that
        // was sent. The entry itself is marked as a success, so whether the purchase holds depends
        // on the payment alone.
        batches.LazyBatch().Execute();
        ASSERT_FALSE(service.sent.empty());
        service.ReplyJson({{"batch",
                            {{{"action", "buyExtension"},
                              {"success", true},
                              {"created_object_id", ""},
                              {"data", payment}}}},
                           {"batch_id", service.sent.back().batchId},
                           {"exception", nullptr}});
    }

    // The order of these members counts. The bus and the fake service come before the batch
    // manager, wallet and extension manager, which take them by reference or address when
    // constructed, and are destroyed after them.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Players players;
    ExtensionManager extensions{bus};
    VOParkTemplate templ;
    std::shared_ptr<VOPark> park = std::make_shared<VOPark>();
    kernel::MessageSubscriptionToken token;
    std::vector<std::string> texts;
};

TEST_F(BuyExtensionTest, AConfirmedPurchasePaysOpensTheAreaAndSendsTheCommand) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    EXPECT_TRUE(Open("extension002"));
    EXPECT_EQ(park->UnlockedExtensions(), std::vector<std::string>{"extension002"});
    // 500 coins minus the price of 500 leaves 0, so holding exactly the price is enough.
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 0);
    EXPECT_EQ(stats.GetStatValue("park_extended"), 1);
    // The text appears over the middle of the area, with integer division: 40 + 10 / 2 is 45, and
    // 20 + 7 / 2 is 23, since half of 7 is cut to 3.
    EXPECT_EQ(texts, std::vector<std::string>{"-500@" + world::Cell::GetCell(45, 23).ToString()});

    // Up to here the purchase exists on the client only, with the command waiting in the lazy
    // batch.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    // The comparison is made on the serialized text, so the order of the fields is checked as well
    // as their values.
    EXPECT_EQ(service.sent[0].texts[0],
              R"({"command_name":"buyExtension","price_payed":500,"extension_id":"extension002"})");
    // Result 0 confirms the payment. The area stays open and no user is requested, in contrast to
    // the refusals tested further down.
    service.ReplyJson({{"batch",
                        {{{"action", "buyExtension"},
                          {"success", true},
                          {"created_object_id", ""},
                          {"data", {{"Result", 0}}}}}},
                       {"batch_id", service.sent.back().batchId},
                       {"exception", nullptr}});
    EXPECT_TRUE(Open("extension002"));
    EXPECT_TRUE(players.remote.Methods().empty());
}

TEST_F(BuyExtensionTest, APurchaseTheWalletOrPriceRefusesLeavesTheAreaLocked) {
    struct Case {
        const char* id;
        const char* why;
    };
    // extension003 is priced in premium (any currency but "default"), one more than the 40 held.
    const std::vector<Case> cases = {{"extension003", "premium balance"}, {"extension004", "negative price"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Neither case may leave a trace: the checks after the loop look for unchanged lists and
        // premium, an empty batch, no statistic and no text effect.
        EXPECT_FALSE(ConfirmBuyExtension(extensions, Extension(c.id)));
        EXPECT_FALSE(Open(c.id));
    }
    EXPECT_TRUE(park->UnlockedExtensions().empty());
    EXPECT_EQ(park->AvailableExtensions.size(), 3u);
    EXPECT_EQ(wallet.Balance().BalancePremium(), 40);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_TRUE(stats.stats.empty());
    EXPECT_TRUE(texts.empty());
}

TEST_F(BuyExtensionTest, AnOwnedExtensionIsNotBoughtTwice) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    // Refills the wallet to 900, so the second attempt can't fail for lack of money. What refuses
    // it is that the extension is already owned, and the 900 stay untouched with one command in
    // the queue.
    wallet.OnUserDataReceived(server::Balance(900, 40, 0, 0, 0, 0));
    EXPECT_FALSE(ConfirmBuyExtension(extensions, Extension("extension002")));
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 900);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
}

TEST_F(BuyExtensionTest, APaymentTheServerRefusesClosesTheAreaAgainAndRereadsTheWallet) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    // The entry succeeded but its payment did not, and Result 1 alone must be enough to undo the
    // purchase.
    Answer({{"Result", 1}, {"error_reason", 2}, {"Exception", "balance too low"}});
    EXPECT_FALSE(Open("extension002"));
    EXPECT_TRUE(park->UnlockedExtensions().empty());
    // The extension is put back at the end of the list and not at its old place in front: 002,
    // 003, 004 becomes 003, 004, 002.
    EXPECT_EQ(park->AvailableExtensions,
              (std::vector<std::string>{"extension003", "extension004", "extension002"}));
    EXPECT_EQ(players.remote.Methods(), std::vector<std::string>{"getUser"});
}

TEST_F(BuyExtensionTest, AFailedEntryClosesTheAreaAgain) {
    ASSERT_TRUE(ConfirmBuyExtension(extensions, Extension("extension002")));
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    // Here the entry itself fails and no payment data is given. The outcome must be the same as
    // for a refused payment: the area closes and the user is read again.
    service.Reply({false}, service.sent.back().batchId);
    EXPECT_FALSE(Open("extension002"));
    EXPECT_EQ(players.remote.Methods(), std::vector<std::string>{"getUser"});
}

// Buying from a sign.

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return own; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

class Unlocks : public server::IUnlockManager {
public:
    // The flag governs park extensions alone; any other feature counts as unlocked.
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature != server::UnlockFeature::parkextensions || extensionsUnlocked;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool extensionsUnlocked = true;
};

// Combines both interfaces so that one object can be set as the current input mode and also be
// recognised as moving an entity.
class MovingObject : public server::IMoveEntityInputMode, public kernel::IInputMode {};
class Inputs : public kernel::IInputManager {
public:
    kernel::IInputMode* GetCurrentInputMode() override { return current; }
    void StopInputMode(kernel::InputModeStop) override {}
    // Null stands for no active input mode, the normal state for a purchase.
    kernel::IInputMode* current = nullptr;
};

// Both ways to open the payment window raise the same counter, so the tests don't depend on which
// of them is used.
class Store : public server::IStorePaymentManager {
public:
    bool PaymentModuleInitialized() const override { return initialized; }
    void OpenPaymentWindow() override { ++opened; }
    void OpenPaymentWindow(const kernel::Navigate&) override { ++opened; }
    bool initialized = true;
    int opened = 0;
};

class HalfPrice : public IParkExtensionDiscounts {
public:
    // Keeps the currency and halves the amount with integer division, so 500 coins become 250.
    std::optional<server::VOPrice> DiscountedParkExtensionPrice(const server::VOPrice& price) const override {
        return server::VOPrice(price.Price() / 2, price.Currency());
    }
};

// Texts carry their key and the level token, so a replaced token shows.
class Texts : public kernel::ILoca {
public:
    // The key comes first and ends at a space, which lets Key find it again. The level token stays
    // visible unless the code under test replaces it.
    std::string Get(std::string_view key) const override { return "<" + std::string(key) + " $level$>"; }
};

using Popup = mirelon::testing::ClosingPopup;

// Extends the first fixture, whose constructor runs before this one, so park, wallet and
// extensions are ready when the sign's services are added. Closing is counted in two places:
// closeRequests counts messages on the bus, while a Popup counts its own closing.
class SignPurchaseTest : public BuyExtensionTest {
protected:
    SignPurchaseTest() {
        // Puts the same park object into the holder that the extension manager already has, so a
        // change in a test reaches both.
        holder.SetCurrentVoPark(park);
        tokens.push_back(
            bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { navigations.push_back(m); }));
        tokens.push_back(
            bus.Subscribe<kernel::CloseCurrentPopupMessage>([this](const auto&) { ++closeRequests; }));
    }

    // Builds a new object on each call from the fixture's present state, so a test sets its
    // discounts before calling. The tests use the result as a temporary, which is gone by the time
    // a popup button is pressed; the button's action therefore has to work without it.
    ExtensionSignPurchase Purchase() {
        ExtensionPurchaseServices services;
        services.Bus = &bus;
        services.Extensions = &extensions;
        services.Parks = &holder;
        services.Instances = &instances;
        services.Unlocks = &unlocks;
        services.Input = &input;
        services.Balance = &wallet;
        services.Discounts = discounts;
        services.Store = &store;
        services.Loca = &loca;
        // Reads the level when it is asked for, not when the services are put together.
        services.PlayerLevel = [this] { return level; };
        return ExtensionSignPurchase(services);
    }
    // The manager hands out extensions as read only. The cast gives tests write access to the same
    // record, so the changed level or flag is what the rules see.
    VOParkExtension& Record(const char* id) {
        return const_cast<VOParkExtension&>(static_cast<const VOParkExtension&>(Extension(id)));
    }
    // Cuts the key out of a text made by Texts. In "<alert_button_ok $level$>" the space is at
    // index 16, so 15 characters are taken from index 1, which gives "alert_button_ok".
    std::string Key(const std::string& text) const { return text.substr(1, text.find(' ') - 1); }

    VOParkHolder holder;
    Instances instances;
    Unlocks unlocks;
    Inputs input;
    MovingObject moving;
    Store store;
    Texts loca;
    // Null means no discount, and the price of the extension applies as it is.
    const IParkExtensionDiscounts* discounts = nullptr;
    std::int32_t level = 10;
    mirelon::testing::PopupRequests popups{bus};
    std::vector<kernel::Navigate> navigations;
    int closeRequests = 0;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(SignPurchaseTest, TheRulesRefuseInTheirOrderAndExplainEachRefusal) {
    struct Case {
        const char* why;
        std::function<void()> arrange;
        const char* type; // no popup when null
        const char* text;
        const char* image;
    };
    // Most rows break two rules at once, and the answer shows which one is asked first. The order
    // is: own park, feature unlocked, not reserved for an action, available, level reached, no
    // object being moved. A locked feature with an extension reserved for an action must give the
    // quest text, for example. The first and last rules refuse without a popup.
    const std::vector<Case> cases = {
        {"a friend's park",
         [this] {
             // The locked feature would bring up a popup; none may appear, because a friend's park
             // is refused before that.
             instances.own = false;
             unlocks.extensionsUnlocked = false;
         },
         nullptr, "", ""},
        {"feature locked",
         [this] {
             unlocks.extensionsUnlocked = false;
             Record("extension002").UnlockedByAction(true);
         },
         "BigImageStandardNotification", "popup_extension_locked_by_quest_text", "char_investor"},
        {"only by an action",
         [this] {
             Record("extension002").UnlockedByAction(true);
             park->AvailableExtensions.clear();
         },
         "BigImageStandardNotification", "popup_extension_unlocked_by_action_text", "char_investor"},
        {"not available, whatever the level",
         [this] {
             park->AvailableExtensions.clear();
             level = 0;
         },
         "StandardNotification", "popup_extension_not_available_text", ""},
        {"level 9 of 10",
         [this] {
             // Level 9 against the required 10 has to win over the moved object, which would
             // refuse silently.
             level = 9;
             input.current = &moving;
         },
         "StandardNotification", "popup_extension_locked_text", ""},
        {"an object being moved", [this] { input.current = &moving; }, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Sets everything back to a state in which the purchase is allowed, as the cases share one
        // fixture. Without it, a condition from an earlier row would still hold and could hide the
        // rule under test.
        instances.own = true;
        unlocks.extensionsUnlocked = true;
        Record("extension002").UnlockedByAction(false);
        Record("extension002").Level(10);
        park->AvailableExtensions = {"extension002"};
        level = 10;
        input.current = nullptr;
        popups.clear();
        c.arrange();

        EXPECT_FALSE(Purchase().MayUnlockExtension(Extension("extension002")));
        if (c.type == nullptr) {
            EXPECT_TRUE(popups.empty());
            continue;
        }
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].type, c.type);
        EXPECT_EQ(Key(popups[0].data->Text), c.text);
        EXPECT_EQ(popups[0].data->ImageName, c.image);
        EXPECT_EQ(popups[0].data->Priority, kernel::PopupPriority::PRIORITY_STANDARD);
        EXPECT_EQ(Key(popups[0].Button()), "alert_button_ok");
        Popup popup;
        // The button does no more than close the popup, and it closes it once.
        popups[0].Press(popup);
        EXPECT_EQ(popup.closed, 1);
    }
    // The level refusal names the extension's level.
    Record("extension002").Level(10);
    // The last case left a moved object behind and the player at level 10, so availability, level
    // and input mode are set anew before the text is checked.
    park->AvailableExtensions = {"extension002"};
    level = 9;
    popups.clear();
    input.current = nullptr;
    Purchase().MayUnlockExtension(Extension("extension002"));
    ASSERT_EQ(popups.size(), 1u);
    // Compares the whole text and not just the key. The token has been replaced by 10, the level
    // the extension needs, and not by 9, the level the player has.
    EXPECT_EQ(popups[0].data->Text, "<popup_extension_locked_text 10>");

    // Reaching the level exactly is enough: 10 of 10 is allowed, and no popup appears.
    level = 10;
    popups.clear();
    EXPECT_TRUE(Purchase().MayUnlockExtension(Extension("extension002")));
    EXPECT_TRUE(popups.empty());
}

TEST_F(SignPurchaseTest, TheOfferBuysWithExactlyThePriceAndSendsThePlayerToTheBankWithLess) {
    struct Case {
        const char* id;
        server::Balance balance;
        const char* button;
    };
    // The button depends on balance and currency. With 500 coins for a price of 500 the player can
    // confirm, while 499 leads to the bank. A premium price of 41 with 40 held gets a button of
    // its own.
    const std::vector<Case> cases = {
        {"extension002", server::Balance(500, 0, 0, 0, 0, 0), "alert_button_ok"},
        {"extension002", server::Balance(499, 0, 0, 0, 0, 0), "alert_button_bank"},
        {"extension003", server::Balance(0, 40, 0, 0, 0, 0), "button_bank_buy"}};
    park->AvailableExtensions = {"extension002", "extension003"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        wallet.OnUserDataReceived(c.balance);
        popups.clear();
        // The callback is left empty, which is accepted because this test never presses the
        // button.
        Purchase().OnExtensionSignClicked(Extension(c.id), {});
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].type, "BigImageStandardNotification");
        EXPECT_EQ(Key(popups[0].data->Title), "buy_park_extension_title");
        EXPECT_EQ(popups[0].data->ImageName, "char_investor");
        EXPECT_EQ(Key(popups[0].Button()), c.button);
        // The popup data must be the payment kind, since that carries the price. The cast is
        // asserted before the price is compared with the one calculated for the same extension.
        auto* offer = dynamic_cast<server::PaymentNotificationData*>(popups[0].data.get());
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->Price, Purchase().CalculateBuyExtensionPrice(Extension(c.id)));
    }
    // "diamonds" in the template becomes Premium, by the rule that anything other than "default"
    // is a premium currency.
    EXPECT_EQ(Purchase().CalculateBuyExtensionPrice(Extension("extension003"))->Currency(),
              server::Currency::Premium);
}

TEST_F(SignPurchaseTest, ConfirmingBuysOnceTheCommandHasTakenThePrice) {
    int bought = 0;
    // The callback tells the sign that the purchase is done. It must run once, after the wallet
    // has gone from 500 to 0 and one command is queued.
    Purchase().OnExtensionSignClicked(Extension("extension002"), [&] { ++bought; });
    ASSERT_EQ(popups.size(), 1u);
    Popup popup;
    popups[0].Press(popup);
    EXPECT_EQ(popup.closed, 1);
    EXPECT_TRUE(Open("extension002"));
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 0);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
    EXPECT_EQ(bought, 1);
}

TEST_F(SignPurchaseTest, AConfirmationTheWalletNoLongerCoversLeavesTheAreaLockedAndTheSignStanding) {
    int bought = 0;
    Purchase().OnExtensionSignClicked(Extension("extension002"), [&] { ++bought; });
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_EQ(Key(popups[0].Button()), "alert_button_ok");
    // The offer was made with 500 coins, so its button still says OK. The balance must be checked
    // again when the button is pressed, and 499 no longer covers the price.
    wallet.OnUserDataReceived(server::Balance(499, 0, 0, 0, 0, 0)); // spent while the offer was open
    Popup popup;
    popups[0].Press(popup);
    // The popup closes even though nothing was bought. The callback stays silent, which keeps the
    // sign in place.
    EXPECT_EQ(popup.closed, 1);
    EXPECT_FALSE(Open("extension002"));
    EXPECT_TRUE(park->UnlockedExtensions().empty());
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_EQ(bought, 0);
}

TEST_F(SignPurchaseTest, ADiscountLowersTheOfferAndThePayment) {
    HalfPrice half;
    // Set before Purchase is called, since the services copy this pointer when they are put
    // together.
    discounts = &half;
    // 250 coins match the halved price exactly. At the full 500 the offer would show the bank
    // button, and a wallet at 0 afterwards shows that the lower price was paid as well as
    // displayed.
    wallet.OnUserDataReceived(server::Balance(250, 0, 0, 0, 0, 0));
    Purchase().OnExtensionSignClicked(Extension("extension002"), {});
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Key(popups[0].Button()), "alert_button_ok");
    Popup popup;
    popups[0].Press(popup);
    EXPECT_TRUE(Open("extension002"));
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 0);
}

TEST_F(SignPurchaseTest, TheBankOpensForCoinsAndTheStoreForPremium) {
    park->AvailableExtensions = {"extension002", "extension003"};
    wallet.OnUserDataReceived(server::Balance(0, 0, 0, 0, 0, 0));
    Popup coins;
    // Coins go through a navigation message to the bank window, and the store must stay closed.
    Purchase().OpenBank(coins, *Purchase().CalculateBuyExtensionPrice(Extension("extension002")));
    EXPECT_EQ(coins.closed, 1);
    ASSERT_EQ(navigations.size(), 1u);
    const kernel::Navigate& bank = navigations[0];
    EXPECT_EQ(bank.WindowType, "BankWindow");
    EXPECT_EQ(bank.Action, kernel::NavigateAction::Show);
    EXPECT_EQ(bank.Mode, kernel::WindowMode::FullyModal);
    // The flags are part of the message's contract with the window that opens, so the set ones are
    // checked together here and the two unset ones right after.
    EXPECT_TRUE(bank.ShowFadeIn && bank.ShowAdvisor && bank.Tracking && bank.ShowNextWindowInHistory &&
                bank.ForceWindowClose);
    EXPECT_FALSE(bank.StartNewTracking || bank.DeleteHistory);
    EXPECT_EQ(store.opened, 0);

    const server::VOPrice premium = *Purchase().CalculateBuyExtensionPrice(Extension("extension003"));
    Popup gems;
    Purchase().OpenBank(gems, premium);
    EXPECT_EQ(store.opened, 1);
    // An unready payment module keeps the store shut, but the popup is closed all the same. That
    // is why gems reaches 2 closings with the store opened once.
    store.initialized = false;
    Purchase().OpenBank(gems, premium);
    EXPECT_EQ(store.opened, 1) << "nothing while the payment module is not ready";
    EXPECT_EQ(gems.closed, 2);
    EXPECT_EQ(navigations.size(), 1u);
}

TEST_F(SignPurchaseTest, TheInsufficientPopupOffersTradingOnlyWithPremiumCurrencyLeft) {
    struct Case {
        std::int64_t premium;
        const char* button;
        int navigations;
        int storeOpened;
    };
    // Both rows lack coins for a coin price. With 40 premium left the player can trade, so the
    // button leads to the bank by navigation; with 0 premium the store is opened instead.
    const std::vector<Case> cases = {{40, "purchase_go_to_bank_default", 1, 0},
                                     {0, "purchase_go_to_bank_premium", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        wallet.OnUserDataReceived(server::Balance(0, c.premium, 0, 0, 0, 0));
        // The recorders and counters are cleared in each round, as the second row expects no
        // navigation at all and the first one causes one.
        popups.clear();
        navigations.clear();
        store.opened = 0;
        closeRequests = 0;
        Purchase().ShowInsufficientPopup(Extension("extension002"));
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].type, "InsufficientCurrencyNotification");
        EXPECT_EQ(Key(popups[0].data->Title), "purchase_error_balance_default_title");
        EXPECT_EQ(Key(popups[0].data->Text), "purchase_error_balance_default_text");
        EXPECT_EQ(Key(popups[0].Button()), c.button);
        Popup popup;
        popups[0].Press(popup);
        // This popup is closed by a message on the bus and not through the Popup object, so the
        // fixture's counter is checked.
        EXPECT_EQ(closeRequests, 1);
        EXPECT_EQ(static_cast<int>(navigations.size()), c.navigations);
        EXPECT_EQ(store.opened, c.storeOpened);
    }
    // A premium price goes to the store at once.
    popups.clear();
    Purchase().ShowInsufficientPopup(Extension("extension003"));
    EXPECT_TRUE(popups.empty());
    // The last round left the counter at 1, and the direct way to the store adds one more without
    // any popup.
    EXPECT_EQ(store.opened, 2);
}

} // namespace
} // namespace mirelon::park
