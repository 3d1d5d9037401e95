/*
 * Tests the rewarded video feature from the bottom up: the service that asks consent, loads and
 * shows ads, then the manager that counts videos and points, then the billboard pins, the consent
 * popup and the overview window. A local network stands in for the ad provider and either answers
 * at once, fails, or stays silent, as its fields tell it. Results come back through callbacks,
 * which Outcome counts, or as messages on the bus, which the fixtures collect. Time is driven by
 * hand, through a settable clock for the day window and through frame steps for time-outs, waits
 * and animations.
 */
#include "features/videoads/VideoAdConsentPopup.h"
#include "features/videoads/VideoAdProviderModule.h"
#include "features/videoads/VideoAdService.h"
#include "features/videoads/VideoAdServices.h"
#include "features/videoads/VideoAdsManager.h"
#include "features/videoads/VideoAdsOverviewWindow.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/User.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IUnlockManager.h"
#include "support/FakeGameConstants.h"
#include "support/RecordingErrorSink.h"
#include "ui/binding/BubblingAction.h"
#include "ui/testing/WindowRig.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"

#include <algorithm>
#include <any>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::features {
namespace {

constexpr std::int64_t kNow = 1'900'000'000;
// Length in seconds of the window in which a watched video counts against the daily limit.
constexpr std::int64_t kDay = 24 * 60 * 60;

// Answers the consent question as told, or keeps it open.
struct Consent {
    enum Answer { Accept, Decline, Open } answer = Accept;
    int asked = 0;
    // The prompt captures this, so the Consent has to outlive the service that holds it. With Open
    // neither callback runs, which leaves the request pending; the question is counted all the
    // same.
    VideoAdService::ConsentPrompt Prompt() {
        return [this](std::function<void()> accept, std::function<void()> decline) {
            ++asked;
            if (answer == Accept) {
                accept();
            } else if (answer == Decline) {
                decline();
            }
        };
    }
};

// Counts how requests end. The callbacks capture this, so an Outcome has to stay alive for as long
// as a request may still answer.
struct Outcome {
    int succeeded = 0;
    int failed = 0;
    std::function<void()> Success() {
        return [this] { ++succeeded; };
    }
    std::function<void()> Failure() {
        return [this] { ++failed; };
    }
};

// Switches off both automatic loads, so the network's request list holds just what a test caused,
// and no new ad is ready after one was shown.
VideoAdService::Settings NoPreload() {
    VideoAdService::Settings settings;
    settings.AutoPreloadOnInitialize = false;
    settings.AutoPreloadAfterAd = false;
    return settings;
}

TEST(VideoAdServiceTest, ConsentIsAskedUntilGivenAndThenKept) {
    platform::LocalVideoNetwork network;
    platform::MemoryKeyValueStore store;
    Consent consent;
    consent.answer = Consent::Decline;
    Outcome outcome;
    {
        // The inner scope ends this service before the next one is made, so the store is the one
        // thing that can carry the consent over.
        VideoAdService ads(network, NoPreload(), consent.Prompt(), &store);
        ads.Initialize();
        EXPECT_TRUE(ads.RequestVideoAd(outcome.Success(), outcome.Failure()));
        // A declined question ends the request as a failure, and asks again next time.
        EXPECT_EQ(outcome.succeeded, 0);
        EXPECT_EQ(outcome.failed, 1);
        // A declined request stops before the network: nothing was even loaded.
        EXPECT_TRUE(network.Requests.empty());
        consent.answer = Consent::Accept;
        EXPECT_TRUE(ads.RequestVideoAd(outcome.Success(), outcome.Failure()));
        EXPECT_EQ(consent.asked, 2);
        EXPECT_EQ(outcome.succeeded, 1);
        // With no ad preloaded, one accepted request loads first and then shows.
        EXPECT_EQ(network.Requests, (std::vector<std::string>{"load rewardedVideo", "show rewardedVideo"}));
    }
    // The next run finds the consent in the store.
    VideoAdService again(network, NoPreload(), consent.Prompt(), &store);
    // The stored consent is known right after construction; Initialize has not been called on this
    // service.
    EXPECT_TRUE(again.ConsentGiven());
    EXPECT_TRUE(again.RequestVideoAd(outcome.Success(), outcome.Failure()));
    EXPECT_EQ(consent.asked, 2);
    EXPECT_EQ(outcome.succeeded, 2);
}

TEST(VideoAdServiceTest, APreloadedAdShowsAtOnceAndOnlyAWatchedOneSucceeds) {
    platform::LocalVideoNetwork network;
    Consent consent;
    VideoAdService ads(network, NoPreload(), consent.Prompt());
    ads.PreloadAd();
    EXPECT_TRUE(ads.AdReady());
    // The ad will be shown but not watched to its end, which has to count as a failure.
    network.NextCompletion = platform::VideoCompletion::Skipped;
    Outcome outcome;
    EXPECT_TRUE(ads.RequestVideoAd(outcome.Success(), outcome.Failure()));
    // The load comes from PreloadAd. The request added just the show, so a ready ad is not loaded
    // a second time.
    EXPECT_EQ(network.Requests, (std::vector<std::string>{"load rewardedVideo", "show rewardedVideo"}));
    EXPECT_EQ(outcome.succeeded, 0);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_FALSE(ads.AdReady());

    // A request that cannot load is still accepted, hence true, and reports its failure through
    // the callback: failed goes from 1 to 2. The loading flag must fall again, or later requests
    // would be refused.
    network.LoadFailure = "no fill";
    EXPECT_TRUE(ads.RequestVideoAd(outcome.Success(), outcome.Failure()));
    EXPECT_EQ(outcome.failed, 2);
    EXPECT_FALSE(ads.IsLoadingAd());
}

TEST(VideoAdServiceTest, ARequestIsRefusedWhileOneIsPendingOrAdsAreDisabled) {
    platform::LocalVideoNetwork network;
    Consent consent;
    // The unanswered question keeps the first request pending, which is what makes the next two
    // calls be refused. An empty success callback changes nothing about that.
    consent.answer = Consent::Open;
    VideoAdService ads(network, NoPreload(), consent.Prompt());
    Outcome first;
    Outcome second;
    EXPECT_TRUE(ads.RequestVideoAd(first.Success(), first.Failure()));
    EXPECT_FALSE(ads.RequestVideoAd(second.Success(), second.Failure()));
    EXPECT_FALSE(ads.RequestVideoAd({}, second.Failure()));

    VideoAdService disabled(network, NoPreload(), consent.Prompt());
    disabled.AdsDisabled = true;
    EXPECT_FALSE(disabled.RequestVideoAd(second.Success(), second.Failure()));
    disabled.PreloadAd();
    EXPECT_FALSE(disabled.AdReady());
    // A refusal is told by the return value alone. A caller must not wait for a callback after
    // false.
    EXPECT_EQ(second.succeeded + second.failed, 0);
}

// A network that never answers: after the time-out the request fails, a late answer changes
// nothing, and the next request is served, for a load and for a show alike.
TEST(VideoAdServiceTest, AnUnansweredLoadOrShowFailsAfterTheTimeOutAndFreesTheService) {
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    platform::LocalVideoNetwork network;
    Consent consent;
    VideoAdService::Settings settings = NoPreload();
    settings.TimeoutSeconds = 5.0f;
    // The host runs the service's time-out on the loop, so the time-out advances with loop.Step
    // and not with real time.
    VideoAdService ads(network, settings, consent.Prompt(), nullptr, &host);

    // Both rounds use the same service, so the second one also shows that the first hang left
    // nothing behind.
    for (const bool hangOnShow : {false, true}) {
        SCOPED_TRACE(hangOnShow ? "show" : "load");
        if (hangOnShow) {
            // The ad is loaded while the network still answers. The request below then goes
            // straight to the show, and that is the step that hangs.
            network.NoAnswer = false;
            ads.PreloadAd();
            ASSERT_TRUE(ads.AdReady());
        }
        network.NoAnswer = true;
        Outcome hung;
        ASSERT_TRUE(ads.RequestVideoAd(hung.Success(), hung.Failure()));
        EXPECT_TRUE(ads.IsLoadingAd() || ads.IsShowingAd());
        Outcome refused;
        EXPECT_FALSE(ads.RequestVideoAd(refused.Success(), refused.Failure()));
        // The two steps add up to 5.1 seconds and so straddle the limit of 5: nothing at 4.9, the
        // failure after 0.2 more.
        loop.Step(4.9f);
        EXPECT_EQ(hung.failed, 0) << "still within the time-out";
        loop.Step(0.2f);
        EXPECT_EQ(hung.failed, 1);
        EXPECT_EQ(hung.succeeded, 0);
        EXPECT_FALSE(ads.IsLoadingAd());
        EXPECT_FALSE(ads.IsShowingAd());

        network.NoAnswer = false;
        Outcome next;
        EXPECT_TRUE(ads.RequestVideoAd(next.Success(), next.Failure()));
        EXPECT_EQ(next.succeeded, 1);
        // Goes well past another time-out. A timer still running for the served request would
        // raise the sum to 2.
        loop.Step(10.0f);
        EXPECT_EQ(hung.failed + next.failed, 1) << "a served request's time-out never fires";
    }
}

// Keeps the addresses of the shown pins. A pin is identified by its config object, so two configs
// with equal content remain two pins.
struct Pins : world::IPinUIRenderManager {
    bool IsPinVisible(const world::PinConfig& config) const override { return shown.contains(&config); }
    void ShowPin(world::PinConfig& config) override { shown.insert(&config); }
    void HidePin(world::PinConfig& config) override { shown.erase(&config); }
    void RefreshPinComponent(world::GameEntity&) override {}
    std::set<const world::PinConfig*> shown;
};

struct OwnPark : world::IParkInstanceView {
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// Gives one answer for every feature. Changing the flag sends no message, so a test has to call
// UpdatePin before the billboard takes notice.
struct Unlocks : server::IUnlockManager {
    bool IsFeatureUnlocked(server::UnlockFeature) const override { return unlocked; }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool unlocked = true;
};

// The manager over a player record with the given user videos, five a day, the wrapper with an
// ad loaded.
struct VideoAdsManagerTest : ::testing::Test {
    VideoAdsManagerTest() {
        // The limit is in place and an ad is loaded before the manager starts, so each test begins
        // with MayShowAd depending on the record alone.
        constants.factor = 5;
        ads.PreloadAd();
        manager.Initialize();
        token = bus.Subscribe<VideoAdsChangedMessage>([this](const auto&) { ++changes; });
    }
    // Hands over watch times in epoch seconds. The record is shared with the manager, so tests can
    // read from it what the manager dropped or added.
    void Record(std::vector<std::int64_t> userVideos, std::int32_t points = 0) {
        auto user = std::make_shared<server::User>();
        std::vector<kernel::EpochTime> times;
        for (std::int64_t t : userVideos) {
            times.emplace_back(t);
        }
        user->VideoAds(times);
        user->VideoAdPoints(points);
        record = user;
        manager.OnUserData(user);
    }
    // Builds the pin module first, since the provider module takes a reference to it. Both are
    // handed to the entity, and the returned reference relies on the entity keeping them. Call it
    // once per test, as a second call would add another pair to the same entity.
    VideoAdProviderModule& Billboard() {
        auto pin = std::make_shared<world::PinModule>(bus, park, pins);
        auto module = std::make_shared<VideoAdProviderModule>(manager, *pin, bus, &unlocks);
        entity->AddModule(pin);
        entity->AddModule(module);
        return *module;
    }
    bool Shown(const world::PinConfig& pin) const { return pins.shown.contains(&pin); }

    kernel::MessageBus bus;
    std::int64_t now = kNow;
    // Reads the member now at each call, so a test moves time by assigning to it.
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    mirelon::testing::FakeGameConstants constants;
    platform::LocalVideoNetwork network;
    Consent consent;
    VideoAdService ads{network, NoPreload(), consent.Prompt()};
    VideoAdsManager manager{bus, &clock, kernel::Later<kernel::IGameConstants>(constants),
                            kernel::Later<VideoAdService>(ads)};
    std::shared_ptr<server::User> record;
    Pins pins;
    OwnPark park;
    Unlocks unlocks;
    std::shared_ptr<world::GameEntity> entity = world::GameEntity::Create();
    int changes = 0;
    kernel::MessageSubscriptionToken token;
};

TEST_F(VideoAdsManagerTest, FiveVideosOfTheLastDayLeaveNoneAndTheBillboardCountsDownToTheFirst) {
    // Five entries use up the limit of five. The oldest frees its place first, at kNow - 5000 +
    // 86400, which is 81400 seconds from now.
    Record({kNow - 5000, kNow - 4000, kNow - 3000, kNow - 2000, kNow - 1000});
    EXPECT_EQ(manager.UserVideosLeft(), 0);
    // The flag picks the list: false for the user videos, true for the bonus videos.
    EXPECT_EQ(manager.NextVideoTime(false).ToLong(), kNow - 5000 + kDay);
    VideoAdProviderModule& billboard = Billboard();
    EXPECT_FALSE(Shown(billboard.AdPin()));
    ASSERT_TRUE(Shown(billboard.WaitingPin()));
    EXPECT_EQ(std::any_cast<kernel::EpochTime>(billboard.WaitingPin().AdditionalData).ToLong(),
              kNow - 5000 + kDay);
    unlocks.unlocked = false;
    billboard.UpdatePin();
    EXPECT_FALSE(Shown(billboard.WaitingPin())) << "a locked feature counts down to nothing";
    unlocks.unlocked = true;
    billboard.UpdatePin();

    // A day after the first one it leaves the window at the next tick, and the ad pin returns.
    now = kNow - 5000 + kDay + 1;
    bus.Publish(park::SimTickMessage(std::make_shared<int>(0), std::make_shared<park::ParkState>()));
    // One message comes for each list, although just the user list lost an entry.
    EXPECT_EQ(changes, 2); // bonus list, then user list
    EXPECT_EQ(manager.UserVideosLeft(), 1);
    EXPECT_EQ(record->VideoAds().size(), 4u);
    // The tick alone swapped the pins; the test made no further UpdatePin call.
    EXPECT_TRUE(Shown(billboard.AdPin()));
    EXPECT_FALSE(Shown(billboard.WaitingPin()));
}

TEST_F(VideoAdsManagerTest, AWatchedVideoIsCountedInItsOwnListAndAnEntryExactlyADayOldStays) {
    // The two ages are 86400 and 86401 seconds, one on each side of the limit.
    Record({kNow - kDay, kNow - kDay - 1}, 2);
    EXPECT_EQ(manager.NextVideoTime(true).ToLong(), kNow); // empty bonus list
    manager.VideoWatched(true);
    EXPECT_EQ(manager.BonusVideosLeft(), 4);
    // A bonus video uses up a bonus place (5 - 1 = 4) but earns no point; the user video below
    // earns one.
    EXPECT_EQ(manager.VideoPoints(), 2);
    EXPECT_EQ(record->BonusVideoAds().size(), 1u);
    manager.VideoWatched(false);
    EXPECT_EQ(manager.VideoPoints(), 3);
    EXPECT_EQ(record->VideoAdPoints(), 3);
    // The entry a second past the day went, the one exactly a day old stayed, the new one joined.
    EXPECT_EQ(record->VideoAds().size(), 2u);
    // Two entries remain of the five allowed: 5 - 2 = 3.
    EXPECT_EQ(manager.UserVideosLeft(), 3);
}

TEST_F(VideoAdsManagerTest, TheBillboardShowsNoAdPinWhileTheFeatureIsLockedAndNoPinWhileAdsAreDisabled) {
    Record({});
    // Set before the billboard is built, so its very first pin state is made under the lock.
    unlocks.unlocked = false;
    VideoAdProviderModule& billboard = Billboard();
    EXPECT_FALSE(Shown(billboard.AdPin()));
    EXPECT_FALSE(Shown(billboard.WaitingPin()));
    unlocks.unlocked = true;
    billboard.UpdatePin();
    EXPECT_TRUE(Shown(billboard.AdPin()));
    ads.AdsDisabled = true;
    // The simulation update is enough to notice the disabled ads; no direct UpdatePin call is
    // needed.
    billboard.UpdateSimulation();
    EXPECT_FALSE(Shown(billboard.AdPin()));
    EXPECT_FALSE(Shown(billboard.WaitingPin()));
    EXPECT_TRUE(manager.AdsDisabled());
}

TEST_F(VideoAdsManagerTest, AVideoIsReadyOnlyWhenTheWrapperHasOneLoaded) {
    Record({});
    EXPECT_TRUE(manager.MayShowAd());
    Outcome outcome;
    EXPECT_TRUE(manager.ShowVideoAd(outcome.Success(), outcome.Failure()));
    EXPECT_EQ(outcome.succeeded, 1);
    // Showing used up the loaded ad, and without automatic preloading no other takes its place.
    EXPECT_FALSE(manager.MayShowAd());
    // The wrapper's refusal reaches the caller, and neither callback runs.
    ads.AdsDisabled = true;
    EXPECT_FALSE(manager.ShowVideoAd(outcome.Success(), outcome.Failure()));
    EXPECT_EQ(outcome.succeeded + outcome.failed, 1);
}

// The wait checks once a real second: an ad that loads meanwhile is shown with the callback;
// without one it gives up after ten checks. Each check announces the loading, the end its end.
TEST_F(VideoAdsManagerTest, WaitingForAnAdShowsItOnceLoadedOrGivesUpAfterTenSeconds) {
    Record({});
    std::vector<bool> loading;
    auto watch = bus.Subscribe<VideoAdsLoadingMessage>(
        [&loading](const VideoAdsLoadingMessage& message) { loading.push_back(message.IsLoading); });
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};

    // Has to be set before PreloadAd, so that this load stays open and the wait finds no ad.
    network.NoAnswer = true;
    VideoAdService slow{network, NoPreload(), consent.Prompt()};
    slow.PreloadAd(); // loading, and answered by hand below
    // A second manager over the slow service. It shares the bus, so its loading messages reach the
    // same subscription.
    VideoAdsManager waiting{bus, &clock, kernel::Later<kernel::IGameConstants>(constants),
                            kernel::Later<VideoAdService>(slow)};
    int shown = 0;
    host.Start(waiting.WaitForInitializationAndShowAd([&shown] { ++shown; }));
    // Two steps more than the ten checks, to show that nothing follows the final message.
    for (int i = 0; i < 12; ++i) {
        loop.Step(1.0f);
    }
    EXPECT_EQ(shown, 0);
    // Parentheses make ten copies of true, one for each check; the closing false is added after
    // them.
    std::vector<bool> tenChecksThenEnd(10, true);
    tenChecksThenEnd.push_back(false);
    EXPECT_EQ(loading, tenChecksThenEnd);
    EXPECT_EQ(host.RunningCount(), 0u);

    loading.clear();
    network.NoAnswer = false;
    // The fixture's own manager has an ad from the constructor. The callback therefore runs inside
    // Start, before any frame step, and just the end of loading is announced.
    host.Start(manager.WaitForInitializationAndShowAd([&shown] { ++shown; }));
    EXPECT_EQ(shown, 1) << "an ad loaded already is shown at once";
    EXPECT_EQ(loading, std::vector<bool>{false});
}

TEST(VideoAdServiceTest, LanguageCodesFollowTheNetworksSpelling) {
    using content::LanguageId;
    // Japanese has no code of its own here and falls back to EN, as Unknown does.
    const std::pair<LanguageId, const char*> cases[] = {
        {LanguageId::Arabic, "IR"},        {LanguageId::Portuguese, "BR"}, {LanguageId::Danish, "DK"},
        {LanguageId::Greek, "GR"},         {LanguageId::Swedish, "SE"},    {LanguageId::Czech, "CS"},
        {LanguageId::SerboCroatian, "HR"}, {LanguageId::German, "DE"},     {LanguageId::English, "EN"},
        {LanguageId::Japanese, "EN"},      {LanguageId::Unknown, "EN"},
    };
    for (const auto& [language, code] : cases) {
        EXPECT_EQ(VideoAdService::GetLanguageCode(language), code) << content::LanguageName(language);
    }
}

// A language's own entry keeps its own font or takes the default's; a language without an entry
// gets the default entry; the languages with an entry are the valid ones.
TEST(VideoAdServiceTest, ConsentTextsComePerLanguageWithTheDefaultsFont) {
    using content::LanguageId;
    // The first value of an entry is its font and the second its header. German leaves the font
    // out and so takes "latin", Russian keeps "cyrillic", and Japanese has no entry and gets the
    // whole default.
    const LanguageEntryLanguageAsset asset(
        {"latin", "Videos", "On", "Allow?"},
        {{LanguageId::German, {std::nullopt, "Videos (de)", "An", "Erlauben?"}},
         {LanguageId::Russian, {"cyrillic", "Videos (ru)", "On (ru)", "Allow? (ru)"}}});
    struct Case {
        LanguageId language;
        const char* header;
        const char* font;
    };
    for (const Case& c : {Case{LanguageId::German, "Videos (de)", "latin"},
                          Case{LanguageId::Russian, "Videos (ru)", "cyrillic"},
                          Case{LanguageId::Japanese, "Videos", "latin"}}) {
        const LanguageEntry entry = asset.Get(c.language);
        EXPECT_EQ(entry.Notification, c.header);
        EXPECT_EQ(entry.Font, std::optional<std::string>(c.font)) << c.header;
    }

    platform::LocalVideoNetwork network;
    VideoAdService::Settings settings = NoPreload();
    // The settings hold a plain pointer, so the asset has to outlive the service; it is declared
    // first.
    settings.Languages = &asset;
    VideoAdService ads(network, settings, {});
    std::vector<LanguageId> valid;
    ads.GetValidLanguages([&valid](const std::vector<LanguageId>& languages) { valid = languages; });
    // Japanese is missing although Get serves it: a fallback text does not make a language valid.
    EXPECT_EQ(valid, (std::vector<LanguageId>{LanguageId::German, LanguageId::Russian}));

    // The shipped texts name English, so the fallback language stays valid.
    const std::vector<LanguageId> shipped = LanguageEntryLanguageAsset::Shipped().Languages();
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), LanguageId::English), shipped.end());
}

// The popup from its template: the texts and the font of all three labels; the first answer
// counts, then the closing plays and removes the popup.
TEST(VideoAdConsentPopupTest, TheFirstAnswerCountsAndTheClosingRemovesThePopup) {
    // Each answer is pressed first once, so neither button can win merely by its position.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "close");
        ui::testing::UiRig rig;
        rig.graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        // The view types are registered before the template is instantiated, because the popup
        // component is looked up on the result.
        RegisterVideoAdViews(rig.graph.Components());
        platform::SceneObject* object = rig.graph.Instantiate(VideoAdConsentPopup::Template);
        ASSERT_NE(object, nullptr);
        auto* popup = object->GetComponent<VideoAdConsentPopup>();
        ASSERT_NE(popup, nullptr);
        int accepted = 0;
        int declined = 0;
        popup->Init({"Videos", "Allow?", "On", "cyrillic", [&] { ++accepted; }, [&] { ++declined; }});
        EXPECT_EQ(popup->TxtHeader->Text(), "Videos");
        EXPECT_EQ(popup->TxtDescription->Text(), "Allow?");
        EXPECT_EQ(popup->TxtBtn->Text(), "On");
        for (platform::TextLabel* label : {popup->TxtHeader, popup->TxtDescription, popup->TxtBtn}) {
            EXPECT_EQ(label->FallbackFont(), "cyrillic");
        }

        platform::Button* first = accept ? popup->BtnAccept : popup->BtnClose;
        platform::Button* second = accept ? popup->BtnClose : popup->BtnAccept;
        first->OnClick().Invoke();
        // Pressed while the popup is already closing. If the popup did not remember its first
        // answer, both counters would end at 1.
        second->OnClick().Invoke();
        EXPECT_EQ(accepted, accept ? 1 : 0);
        EXPECT_EQ(declined, accept ? 0 : 1);
        EXPECT_TRUE(object->GetComponent<platform::Animator>()->IsInState(VideoAdConsentPopup::CloseState));
        // A plain pointer would dangle once the popup is removed; the scene reference yields null
        // instead and can be checked.
        const platform::SceneRef<platform::SceneObject> held = object->Ref();
        rig.Advance(0.5f);
        EXPECT_EQ(held.Get(), nullptr) << "removed once the closing ends";
    }
}

// The overview window on the navigator over a manager with three videos a day and three points a
// unit; the journal notes the tutorial pointer's starts and ends on the redeem button.
struct VideoAdsOverviewWindowTest : ::testing::Test, ui::testing::NavigatorRig {
    VideoAdsOverviewWindowTest() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterVideoAdViews(graph.Components());
        navigator->AddWindowPrefab("Prefabs/UI/Windows/VideoAdsOverviewWindow");
        LoadingScreenHidden();
        // The fake has a single factor, which serves both as the videos a day and as the points a
        // unit.
        constants.factor = 3;
        locator.Provide<park::IVideoAdsManager>(&manager);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<kernel::ErrorLogger>(&errors);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        manager.Initialize();
        tokens.push_back(bus.Subscribe<ui::StartHighlightMessage>([this](const ui::StartHighlightMessage& m) {
            // These checks sit in the handler, so they apply to each pointer start in any test of
            // this fixture.
            EXPECT_TRUE(m.IsOnUi());
            EXPECT_EQ(m.TweenType(), ui::PositionTweenType::ForwardLoop);
            EXPECT_EQ(m.LifeTime(), -1.0f);
            EXPECT_FALSE(m.PlayerPrefKey().has_value());
            pointer.push_back("start " + (m.Target() != nullptr ? m.Target()->Name() : "none"));
        }));
        tokens.push_back(bus.Subscribe<ui::EndHighlightMessage>([this](const ui::EndHighlightMessage& m) {
            pointer.push_back(std::string(m.Destroy() ? "remove " : "end ") +
                              (m.Target() != nullptr ? m.Target()->Name() : "none"));
        }));
    }
    // The record goes in before the window is shown, so the window opens with these points. The
    // cast yields null if no such window exists, so callers assert the result before using it.
    VideoAdsOverviewWindow* Open(std::int32_t points) {
        auto user = std::make_shared<server::User>();
        user->VideoAdPoints(points);
        manager.OnUserData(user);
        bus.Publish(
            kernel::Navigate(sender, VideoAdsManager::OverviewWindow, kernel::NavigateAction::Show, {}));
        return dynamic_cast<VideoAdsOverviewWindow*>(Window(VideoAdsManager::OverviewWindow));
    }

    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    mirelon::testing::FakeGameConstants constants;
    mirelon::testing::RecordingErrorSink sink;
    kernel::ErrorLogger errors{sink};
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    platform::LocalVideoNetwork network;
    Consent consent;
    VideoAdService ads{network, NoPreload(), consent.Prompt()};
    VideoAdsManager manager{bus, &clock, kernel::Later<kernel::IGameConstants>(constants),
                            kernel::Later<VideoAdService>(ads)};
    std::vector<std::string> pointer;
};

// Two points of three: no pointer; the third video points at the redeem button until the
// redemption closes the window, which removes it.
TEST_F(VideoAdsOverviewWindowTest, TheRedeemButtonIsPointedAtWhileAUnitIsReady) {
    VideoAdsOverviewWindow* window = Open(2);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Owner().ActiveInHierarchy());
    // Opening with too few points sends a removal even though no pointer was started, so the
    // journal is not empty here.
    EXPECT_EQ(pointer, std::vector<std::string>{"remove Redeem"});
    EXPECT_FALSE(window->_redeemButton->IsInteractable());

    pointer.clear();
    // The third point completes a unit (2 + 1 = 3). The window is not touched by the test and
    // follows the manager's change by itself.
    manager.VideoWatched(false);
    EXPECT_EQ(pointer, std::vector<std::string>{"start Redeem"});
    EXPECT_TRUE(window->_redeemButton->IsInteractable());

    // Pressed as the template wires it: the button's bubbling action reaches the window.
    pointer.clear();
    auto* action = window->_redeemButton->Owner().GetComponent<ui::BubblingAction>();
    ASSERT_NE(action, nullptr);
    action->TriggerAction();
    // Gives the closing time to finish before the window's state is checked.
    Advance(0.5f);
    EXPECT_FALSE(window->Owner().ActiveInHierarchy());
    // Has to be an ASSERT, since back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(pointer.empty());
    EXPECT_EQ(pointer.back(), "remove Redeem") << "closing ends the pointer";
    // The one unit took all three points: 3 - 3 = 0.
    EXPECT_EQ(manager.VideoPoints(), 0);
}

TEST_F(VideoAdsOverviewWindowTest, AFailedVideoIsReportedAsAWarning) {
    VideoAdsOverviewWindow* window = Open(0);
    ASSERT_NE(window, nullptr);
    // Calls the failure callback directly, without an ad. It has to leave one report and no point.
    window->VideoWatchedFailedCallback();
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].type, platform::LogType::Warning);
    EXPECT_EQ(sink.reports[0].error, "Watching Video failed !!!");
    EXPECT_EQ(manager.VideoPoints(), 0);
}

} // namespace
} // namespace mirelon::features
