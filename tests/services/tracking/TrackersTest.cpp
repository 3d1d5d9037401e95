/*
 * Runs the attribution and analytics services against sandbox SDKs that record what reaches them.
 * Messages made without consent, without a connection or before the SDK is ready wait in a queue,
 * and the tests check when it drains, in what order and how it survives being saved. Consent takes
 * two steps throughout: the store is written first, then OnConsentChanged tells the service. Time
 * passes only through the shared frame loop, so retries happen just when a test steps it.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/seams/IAttributionService.h"
#include "services/tracking/AnalyticsService.h"
#include "services/tracking/AttributionService.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace mirelon::services::tracking;
namespace platform = mirelon::platform;

namespace {

// Owns all that the services point to or call back into. The services are locals of the tests and
// so are destroyed before this state.
struct TrackerRig : ::testing::Test {
    platform::MemoryKeyValueStore store;
    ConsentKeys keys{store, "app"};
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    bool online = true;
    platform::AttributionSandbox attributionSdk;
    platform::AnalyticsSandbox analyticsSdk;
    std::vector<std::string> transfers;

    // Each call makes a new service with an empty queue on the same sandbox and store, which lets
    // a test restore a saved queue into a second one. The limit is the number of messages that may
    // wait.
    std::unique_ptr<MirelonAdjustService> Attribution(std::int32_t limit = 50) {
        AttributionEnvironment env;
        env.Sdk = &attributionSdk;
        env.Consent = &keys;
        env.Routines = &routines;
        env.InternetReachable = [this] { return online; };
        env.UserId = [] { return std::string("77"); };
        // Records the two values joined by a slash, so the test reads "spring/ad-1".
        env.TransferAttribution = [this](const std::string& c, const std::string& a) {
            transfers.push_back(c + "/" + a);
        };
        AttributionSettings settings;
        settings.LevelAchievedEventToken = "lvl";
        settings.PurchaseEventToken = "pur";
        settings.TutorialCompletedEventToken = "tut";
        settings.Level10Token = "l10";
        settings.BufferedMessagesLimit = limit;
        return std::make_unique<MirelonAdjustService>(std::move(env), settings);
    }
    std::unique_ptr<MirelonFirebaseService> Analytics() {
        AnalyticsEnvironment env{&analyticsSdk, &keys, &routines, [this] { return online; },
                                 [] { return std::string("77"); }};
        return std::make_unique<MirelonFirebaseService>(std::move(env));
    }
    // Only writes the decision to the store and tells no service. Tests follow it with
    // OnConsentChanged, or with Initialize for analytics.
    void Consent(SDKIdentifier id, bool yes) { store.SetInt(keys.TrackingKey(id), yes ? 1 : 0); }
    // Adds the value of the last callback parameter to the token. For a level event that is the
    // level, so level 2 reads "lvl:2", and an event without parameters shows its token alone.
    std::vector<std::string> AttributionTokens() const {
        std::vector<std::string> tokens;
        for (const auto& e : attributionSdk.Events()) {
            tokens.push_back(e.Token +
                             (e.CallbackParameters.empty() ? "" : ":" + e.CallbackParameters.back().second));
        }
        return tokens;
    }
    // Steps the loop ten times by 0.1 for each second, so 3 gives 30 frames.
    void RealSeconds(int n) {
        for (int i = 0; i < n * 10; ++i) {
            loop.Step(0.1f);
        }
    }
};

TEST_F(TrackerRig, AttributionQueuesBeforeConsentUpToItsLimitAndDrainsOldestFirst) {
    auto service = Attribution(3);
    // Levels 2 to 5 make four messages for a limit of 3. A full queue turns away the newcomer and
    // keeps what it has, so level 5 is the one lost and 2, 3 and 4 are sent. SendMessage returns
    // false for the queued ones as well as the dropped one.
    for (int level = 2; level <= 5; ++level) {
        AttributionMessage message;
        message.MessageKind = AttributionMessage::Kind::Level;
        message.Token = "lvl";
        message.Level = level;
        EXPECT_FALSE(service->SendMessage(message));
    }
    EXPECT_TRUE(attributionSdk.Journal().size() == 1 && attributionSdk.Journal()[0] == "enabled 0")
        << "nothing but the switch-off before consent";
    ASSERT_EQ(service->Queue().size(), 3u) << "the fourth is dropped";
    // Set before consent, so that the record is there when the SDK starts and gets passed on in
    // the same call.
    attributionSdk.SetAttribution(platform::AttributionRecord{"spring", "ad-1"});
    Consent(SDKIdentifier::Adjust, true);
    service->OnConsentChanged(true);
    EXPECT_TRUE(attributionSdk.Started());
    EXPECT_EQ(AttributionTokens(), (std::vector<std::string>{"lvl:2", "lvl:3", "lvl:4"}));
    EXPECT_TRUE(service->Queue().empty());
    EXPECT_EQ(transfers, std::vector<std::string>{"spring/ad-1"});
    // Events made after the start carry the player's id.
    service->SendLevelUp(9);
    ASSERT_EQ(attributionSdk.Events().size(), 4u);
    // The player's id comes first among the parameters and the level last, which is why the token
    // helper reads the back.
    EXPECT_EQ(attributionSdk.Events().back().CallbackParameters.front(),
              (std::pair<std::string, std::string>{"userID", "77"}));
}

// The store and the tutorial reach the tracker through the game's seam; a purchase carries the
// store's price and currency, and one without a readable price is not reported at all.
TEST_F(TrackerRig, StorePurchasesAndTheFinishedTutorialArriveThroughTheSeam) {
    auto service = Attribution();
    Consent(SDKIdentifier::Adjust, true);
    service->OnConsentChanged(true);
    // The calls go through the interface the game uses, not through the concrete service.
    mirelon::server::IAttributionService& seam = *service;
    struct Case {
        const char* price;
        const char* currency;
        bool reported;
    };
    // Only a positive price with a point and a currency is reported. An empty price, a decimal
    // comma, a negative price and a missing currency each drop the purchase whole, rather than
    // sending it with no revenue.
    for (const Case c : {Case{"4.99", "EUR", true}, Case{"", "EUR", false}, Case{"4,99", "EUR", false},
                         Case{"-1", "EUR", false}, Case{"2.5", "", false}}) {
        // Counted anew for each case, so a dropped purchase shows as no change whatever was sent
        // earlier.
        const std::size_t before = attributionSdk.Events().size();
        seam.SendCustomPurchase({"gems_small", "tx-1", c.price, c.currency});
        ASSERT_EQ(attributionSdk.Events().size(), before + (c.reported ? 1 : 0)) << c.price << c.currency;
        if (c.reported) {
            const platform::AttributionEvent& event = attributionSdk.Events().back();
            EXPECT_EQ(event.Token, "pur");
            EXPECT_EQ(event.TransactionId, "tx-1");
            EXPECT_EQ(event.Revenue, (std::pair<double, std::string>{4.99, "EUR"}));
        }
    }
    seam.SendCustomTutorialCompleted();
    EXPECT_EQ(attributionSdk.Events().back().Token, "tut");
}

// Level 2 waits for consent and level 3 for the connection. Both end in one queue, so the later
// message can't overtake the earlier one once the connection is back.
TEST_F(TrackerRig, AttributionRetriesOfflineEverySecondKeepingTheOrder) {
    auto service = Attribution();
    service->SendLevelUp(2);
    online = false;
    Consent(SDKIdentifier::Adjust, true);
    service->OnConsentChanged(true);
    EXPECT_TRUE(attributionSdk.Started()) << "consent starts the SDK even offline";
    service->SendLevelUp(3);
    RealSeconds(3);
    EXPECT_TRUE(attributionSdk.Events().empty());
    online = true;
    // Retries come once a second, so two seconds leave room for at least one after the connection
    // returns.
    RealSeconds(2);
    EXPECT_EQ(AttributionTokens(), (std::vector<std::string>{"lvl:2", "lvl:3"}));
}

TEST_F(TrackerRig, WithdrawnConsentSilencesBothTrackers) {
    auto attribution = Attribution();
    auto analytics = Analytics();
    analyticsSdk.AnswerAtOnce(platform::AnalyticsDependencyStatus::Available);
    Consent(SDKIdentifier::Adjust, true);
    Consent(SDKIdentifier::GoogleFirebase, true);
    attribution->OnConsentChanged(true);
    analytics->OnConsentChanged(true);
    // Counted after the consent, because starting a tracker can already send events of its own.
    // From here on the numbers must not move.
    const auto attributionEvents = attributionSdk.Events().size();
    const auto analyticsEvents = analyticsSdk.Events().size();
    Consent(SDKIdentifier::Adjust, false);
    Consent(SDKIdentifier::GoogleFirebase, false);
    attribution->OnConsentChanged(false);
    analytics->OnConsentChanged(false);
    attribution->SendLevelUp(4);
    attribution->SendLevel10LevelUp();
    analytics->SendLogin();
    analytics->SendFirebaseAnalyticsLevelUp(10);
    EXPECT_EQ(attributionSdk.Events().size(), attributionEvents);
    EXPECT_EQ(analyticsSdk.Events().size(), analyticsEvents);
    EXPECT_FALSE(attributionSdk.IsEnabled());
    EXPECT_FALSE(analyticsSdk.CollectionEnabled());
    // Attribution keeps both of its later messages waiting, while of the two analytics calls only
    // one ends up in the queue.
    EXPECT_EQ(attribution->Queue().size(), 2u);
    EXPECT_EQ(analytics->Queue().size(), 1u);
}

TEST_F(TrackerRig, AttributionQueueRoundTripsEveryKindAndRefusesUnknownTags) {
    auto service = Attribution();
    using K = AttributionMessage::Kind;
    for (K kind :
         {K::Plain, K::Level, K::Purchase, K::TutorialCompleted, K::Level10, K::Level12, K::Level15}) {
        // Fills every field for every kind, also those a kind has no use for, and gives each
        // message a token of its own made from its tag.
        AttributionMessage m{
            kind, std::string("t") + AttributionTag(kind), {{"userID", "1"}}, 7, "tx-1", 4.99, "EUR"};
        service->SendMessage(m);
    }
    const std::string saved = service->Serialize();
    auto restored = Attribution();
    restored->Deserialize(saved);
    ASSERT_EQ(restored->Queue().size(), 7u);
    // Saving the restored queue must give the same text again, which compares order and all saved
    // fields at once.
    EXPECT_EQ(restored->Serialize(), saved);
    // Index 2 is the purchase, third in the list of kinds. Its event still has the price and
    // currency after the round trip.
    EXPECT_EQ(restored->Queue()[2].ToEvent().Revenue, (std::pair<double, std::string>{4.99, "EUR"}));

    std::string forged = saved;
    // Both names have 18 characters, so only the kind changes and the rest of the text stays
    // valid. If the name were not in the text, replace would throw and the test would fail instead
    // of passing on unchanged data.
    forged.replace(forged.find("AdjustLevelMessage"), 18, "SystemShellMessage");
    // Loaded into a service that already holds seven messages: the count shows that the refused
    // text neither empties the queue nor adds its readable messages.
    restored->Deserialize(forged);
    EXPECT_EQ(restored->Queue().size(), 7u) << "a queue with an unknown kind changes nothing";
}

TEST_F(TrackerRig, AnalyticsWaitsForItsDependencyCheckThenSendsQueuedBeforeAppOpen) {
    auto service = Analytics();
    EXPECT_FALSE(analyticsSdk.CollectionEnabled());
    service->SendLevelUp(3);
    service->SendTutorialBegin();
    Consent(SDKIdentifier::GoogleFirebase, true);
    // Initialize starts the dependency check and then waits for its answer over as many frames as
    // it takes. The five steps below pass without one, so the service is not yet initialized.
    platform::RoutineHandle init = routines.Start(service->Initialize());
    for (int i = 0; i < 5; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_FALSE(service->IsInitialized()) << "waits for the check's answer";
    ASSERT_TRUE(analyticsSdk.Answer(platform::AnalyticsDependencyStatus::Available));
    loop.Step(0.02f);
    EXPECT_TRUE(service->IsInitialized());
    service->OnConsentChanged(true); // the consent popup's decision
    // The queued events go out first, in the order they were made. The first app_open follows at
    // the end of the initialization and the second comes from OnConsentChanged.
    EXPECT_EQ(analyticsSdk.Events(),
              (std::vector<std::string>{"level_up", "tutorial_begin", "app_open", "app_open"}));
    EXPECT_NE(std::find(analyticsSdk.Journal().begin(), analyticsSdk.Journal().end(), "user 77"),
              analyticsSdk.Journal().end());
    // An empty group id is treated as a caller's mistake and throws, rather than being queued or
    // skipped.
    EXPECT_THROW(service->SendJoinGroup(""), std::invalid_argument);
}

TEST_F(TrackerRig, FailedDependenciesKeepEveryEventQueued) {
    auto service = Analytics();
    analyticsSdk.AnswerAtOnce(platform::AnalyticsDependencyStatus::UnavailableMissing);
    Consent(SDKIdentifier::GoogleFirebase, true);
    platform::RoutineHandle init = routines.Start(service->Initialize());
    loop.Step(0.02f);
    // Initialized means that the waiting is over, not that the SDK can be used. After a failed
    // check SdkReady stays false, and the app-open event waits in the queue although consent is
    // given.
    EXPECT_TRUE(service->IsInitialized());
    EXPECT_FALSE(service->SdkReady());
    EXPECT_TRUE(analyticsSdk.Events().empty());
    ASSERT_EQ(service->Queue().size(), 1u);
    EXPECT_EQ(service->Queue()[0].Tag, "FirebaseAppOpenEvent");
}

TEST_F(TrackerRig, AnalyticsQueueRoundTripsEveryKindAndRefusesUnknownOrMalformedOnes) {
    // No consent is given in this test, so each of the fourteen calls stays in the queue, one of
    // each kind, and can be saved.
    auto service = Analytics();
    service->SendAdImpression("p", "f", "s", "u", "EUR", 0.5);
    service->SendAppOpen();
    service->SendEarnCurrency("coins", 5);
    service->SendJoinGroup("g");
    service->SendLevelEnd("l", true);
    service->SendLevelStart("l");
    service->SendLevelUp(4, "rex");
    service->SendLogin();
    service->SendPostScore(10, 2, "");
    service->SendScreenView("c", "n");
    service->SendSpendCurrency("item", "coins", 3);
    service->SendTutorialBegin();
    service->SendTutorialComplete();
    service->SendUnlockAchievement("a");
    const std::string saved = service->Serialize();
    auto restored = Analytics();
    restored->Deserialize(saved);
    ASSERT_EQ(restored->Queue().size(), 14u);
    EXPECT_EQ(restored->Serialize(), saved);
    // Index 6 is the level-up call, seventh in the order above. Its character name and level are
    // shown as rex=4.
    EXPECT_EQ(restored->Queue()[6].ToString(), "Corvane.Services.Firebase.FirebaseLevelUpEvent (rex=4)");

    // Three ways to be unreadable: an unknown type, a number where the group id should be text,
    // and a missing group id. Each one is refused as a whole and the fourteen queued events stay.
    for (const char* bad : {R"({"EventQueue":[{"$type":"FirebaseNukeEvent"}]})",
                            R"({"EventQueue":[{"$type":"FirebaseJoinGroupEvent","_groupId":5}]})",
                            R"({"EventQueue":[{"$type":"FirebaseJoinGroupEvent"}]})"}) {
        SCOPED_TRACE(bad);
        restored->Deserialize(bad);
        EXPECT_EQ(restored->Queue().size(), 14u);
    }
}

} // namespace
