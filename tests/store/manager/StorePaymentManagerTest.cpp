/*
 * Checks how the store payment manager turns server answers into store items, purchases into
 * popups and reports, and timed offers into announcements. A shared rig builds the manager on
 * fakes and starts it, which leaves its config request waiting for the test to answer or fail.
 * From there a test fills the store catalogue, runs the payment service's start-up over some
 * frames, and answers the HTTP requests that follow. Results are read from what the fakes
 * recorded: remote calls, popups, announced packs, settings and attributed purchases. The clock
 * stands still at one moment, so the edges of time windows can be tested to the second.
 */
#include "store/manager/StorePaymentManager.h"

#include "../payment/PaymentFakes.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/PaymentFakes.h"
#include "platform/scene/SceneGraph.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/LevelMessages.h"
#include "server/account/VOLevelTemplate.h"
#include "server/seams/IAttributionService.h"
#include "store/manager/StarterpackMessages.h"
#include "store/manager/StoreNotificationData.h"
#include "store/manager/StorePaymentService.h"
#include "store/payment/MirelonPaymentService.h"
#include "support/LogCapture.h"
#include "support/PopupRequests.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "tasks/conditions/StarterPackageBoughtCondition.h"
#include "ui/hud/UnlockMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::store::testing {
namespace {

using nlohmann::json;

// Unix time in seconds. The rig's clock answers this same moment on each call, so an end of Now +
// 1 is still running and an end of Now is already over.
constexpr std::int64_t Now = 1'700'000'000;

// Both flags start locked, so a test opens just the feature it needs. Any feature other than these
// two reads as locked, and the unlock and lock calls leave the flags alone; tests set the fields
// directly.
struct Unlocks : server::IUnlockManager {
    bool starterpack = false;
    bool balanceui = false;
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return (feature == server::UnlockFeature::starterpack && starterpack) ||
               (feature == server::UnlockFeature::balanceui && balanceui);
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
};

// Keeps custom purchases in the order they were sent, while the level-up calls are dropped. A test
// can therefore tell a reported purchase from a cancelled one by the size of the list.
struct Attribution : server::IAttributionService {
    void SendLevel10LevelUp() override {}
    void SendLevel12LevelUp() override {}
    void SendLevel15LevelUp() override {}
    void SendLevelUp(std::int32_t) override {}
    void SendCustomPurchase(const server::AttributionPurchase& purchase) override {
        purchases.push_back(purchase);
    }
    std::vector<server::AttributionPurchase> purchases;
};

// Member order matters here. The manager is given references to the fakes above it, so they must
// be built before it and destroyed after it. The subscription at the end captures this, so a rig
// must not be copied or moved once built.
struct ManagerRig : PaymentRig {
    Unlocks unlocks;
    Attribution attribution;
    mirelon::testing::Wallet wallet;
    platform::SceneGraph graph{loop};
    corvane::services::core::ServiceManager packages{&graph};
    kernel::MessageBus bus;
    mirelon::testing::RecordingRemote remote;
    StorePaymentService service{remote};
    // The first function gives the fixed moment and the second a zero time span, so no result
    // depends on the machine's clock.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(Now)); },
                            [] { return kernel::TimeSpan(0); }};
    // Points at the service that the package container holds; the rig does not own it. It stays
    // null until the constructor body registers the service.
    MirelonPaymentService* payment = nullptr;
    mirelon::testing::FakeUserManager users;
    mirelon::testing::RecordedStatistics stats;
    struct Constants : kernel::IGameConstants {
        // Throws std::out_of_range for a key that was not set, so code under test has to ask
        // HasConstant before it reads a number. A test leaves a constant out to stand for a game
        // without that setting.
        float GetNumber(std::string_view key) const override { return numbers.at(std::string(key)); }
        // Returns a reference, so the empty text has to be a member; a local string would be gone
        // before the caller could read it.
        const std::string& GetString(std::string_view) const override { return empty; }
        bool HasConstant(std::string_view key) const override { return numbers.count(std::string(key)) > 0; }
        bool HasStringConstant(std::string_view) const override { return false; }
        std::map<std::string, float> numbers;
        std::string empty;
    } constants;
    mirelon::testing::FakeActionFactory actions;
    // Arguments written as {} are default-made, so the manager runs without those collaborators in
    // these tests. The statistics are passed as a plain pointer and may be null, as the last test
    // does.
    StorePaymentManager manager{service,
                                bus,
                                &stats,
                                kernel::Later<server::IUserManager>(users),
                                {},
                                {},
                                kernel::Later<kernel::DateUtils>(clock),
                                kernel::Later<platform::IKeyValueStore>(settings),
                                kernel::Later<server::IUnlockManager>(unlocks),
                                {},
                                {},
                                kernel::Later<server::IActionFactory>(actions),
                                kernel::Later<kernel::IGameConstants>(constants),
                                {},
                                kernel::Later<server::IAttributionService>(attribution),
                                kernel::Later<server::IPaymentManager>(wallet)};
    // Starts listening before the constructor body calls Initialize, so a popup published during
    // start-up would be recorded too.
    mirelon::testing::PopupRequests popups{bus};
    // Serves as the sender that the bus messages ask for; its value has no meaning.
    std::shared_ptr<int> sender = std::make_shared<int>(0);
    // Every starter-pack announcement: the pack's product id, or "none".
    std::vector<std::string> announced;
    // Declared after the list it writes to, so the subscription is dropped first on destruction
    // and the callback cannot touch a destroyed vector.
    kernel::MessageSubscriptionToken announcements =
        bus.Subscribe<StarterpackUpdatedMessage>([this](const StarterpackUpdatedMessage& message) {
            announced.push_back(message.Pack ? message.Pack->ProductIdentifier : "none");
        });

    ManagerRig() {
        corvane::payment::PaymentServiceSettings paymentSettings;
        paymentSettings.LiveServerUrl = "https://pay.example/mobile/";
        payment = &packages.Register<MirelonPaymentService>(Environment(), paymentSettings,
                                                            [] { return std::optional<std::int64_t>(7); });
        // The manager gets a function rather than the pointer, so the service is looked up when it
        // is needed. It is set before Initialize, so the manager can already reach the service
        // when the config answer comes in.
        manager.UsePaymentService([this] { return payment; });
        // Sends getPaymentPrototypes at once. Each new rig therefore has one config request open,
        // and a test can call Reply or Fail without asking for it first.
        manager.Initialize();
    }
};

// Builds one entry of payment_configs. The coins already include the bonus, which is a percentage:
// 1100 coins with a bonus of 10 mean a base of 1000. The nested braces become a JSON object
// because each inner pair starts with a string.
json Config(const std::string& id, int coins, int bonus) {
    return {{"package_name", id}, {"coins", coins}, {"bonus", bonus}};
}

TEST(StorePaymentManagerTest, PackagesBecomeStoreItems) {
    ManagerRig rig;
    // One call with a single null parameter is expected straight after construction, before any
    // reply.
    ASSERT_EQ(rig.remote.Params("getPaymentPrototypes"), (std::vector<json>{json::array({nullptr})}));
    EXPECT_FALSE(rig.manager.IsInitialized());
    rig.remote.Reply(
        "getPaymentPrototypes",
        {{"payment_configs", {Config("p.small", 1100, 10), Config("p.big", 9, -1), Config("", 5, 0)}}});
    ASSERT_TRUE(rig.manager.IsInitialized());
    const auto& items = rig.manager.PaymentModuleItems();
    // Three entries went in and two come out, since the one with an empty package name is dropped.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].PackageId, "p.small");
    // The base is worked back from the total: 100/110 × 1100 = 1000. BonusValue keeps the full
    // 1100 that the buyer receives.
    EXPECT_EQ(items[0].Value, 1000);
    EXPECT_EQ(items[0].BonusValue, 1100);
    EXPECT_EQ(items[1].Value, 9); // 100/99 × 9 = 9.09
    ASSERT_NE(rig.payment->Module()->GetPaymentItems(), nullptr);
    EXPECT_EQ(rig.payment->Module()->GetPaymentItems()->size(), 2u) << "handed to the payment service";
}

// A package whose coins cannot be read, or whose name is taken, is never sold: it is left out alone
// and the rest of the answer becomes the store.
TEST(StorePaymentManagerTest, EachBadPackageIsLeftOutAlone) {
    ManagerRig rig;
    // Has to exist before the reply, because the warnings are logged while the answer is being
    // read.
    mirelon::testing::LogCapture log;
    json text = Config("p.text", 100, 0);
    text["coins"] = "many";
    json wide = Config("p.wide", 100, 0);
    // This is 2^32, one more than an unsigned 32-bit number can hold. Cut to 32 bits it would turn
    // into 0 and look like a valid amount, so the reader has to refuse it rather than narrow it.
    wide["coins"] = 4294967296;
    rig.remote.Reply("getPaymentPrototypes",
                     {{"payment_configs",
                       {Config("p.small", 1100, 10), text, Config("p.negative", -100, 0), wide,
                        Config("p.small", 5, 0), Config("p.big", 9, -1)}}});
    ASSERT_TRUE(rig.manager.IsInitialized());
    std::vector<std::string> packages;
    for (const auto& item : rig.manager.PaymentModuleItems()) {
        packages.push_back(item.PackageId);
    }
    EXPECT_EQ(packages, (std::vector<std::string>{"p.small", "p.big"}));
    // Shows which of the two p.small entries was kept: the first has 1100 coins, the second 5.
    EXPECT_EQ(rig.manager.PaymentModuleItems().at(0).BonusValue, 1100) << "the first of a name stays";
    // Entries are counted from 0 in the order sent, so index 1 is the text, 2 the negative and 3
    // the too wide number. A repeated name is reported against the whole list and names the
    // package instead of a position.
    for (const char* warning : {"field payment_configs[1].coins refused",
                                "field payment_configs[2].coins refused: a number below 0",
                                "field payment_configs[3].coins refused",
                                "field payment_configs.package_name refused: p.small is listed before"}) {
        EXPECT_TRUE(log.Contains(warning)) << warning << "\n" << log.Text();
    }
}

TEST(StorePaymentManagerTest, FailingConfigIsRetriedThenGivenUpEmpty) {
    ManagerRig rig;
    // Each Fail answers the request that is open. Every failure but the last makes the manager ask
    // again at once, with no frames stepped in between, and the assert at the top of the loop
    // shows that it has not given up early.
    for (int i = 0; i < StorePaymentManager::ConfigAttempts; ++i) {
        ASSERT_FALSE(rig.manager.IsInitialized());
        rig.remote.Fail("getPaymentPrototypes", "down");
    }
    // The first request counts as an attempt, so the total equals ConfigAttempts and the last
    // failure sends nothing more.
    EXPECT_EQ(rig.remote.Params("getPaymentPrototypes").size(),
              static_cast<std::size_t>(StorePaymentManager::ConfigAttempts));
    EXPECT_TRUE(rig.manager.IsInitialized()) << "start-up goes on";
    EXPECT_TRUE(rig.manager.PaymentModuleItems().empty());
}

TEST(StorePaymentManagerTest, PurchaseOutcomesShowOnePopupEach) {
    ManagerRig rig;
    rig.remote.Reply("getPaymentPrototypes", {{"payment_configs", {Config("p.small", 100, 0)}}});
    rig.payment->SetPaymentItems(rig.manager.PaymentModuleItems());
    rig.store.SetCatalogue({Priced("p.small", "4.99")});
    rig.loop.Step(0.1f);
    // The service's start-up is a routine that moves on as frames pass, so readiness is checked
    // after stepping several of them. The host is kept in a variable for the rest of the test.
    auto run = std::make_unique<platform::RoutineHost>(rig.loop);
    run->Start(rig.payment->Initialize());
    rig.Frames(6);
    ASSERT_TRUE(rig.manager.PaymentModuleInitialized());
    ASSERT_EQ(rig.http.open.size(), 1u) << "the event query once the store is ready";
    EXPECT_EQ(rig.http.open.front().url, "https://pay.example/API/packageAvailable");
    // Answers the event query, so that the later answers in this test belong to the purchases.
    rig.http.Answer("0");

    std::vector<std::string> outcomes;
    auto sub =
        rig.manager.SubscribePurchases([&](const std::string& id) { outcomes.push_back("done:" + id); },
                                       [&](const std::string& id) { outcomes.push_back("ended:" + id); });
    rig.manager.BuyPaymentItem("p.small");
    rig.Frames(2);
    // A store purchase is not complete until the server has confirmed it. The first frames bring
    // the purchase as far as the HTTP request, and the frames after the answer let the result
    // reach the popup and the subscriber.
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_EQ(rig.popups[0].data->Title, "popup_thank_you_for_your_purchase_title");

    rig.manager.BuyPaymentItem("p.small");
    rig.Frames(2);
    // The store accepted this purchase but the server refuses it. It is reported through the
    // second callback, not the first, and shows an error popup.
    rig.http.Answer(R"({"ErrorCode":"X","Message":"no"})");
    rig.Frames(2);
    ASSERT_EQ(rig.popups.size(), 2u);
    EXPECT_EQ(rig.popups[1].type, "ErrorNotification");

    // An id that is not on sale is refused inside the call itself, which is why no frames are
    // stepped before the outcomes are read.
    rig.manager.BuyPaymentItem("p.none");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"done:p.small", "ended:p.small", "ended:p.none"}));
    EXPECT_EQ(rig.popups.size(), 2u) << "a refusal shows nothing";
}

TEST(StorePaymentManagerTest, AReadyStoreLoadsTheWalletsDataAndABookedPurchaseIsReported) {
    ManagerRig rig;
    // With the constant at 1 the first-payment item is on offer, and with balanceui left locked it
    // counts as not yet received. Both are needed for the offer popup expected below.
    rig.constants.numbers["first_payment_item_enabled"] = 1;
    rig.unlocks.starterpack = true;
    rig.remote.Reply(
        "getPaymentPrototypes",
        {{"payment_configs", {Config("p.small", 100, 0)}},
         {"payment_items", json::array({{{"_id", "bbbbbbbbbbbbbbbbbbbbbbb1"}, {"first_payment", true}}})}});
    rig.store.SetCatalogue({Priced("p.small", "4.99")});
    auto run = std::make_unique<platform::RoutineHost>(rig.loop);
    run->Start(rig.payment->Initialize());
    rig.Frames(6);
    EXPECT_EQ(rig.wallet.paymentDataRequests, 1) << "buy options, promotions and the game-side event";
    ASSERT_EQ(rig.popups.size(), 1u) << "the first-payment offer, once the store is ready";
    EXPECT_EQ(rig.popups[0].type, "FirstPaymentItemNotification");
    const auto* offer = dynamic_cast<const FirstPaymentItemNotificationData*>(rig.popups[0].data.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->FirstpaymentItem.Id.ToString(), "bbbbbbbbbbbbbbbbbbbbbbb1");
    rig.http.Answer("0");

    // The failure applies to the next purchase alone: the second buy goes through without it being
    // reset. A cancelled purchase also needs no HTTP answer here, as the test goes straight on to
    // the next one.
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::UserCancelled;
    rig.manager.BuyPaymentItem("p.small");
    rig.Frames(2);
    EXPECT_TRUE(rig.attribution.purchases.empty()) << "a cancelled purchase is no purchase";
    rig.manager.BuyPaymentItem("p.small");
    rig.Frames(2);
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    ASSERT_EQ(rig.attribution.purchases.size(), 1u);
    EXPECT_EQ(rig.attribution.purchases[0].ProductId, "p.small");
    // Price and currency come from the store's catalogue entry, not from the server's config,
    // which carries neither.
    EXPECT_EQ(rig.attribution.purchases[0].LocalizedPrice, "4.99");
    EXPECT_EQ(rig.attribution.purchases[0].IsoCurrencyCode, "EUR");
    EXPECT_FALSE(rig.attribution.purchases[0].TransactionId.empty());
}

TEST(StorePaymentManagerTest, TheSecondPackageThanksOnlyFromLevelThree) {
    const std::string package2 = "com.corvane.mirelongame.package2";
    // The two levels sit on either side of the limit: level 2 gives no popup, level 3 gives one.
    // Each level gets its own rig, so popups and settings do not carry over.
    for (const int level : {2, 3}) {
        ManagerRig rig;
        rig.users.User()->CurrentLevel(level);
        rig.remote.Reply("getPaymentPrototypes", {{"payment_configs", {Config(package2, 550, 10)}}});
        rig.store.SetCatalogue({Priced(package2, "4.99")});
        auto run = std::make_unique<platform::RoutineHost>(rig.loop);
        run->Start(rig.payment->Initialize());
        rig.Frames(6);
        rig.http.Answer("0");
        rig.manager.BuyPaymentItem(package2);
        rig.Frames(2);
        rig.http.Answer(R"({"Result":"OK"})");
        rig.Frames(2);
        EXPECT_EQ(rig.popups.size(), level < 3 ? 0u : 1u) << "level " << level;
        EXPECT_EQ(rig.settings.GetString(StorePaymentManager::PaymentUserKey),
                  std::to_string(rig.users.User()->PaymentId()))
            << "the paying player is kept either way";
    }
}

TEST(StorePaymentManagerTest, FirstPaymentItemCountsAsReceived) {
    // An empty optional means that the constant or the statistic is not set at all, which is a
    // different case from a value of 0.
    struct Case {
        std::optional<float> enabled;
        bool balanceui;
        std::optional<float> statistic;
        bool received;
    };
    const std::vector<Case> cases{
        {std::nullopt, false, std::nullopt, true}, // not offered: nothing to advertise
        {0.0f, true, std::nullopt, true},
        {1.9f, false, 1.0f, false}, // the balance not shown yet: counts as not received
        {1.0f, true, std::nullopt, false},
        {1.0f, true, 1.0f, true},
        {std::numeric_limits<float>::infinity(), true, std::nullopt, true},
    };
    // The result follows a fixed order of questions. An item that is not offered counts as
    // received, whatever the rest says; then a hidden balance counts as not received, even with
    // the statistic at 1; only then does the statistic decide. The 1.9 row shows a fraction above
    // 1 still counts as enabled, and infinity counts as not enabled.
    for (const Case& c : cases) {
        ManagerRig rig;
        if (c.enabled) {
            rig.constants.numbers["first_payment_item_enabled"] = *c.enabled;
        }
        rig.unlocks.balanceui = c.balanceui;
        if (c.statistic) {
            rig.stats.stats[StorePaymentManager::FirstPaymentStatistic] = *c.statistic;
        }
        EXPECT_EQ(rig.manager.UserHasFirstPaymentItemReceived(), c.received)
            << c.enabled.value_or(-1) << " " << c.balanceui << " " << c.statistic.value_or(-1);
    }
}

TEST(StorePaymentManagerTest, ACancelledFirstPurchaseKeepsTheOfferAndABookedOneEndsIt) {
    ManagerRig rig;
    rig.constants.numbers["first_payment_item_enabled"] = 1;
    rig.unlocks.balanceui = true;
    rig.remote.Reply("getPaymentPrototypes", {{"payment_configs", {Config("p.small", 100, 0)}}});
    rig.store.SetCatalogue({Priced("p.small", "4.99")});
    auto run = std::make_unique<platform::RoutineHost>(rig.loop);
    run->Start(rig.payment->Initialize());
    rig.Frames(6);
    rig.http.Answer("0");
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::UserCancelled;
    rig.manager.BuyPaymentItem("p.small");
    rig.Frames(2);
    // The offer must survive a cancelled purchase, or the player would lose it without having
    // paid.
    EXPECT_FALSE(rig.manager.UserHasFirstPaymentItemReceived()) << "cancelled";
    rig.manager.BuyPaymentItem("p.small");
    rig.Frames(2);
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    EXPECT_TRUE(rig.manager.UserHasFirstPaymentItemReceived());
}

TEST(StorePaymentManagerTest, FirstPaymentErrorAfterAViewReinitialisesOnce) {
    ManagerRig rig;
    rig.remote.Reply("getPaymentPrototypes", {{"payment_configs", {Config("p.small", 100, 0)}}});
    rig.store.SetCatalogue({Priced("p.small", "4.99")});
    auto run = std::make_unique<platform::RoutineHost>(rig.loop);
    run->Start(rig.payment->Initialize());
    rig.Frames(6);
    // No view data has been asked for yet, so this error must not start another config request;
    // the count stays at the one from start-up.
    rig.payment->EventPaymentError().Raise("before any view");
    ASSERT_EQ(rig.remote.Params("getPaymentPrototypes").size(), 1u);
    // Asking for the view data is what makes the next error count. It is done twice to show that
    // two views still allow one re-initialisation, not two.
    ASSERT_TRUE(rig.manager.GetStorePaymentViewData().has_value());
    ASSERT_TRUE(rig.manager.GetStorePaymentViewData().has_value());
    rig.payment->EventPaymentError().Raise("boom");
    rig.payment->EventPaymentError().Raise("boom again");
    // One request from start-up plus one from the first error make 2; the second error adds none.
    EXPECT_EQ(rig.remote.Params("getPaymentPrototypes").size(), 2u) << "one re-initialisation";
}

TEST(StorePaymentManagerTest, StoreInitialisationErrorsAreSilent) {
    ManagerRig rig;
    rig.remote.Reply("getPaymentPrototypes", {{"payment_configs", json::array()}});
    rig.store.NextInitAnswer = platform::InAppStoreSandbox::InitAnswer::Failed;
    rig.store.NextInitFailure = platform::StoreInitFailure::NoProductsAvailable;
    // Set after the config reply, because the manager hands its own list to the service when the
    // answer arrives, and here that list is empty. The service then has a product to start the
    // store with.
    rig.payment->SetPaymentItems({Item("p.small", 1, 1)});
    auto run = std::make_unique<platform::RoutineHost>(rig.loop);
    run->Start(rig.payment->Initialize());
    rig.Frames(6);
    EXPECT_TRUE(rig.popups.empty());
}

TEST(StorePaymentManagerTest, VideoAdRewardsMatchRunningRules) {
    struct Case {
        std::int64_t start;
        std::int64_t end;
        int min;
        int max;
        int amount;
        bool matches;
    };
    // The window includes its start and excludes its end. The coin range includes its upper bound,
    // so 20 matches a maximum of 20 and 21 does not, and a maximum of 0 means no limit.
    const std::vector<Case> cases = {
        {Now, Now + 10, 10, 0, 100000, true},   // starts now, no upper bound
        {Now - 10, Now, 10, 0, 50, false},      // ended now
        {Now - 10, Now + 10, 10, 20, 20, true}, // upper bound holds
        {Now - 10, Now + 10, 10, 20, 21, false}, {Now - 10, Now + 10, 10, 20, 9, false},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        rig.remote.Reply("getPaymentPrototypes",
                         {{"payment_item_configs",
                           {{{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"},
                             {"start", c.start},
                             {"end", c.end},
                             {"coins_min", c.min},
                             {"coins_max", c.max},
                             {"items", {{{{"id", "bbbbbbbbbbbbbbbbbbbbbbbb"}, {"amount", 3}}}}}}}}});
        const auto rewards = rig.manager.GetVideoAdRewards(c.amount);
        EXPECT_EQ(rewards.has_value(), c.matches) << c.start - Now << " " << c.end - Now << " " << c.amount;
        if (rewards) {
            ASSERT_EQ(rewards->size(), 1u);
            EXPECT_EQ(rewards->front().Amount, 3);
        }
    }
}

// Redeemed video units take the running rule's first option: each known item's reward once a
// piece, the grants' parameters in order. An option of unknown items grants nothing but still
// answers a list; no running rule answers none.
TEST(StorePaymentManagerTest, VideoAdRewardsAreGrantedOnceAPiece) {
    const json bench = {
        {"type", "AddProductAction"}, {"id", "bench"}, {"product_id", "bench"}, {"amount", 1}};
    const json lamp = {{"type", "AddProductAction"}, {"id", "lamp"}, {"product_id", "lamp"}, {"amount", 1}};
    struct Case {
        const char* what;
        json option;
        std::int64_t end;
        std::optional<std::vector<std::string>> granted;
    };
    // In the first row the bench is granted twice, the id ending in 9 is unknown and skipped, the
    // lamp with amount 0 adds nothing and the lamp with amount 1 adds one. That makes three grants
    // in the order listed. The last row ends exactly at Now, so no rule is running.
    const std::vector<Case> cases = {
        {"two benches and a lamp",
         {{{"id", "b00000000000000000000001"}, {"amount", 2}},
          {{"id", "b00000000000000000000009"}, {"amount", 1}},
          {{"id", "b00000000000000000000002"}, {"amount", 0}},
          {{"id", "b00000000000000000000002"}, {"amount", 1}}},
         Now + 10,
         std::vector<std::string>{"stack-bench", "stack-bench", "stack-lamp"}},
        {"only unknown items",
         {{{"id", "b00000000000000000000009"}, {"amount", 3}}},
         Now + 10,
         std::vector<std::string>{}},
        {"the rule has ended", {{{"id", "b00000000000000000000001"}, {"amount", 1}}}, Now, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerRig rig;
        rig.remote.Reply("getPaymentPrototypes", {{"payment_items",
                                                   {{{"_id", "b00000000000000000000001"}, {"reward", bench}},
                                                    {{"_id", "b00000000000000000000002"}, {"reward", lamp}}}},
                                                  {"payment_item_configs",
                                                   {{{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"},
                                                     {"start", Now - 10},
                                                     {"end", c.end},
                                                     {"coins_min", 1},
                                                     {"coins_max", 0},
                                                     {"items", {c.option}}}}}});
        // The rule asks for at least 1 coin and has no upper bound, so 2 always fits and only the
        // end time decides whether it applies.
        const std::optional<std::vector<json>> params = rig.manager.GrantVideoAdRewards(2);
        ASSERT_EQ(params.has_value(), c.granted.has_value());
        // Leaves before the expected list is read, since it is an empty optional in this case. No
        // action may have been made either.
        if (!params) {
            EXPECT_TRUE(rig.actions.made.empty());
            continue;
        }
        std::vector<std::string> stacks;
        for (const json& p : *params) {
            stacks.push_back(p.value("user_product_id", ""));
        }
        EXPECT_EQ(stacks, *c.granted);
        ASSERT_EQ(rig.actions.made.size(), c.granted->size());
        // Two benches are two actions run once each, not one action run twice.
        for (const auto& action : rig.actions.made) {
            EXPECT_EQ(action->executions, 1);
        }
    }
}

// The field is named duration but holds the moment the pack ends, in Unix seconds, as the callers
// pass Now plus an offset. Without an end the field is left out entirely rather than sent as null.
json Starter(const std::string& id, std::optional<std::int64_t> end) {
    json pack = {{"package_name", id}, {"coins", 200}, {"bonus", 100}};
    if (end) {
        pack["duration"] = *end;
    }
    return pack;
}

TEST(StorePaymentManagerTest, StarterPackIsAskedForOnlyWhileUnlockedAndNotBought) {
    struct Case {
        bool unlocked;
        json state; // the player record's "starterpack"
        bool asks;
    };
    const std::vector<Case> cases = {
        {false, json(), false},
        {true, {{"bought", true}}, false},
        {true, json(), true}, // no starter-pack entry yet
        {true, {{"bought", false}, {"active_pack", "p.starter"}}, true},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        rig.unlocks.starterpack = c.unlocked;
        rig.users.User()->Starterpack(c.state);
        // This message is what starts the check. When the pack is locked or bought the manager
        // announces "none" without asking the server; when it does ask, nothing is announced until
        // a reply comes.
        rig.bus.Publish(ui::SetupFeaturesMessage(rig.sender));
        EXPECT_EQ(rig.remote.Params("getStarterpack").size(), c.asks ? 1u : 0u) << c.state.dump();
        EXPECT_EQ(rig.announced, c.asks ? std::vector<std::string>{} : std::vector<std::string>{"none"})
            << c.state.dump();
    }
}

TEST(StorePaymentManagerTest, StarterPackCheckRunsOnLevelsAndItsOwnUnlockOnly) {
    ManagerRig rig;
    // Sent twice on purpose: the first check announces "none", and the second finds the same state
    // and stays silent.
    rig.bus.Publish(server::LevelReachedMessage(rig.sender, server::VOLevelTemplate{}));
    rig.bus.Publish(server::LevelReachedMessage(rig.sender, server::VOLevelTemplate{}));
    EXPECT_EQ(rig.announced, (std::vector<std::string>{"none"})) << "locked: no change after the first level";
    rig.unlocks.starterpack = true;
    rig.bus.Publish(ui::UnlockedNewFeatureMessage(rig.sender, server::UnlockFeature::shop));
    EXPECT_TRUE(rig.remote.Params("getStarterpack").empty()) << "another feature's unlock";
    rig.bus.Publish(ui::UnlockedNewFeatureMessage(rig.sender, server::UnlockFeature::starterpack));
    EXPECT_EQ(rig.remote.Params("getStarterpack"), (std::vector<json>{json::array({nullptr})}));
}

TEST(StorePaymentManagerTest, LastPayingPlayerIsForgottenForAnotherPlayer) {
    for (const bool same : {true, false}) {
        ManagerRig rig;
        const std::string self = std::to_string(rig.users.User()->PaymentId());
        // Adding a digit always gives a different id, for example 7 becomes 71, whatever id the
        // fake user has. The starter pack is still locked here, so the stored payer is checked
        // even when no pack is requested.
        rig.settings.SetString(StorePaymentManager::PaymentUserKey, same ? self : self + "1");
        rig.manager.CheckStarterPack();
        EXPECT_EQ(rig.settings.Has(StorePaymentManager::PaymentUserKey), same) << same;
    }
}

TEST(StorePaymentManagerTest, StarterPackRepliesKeepOnlyANewRunningPack) {
    ManagerRig rig;
    rig.unlocks.starterpack = true;
    struct Step {
        const char* what;
        json reply; // null: the request fails
        std::vector<std::string> announced;
        std::string current;
    };
    // The steps share one rig and build on each other, so their order matters. An end equal to Now
    // is over while Now + 1 still runs, and a pack without an end is not taken. A reply that is
    // refused leaves the earlier pack in place, and the same product is not announced again even
    // with a later end.
    const std::vector<Step> steps = {
        {"a running pack", Starter("p.starter", Now + 60), {"p.starter"}, "p.starter"},
        {"the same product again", Starter("p.starter", Now + 600), {}, "p.starter"},
        {"an expired pack", Starter("p.starter2", Now), {}, "p.starter"},
        {"a pack without end", Starter("p.starter2", std::nullopt), {}, "p.starter"},
        {"a failed request: the pack stays current", json(), {}, "p.starter"},
        {"another running pack", Starter("p.starter2", Now + 1), {"p.starter2"}, "p.starter2"},
    };
    for (const Step& step : steps) {
        // Cleared on each step so that the list holds just what this reply caused.
        rig.announced.clear();
        rig.manager.CheckStarterPack();
        if (step.reply.is_null()) {
            rig.remote.Fail("getStarterpack", "down");
        } else {
            rig.remote.Reply("getStarterpack", step.reply);
        }
        EXPECT_EQ(rig.announced, step.announced) << step.what;
        ASSERT_TRUE(rig.manager.CurrentStarterpack().has_value()) << step.what;
        EXPECT_EQ(rig.manager.CurrentStarterpack()->ProductIdentifier, step.current) << step.what;
    }
    EXPECT_TRUE(rig.popups.empty()) << "no popup before the payment service is ready";
}

TEST(StorePaymentManagerTest, StarterPackPopupWaitsForThePaymentServiceAndAPurchaseClearsIt) {
    ManagerRig rig;
    std::vector<float> delays;
    std::vector<std::string> packs;
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        // Looks at starter-pack popups alone; others, such as the thanks after a purchase, pass
        // through without being counted.
        if (auto data = std::dynamic_pointer_cast<StarterpackNotificationData>(m.Data())) {
            delays.push_back(m.Delay());
            packs.push_back(data->StarterPack.ProductIdentifier);
            EXPECT_EQ(data->Priority, kernel::PopupPriority::PRIORITY_LOWEST);
            EXPECT_EQ(data->Text, "starterpack_desc_" + data->StarterPack.ProductIdentifier);
        }
    });
    rig.unlocks.starterpack = true;
    const std::string pack = "com.corvane.mirelon.starterpack1";
    rig.remote.Reply("getPaymentPrototypes", {{"payment_configs", {Config(pack, 200, 100)}}});
    rig.manager.CheckStarterPack();
    // The pack arrives before the store has started, so its popup has to be held back until the
    // service is ready.
    rig.remote.Reply("getStarterpack", Starter(pack, Now + 3600));
    EXPECT_TRUE(packs.empty()) << "the store is not ready yet";

    rig.store.SetCatalogue({Priced(pack, "1.99")});
    auto run = std::make_unique<platform::RoutineHost>(rig.loop);
    run->Start(rig.payment->Initialize());
    rig.Frames(6);
    ASSERT_TRUE(rig.manager.PaymentModuleInitialized());
    EXPECT_EQ(packs, std::vector<std::string>{pack}) << "shown once the store is ready";
    // The automatic popup comes with a delay of 5, unlike one opened by a tap on the task bar,
    // which has none.
    EXPECT_EQ(delays, std::vector<float>{5.0f});
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_EQ(rig.popups[0].type, "StarterpackNotification");
    rig.http.Answer("0");

    rig.manager.BuyPaymentItem(pack);
    rig.Frames(2);
    rig.http.Answer(R"({"Result":"OK"})");
    rig.Frames(2);
    EXPECT_FALSE(rig.manager.CurrentStarterpack().has_value()) << "bought";
    EXPECT_EQ(rig.announced, (std::vector<std::string>{pack, "none"})) << "the purchase ends the pack";
    // Asks again after the purchase and lets the request fail. The manager already has no pack, so
    // a second "none" must not be announced.
    rig.manager.CheckStarterPack();
    rig.remote.Fail("getStarterpack", "down");
    EXPECT_EQ(rig.announced.size(), 2u) << "no pack again is no change";
    rig.manager.ShowStarterPackNotification();
    EXPECT_EQ(packs.size(), 1u) << "nothing to show once bought";
}

TEST(StorePaymentManagerTest, TaskBarRowFollowsTheRunningOffer) {
    ManagerRig rig;
    rig.unlocks.starterpack = true;
    EXPECT_EQ(rig.manager.StarterPackCondition(), nullptr) << "no offer";
    rig.manager.CheckStarterPack();
    rig.remote.Reply("getStarterpack", Starter("p.starter", Now + 60));
    // The manager hands out a plain pointer, and the test relies on getting the same row back for
    // as long as the offer has not changed.
    auto* row = dynamic_cast<tasks::StarterPackageBoughtCondition*>(rig.manager.StarterPackCondition());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->StatisticField(), "starterpack_bought");
    EXPECT_EQ(row->Target(), 1);
    EXPECT_EQ(row->GetIcon(), "quest_dinos") << "no animal among the rewards";
    EXPECT_EQ(rig.manager.StarterPackCondition(), row) << "kept while the offer is the same";

    std::vector<float> delays;
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& m) { delays.push_back(m.Delay()); });
    // The payment service was never started in this test, so a tap shows the popup without waiting
    // for the store, unlike the automatic one.
    row->OnClick();
    EXPECT_EQ(delays, std::vector<float>{0.0f}) << "a tap shows the popup at once";

    rig.manager.CheckStarterPack();
    rig.remote.Reply("getStarterpack", Starter("p.starter2", Now + 60));
    auto* next = dynamic_cast<tasks::StarterPackageBoughtCondition*>(rig.manager.StarterPackCondition());
    ASSERT_NE(next, nullptr);
    // The new row is recognised by its product and not by comparing it with the old pointer, since
    // nothing in the test keeps the old row alive.
    EXPECT_EQ(next->ProductIdentifier(), "p.starter2");
}

TEST(StorePaymentManagerTest, TaskBarRowEndsWithTheOffersTime) {
    // Captured by reference in the clock below, so changing it later moves the time for the
    // manager that uses that clock.
    std::int64_t now = Now;
    ManagerRig rig;
    kernel::DateUtils moving{[&now] { return kernel::UtcTime(std::chrono::seconds(now)); },
                             [] { return kernel::TimeSpan(0); }};
    // A second manager is needed because the rig's own one is tied to the fixed clock. It shares
    // the rig's remote, bus and settings, gets no statistics, and is not initialised; the
    // starter-pack check works without that.
    StorePaymentManager manager{rig.service,
                                rig.bus,
                                nullptr,
                                kernel::Later<server::IUserManager>(rig.users),
                                {},
                                {},
                                kernel::Later<kernel::DateUtils>(moving),
                                kernel::Later<platform::IKeyValueStore>(rig.settings),
                                kernel::Later<server::IUnlockManager>(rig.unlocks)};
    rig.unlocks.starterpack = true;
    manager.CheckStarterPack();
    rig.remote.Reply("getStarterpack", Starter("p.starter", Now + 60));
    EXPECT_NE(manager.StarterPackCondition(), nullptr);
    // Moves the clock exactly to the pack's end, which no longer counts as running. No message or
    // reply follows, so the row has to be checked against the time when it is asked for.
    now = Now + 60;
    EXPECT_EQ(manager.StarterPackCondition(), nullptr) << "the offer's time is up";
}

} // namespace
} // namespace mirelon::store::testing
