/*
 * Tests how UnlockManager keeps features either locked or unlocked, from the player record, from
 * direct calls and from purchases. Record fetches a user whose unlocked_objects rebuild both
 * lists; before the first record nothing can be unlocked. Changes are announced as
 * UnlockedNewFeatureMessage, which the fixture collects in announced, while commands wait in the
 * lazy batch until Sent executes it. The wallet is a real PaymentManager with a known balance and
 * two buy options, so buying is checked down to the amount left.
 */
#include "guidance/story/UnlockManager.h"

#include "features/products/UnlockFeatureCommand.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/json/Reader.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/VOBuyOption.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "ui/hud/UnlockMessages.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using nlohmann::json;
using F = server::UnlockFeature;

class UnlockManagerTest : public ::testing::Test {
protected:
    UnlockManagerTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        // 2000 of the default currency and 30 premium. The premium option at 25 is therefore
        // affordable once, leaving 5, and the default one at 2500 is out of reach.
        wallet.OnUserDataReceived(server::Balance(2000, 30, 0, 0, 0, 0));
        std::vector<server::VOBuyOption> options(2);
        platform::json::Read(json{{"_id", "feature_premium"}, {"price", {{"price", 25}, {"Currency", 1}}}},
                             options[0]);
        platform::json::Read(json{{"_id", "feature_default"}, {"price", {{"price", 2500}, {"Currency", 0}}}},
                             options[1]);
        wallet.OnBuyOptionsReceived(options);
        tokens.push_back(bus.Subscribe<ui::UnlockedNewFeatureMessage>(
            [this](const ui::UnlockedNewFeatureMessage& m) { announced.push_back(m.Feature); }));
        // This handler and the next write to one list, so the order of the two messages can be
        // checked, not just that both came.
        tokens.push_back(bus.Subscribe<ui::UnlockedObjectsReceivedMessage>(
            [this](const auto&) { order.push_back("received"); }));
        tokens.push_back(
            bus.Subscribe<ui::SetupFeaturesMessage>([this](const auto&) { order.push_back("setup"); }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const auto&) { ++popups; }));
    }

    // The request goes out first, as the reply needs one to answer. unlocks hears of the result
    // through users, so calling this again delivers a newer record.
    void Record(const json& unlocked) {
        users.GetUser();
        remote.Reply("getUser", {{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"}, {"unlocked_objects", unlocked}});
    }
    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const json& payload : batch.payloads) {
                all.push_back(payload);
            }
        }
        service.sent.clear();
        return all;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    testing::RecordingRemote remote;
    server::UserService users{remote, nullptr};
    // Built with the fixture, before any record has come in, and declared after the bus, user
    // service and wallet it refers to.
    UnlockManager unlocks{bus, users, kernel::Later<server::IPaymentManager>(wallet)};
    std::vector<F> announced;
    std::vector<std::string> order;
    int popups = 0;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(UnlockManagerTest, ARecordSortsEveryFeatureIntoOneListInEnumerationOrder) {
    Record({"trade", "shop", "teleporter"});
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(F::shop));
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(F::trade));
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::warehouse));
    EXPECT_EQ(unlocks.UnlockedObjects(), (std::vector<std::string>{"shop", "trade"}))
        << "enumeration order, the unknown name ignored";
    // Two of 33 features are unlocked, which leaves 31; teleporter is no known feature and ends up
    // in neither list.
    EXPECT_EQ(unlocks.LockedObjects().size(), 31u);
    EXPECT_EQ(unlocks.LockedObjects().front(), "advisorui");
    EXPECT_EQ(unlocks.LockedObjects().back(), "parkphanerozoic");
    EXPECT_EQ(order, (std::vector<std::string>{"received", "setup"}));

    // shop and trade are absent from this record and so become locked again; nothing is merged
    // with the previous one.
    Record({"booster"});
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::shop)) << "a later record rebuilds both lists";
    EXPECT_EQ(unlocks.UnlockedObjects(), (std::vector<std::string>{"booster"}));
}

TEST_F(UnlockManagerTest, BeforeAnyRecordEveryQueryIsLockedWithTheErrorLine) {
    testing::LogCapture log;
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::shop));
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::menubuttons));
    // Counted before the UnlockFeature call below, so the two errors come from the two queries
    // alone.
    EXPECT_EQ(log.Count(platform::LogType::Error), 2u) << log.Text();
    EXPECT_TRUE(log.Contains("could not find feature menubuttons in config"));
    EXPECT_FALSE(unlocks.UnlockFeature(F::shop)) << "nothing to move before the record";
}

TEST_F(UnlockManagerTest, LockingAndUnlockingAnnounceEachRealChangeOnly) {
    Record({"shop"});
    testing::LogCapture log;
    // Locking is announced with the same message as unlocking, which is why shop is in the list
    // twice after one of each.
    unlocks.LockFeature(F::shop);
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::shop));
    EXPECT_TRUE(unlocks.UnlockFeature(F::shop));
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(F::shop));
    EXPECT_EQ(announced, (std::vector<F>{F::shop, F::shop}));

    EXPECT_FALSE(unlocks.UnlockFeature(F::shop));
    EXPECT_FALSE(unlocks.MoveToLocked(F::trade));
    EXPECT_EQ(announced.size(), 2u) << "no change, no message";
    EXPECT_TRUE(log.Contains("Feature shop was already unlocked"));
    EXPECT_TRUE(log.Contains("Feature trade was already locked"));
    // The 33 features are still spread over both lists: a move neither loses nor doubles one.
    EXPECT_EQ(unlocks.UnlockedObjects().size() + unlocks.LockedObjects().size(), 33u);
}

TEST_F(UnlockManagerTest, TheServersAnswerDecidesAnUnlockFeatureCommand) {
    Record({});
    std::make_shared<features::UnlockFeatureCommand>(F::trade, &unlocks)->Execute();
    EXPECT_EQ(Sent(), json::array({{{"command_name", "unlockFeature"}, {"feature", "trade"}}}));
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::trade)) << "nothing before the answer";
    service.Reply({false});
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::trade)) << "a refused entry stays locked";

    std::make_shared<features::UnlockFeatureCommand>(F::trade, &unlocks)->Execute();
    // The return value does not matter here; the call executes the batch, and without that the
    // reply would have no entry to answer.
    Sent();
    service.Reply({true});
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(F::trade));
    EXPECT_EQ(announced, (std::vector<F>{F::trade}));
}

TEST_F(UnlockManagerTest, BuyingPaysTheOptionUnlocksAndAnnouncesThePurchase) {
    Record({"shop"});
    unlocks.BuyFeature(F::friends, "feature_premium");
    // A purchase unlocks at once, with its command still in the batch, whereas an
    // UnlockFeatureCommand waits for the server's answer.
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(F::friends));
    EXPECT_EQ(wallet.Balance().BalancePremium(), 5);
    EXPECT_EQ(announced, (std::vector<F>{F::friends, F::friends})) << "the unlock, then the purchase";
    EXPECT_EQ(Sent(), json::array({{{"command_name", "buyFeature"},
                                    {"price_payed", 25},
                                    {"feature", "friends"},
                                    {"buy_option_id", "feature_premium"}}}));

    announced.clear();
    // The first purchase left 5 premium, so the balance is put back to 30 to afford another 25.
    wallet.OnUserDataReceived(server::Balance(2000, 30, 0, 0, 0, 0));
    testing::LogCapture log;
    unlocks.BuyFeature(F::shop, "feature_premium");
    EXPECT_EQ(announced, (std::vector<F>{F::shop})) << "an open feature: the purchase only";
    EXPECT_TRUE(log.Contains("Feature shop was already unlocked"));
    Sent();
}

TEST_F(UnlockManagerTest, AShortBalanceOrAnUnknownOptionSendsNothing) {
    Record({});
    // The price of 2500 exceeds the balance of 2000, so nothing is deducted or queued. The call
    // after it names an option the wallet does not have and must leave the balance, the feature
    // and the batch untouched as well.
    unlocks.BuyFeature(F::booster, "feature_default");
    EXPECT_EQ(popups, 1) << "the insufficient-currency popup";
    unlocks.BuyFeature(F::booster, "feature_none");
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::booster));
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 2000);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(Sent(), json::array());
}

} // namespace
} // namespace mirelon::guidance
