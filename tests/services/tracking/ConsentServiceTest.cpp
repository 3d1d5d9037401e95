#include "services/tracking/ConsentService.h"

#include "kernel/packages/LoadingService.h"
#include "kernel/packages/ServiceManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "services/tracking/ConsentPopupView.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace mirelon::services::tracking;
namespace platform = mirelon::platform;

namespace {

class FakeTracker final : public IConsentService {
public:
    explicit FakeTracker(SDKIdentifier id) : _id(id) {}
    SDKIdentifier Identifier() const override { return _id; }
    void OnConsentChanged(bool hasConsent) override { changes.push_back(hasConsent); }
    std::vector<bool> changes;

private:
    SDKIdentifier _id;
};

// Keeps the popup open for the test to answer.
class HeldPopup final : public IConsentPopupPresenter {
public:
    void Present(ConsentPopup& popup) override { shown = &popup; }
    ConsentPopup* shown = nullptr;
};

struct ConsentRig : ::testing::Test {
    platform::MemoryKeyValueStore store;
    FakeTracker adjust{SDKIdentifier::Adjust};
    FakeTracker firebase{SDKIdentifier::GoogleFirebase};
    std::shared_ptr<HeldPopup> presenter = std::make_shared<HeldPopup>();
    std::vector<IConsentService*> trackers{&adjust, &firebase};
    int quits = 0;

    std::unique_ptr<SDKConsentService> Make(const std::string& region = "deu") {
        ConsentEnvironment env;
        env.Store = &store;
        env.AppId = "com.example.game";
        env.RegionCode = region;
        env.Presenter = presenter;
        env.Quit = [this] { ++quits; };
        env.ConsentServices = [this] { return trackers; };
        presenter->shown = nullptr;
        return std::make_unique<SDKConsentService>(std::move(env));
    }
    std::string Key(const char* sdk) const {
        return std::string("corvane_com.example.game_") + sdk + "_allowed_to_track";
    }
    void Decide(int adjustValue, std::optional<int> firebaseValue) {
        store.SetInt("corvane_com.example.game_android_consent_asked", 1);
        store.SetInt(Key("Adjust"), adjustValue);
        if (firebaseValue) {
            store.SetInt(Key("GoogleFirebase"), *firebaseValue);
        }
    }
};

TEST_F(ConsentRig, DecisionOverAskedChangedRegionAndAge) {
    struct Case {
        const char* what;
        bool asked;
        bool allKeys;
        const char* region;
        bool ageStored;
        bool trackers;
        bool popup;
        bool needConsent;
    };
    const Case cases[] = {
        {"nothing to ask", false, false, "deu", false, false, false, false},
        {"never asked", false, false, "deu", false, true, true, true},
        {"asked, nothing changed", true, true, "deu", false, true, false, false},
        {"a new tracker without a key", true, false, "deu", false, true, true, true},
        {"asked, usa without an age", true, true, "usa", false, true, true, false},
        {"asked, usa with an age", true, true, "usa", true, true, false, false},
        {"no trackers, usa without an age", false, false, "USA-not-normalised", false, false, false, false},
        {"no trackers but the age gate", false, false, "usa", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteAll();
        trackers =
            c.trackers ? std::vector<IConsentService*>{&adjust, &firebase} : std::vector<IConsentService*>{};
        if (c.asked) {
            Decide(1, c.allKeys ? std::optional<int>(0) : std::nullopt);
        }
        if (c.ageStored) {
            store.SetInt("corvane_com.example.game_givenAge", 30);
        }
        auto service = Make(c.region);
        EXPECT_EQ(service->CheckAndroidConsent(), c.popup);
        ASSERT_EQ(presenter->shown != nullptr, c.popup);
        if (c.popup) {
            EXPECT_EQ(presenter->shown->NeedConsent(), c.needConsent);
        }
    }
}

TEST_F(ConsentRig, TogglesStartOnWhenNeverAskedElseAsStoredAndNoneIsLocked) {
    auto first = Make();
    ASSERT_TRUE(first->CheckAndroidConsent());
    for (const ConsentToggle& toggle : presenter->shown->Toggles()) {
        EXPECT_TRUE(toggle.On);
        EXPECT_FALSE(toggle.Locked) << SdkName(toggle.Identifier) << ": every tracker can be refused";
    }
    EXPECT_TRUE(presenter->shown->SetToggle(SDKIdentifier::Adjust, false));
    EXPECT_FALSE(presenter->shown->SetToggle(SDKIdentifier::GoogleAdmob, true)) << "not in the project";
    ASSERT_TRUE(presenter->shown->Confirm());
    EXPECT_EQ(store.GetInt(Key("Adjust"), -1), 0);
    EXPECT_EQ(store.GetInt(Key("GoogleFirebase"), -1), 1);

    // A new tracker: the popup comes back, the known toggles as stored, the new one off.
    FakeTracker admob{SDKIdentifier::GoogleAdmob};
    trackers.push_back(&admob);
    auto second = Make();
    ASSERT_TRUE(second->CheckAndroidConsent());
    const auto& toggles = presenter->shown->Toggles();
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_FALSE(toggles[0].On);
    EXPECT_TRUE(toggles[1].On);
    EXPECT_FALSE(toggles[2].On);
    presenter->shown->SelectAll(true);
    for (const ConsentToggle& toggle : presenter->shown->Toggles()) {
        EXPECT_TRUE(toggle.On);
    }
}

TEST_F(ConsentRig, TrackersHearOnlyNewOrChangedDecisions) {
    auto first = Make();
    first->CheckAndroidConsent();
    presenter->shown->SetToggle(SDKIdentifier::GoogleFirebase, false);
    presenter->shown->Confirm();
    EXPECT_EQ(adjust.changes, std::vector<bool>{true});
    EXPECT_EQ(firebase.changes, std::vector<bool>{false});

    // The same decisions stored again tell nobody; a changed one tells its tracker only.
    first->SetUserHasAllowedToTrack(SDKIdentifier::Adjust, 1);
    first->SetUserHasAllowedToTrack(SDKIdentifier::GoogleFirebase, 1);
    EXPECT_EQ(adjust.changes, std::vector<bool>{true});
    EXPECT_EQ(firebase.changes, (std::vector<bool>{false, true}));
    ConsentKeys keys(store, "com.example.game");
    EXPECT_TRUE(HasConsent(keys, firebase));
}

TEST_F(ConsentRig, AgeGateInTheUsa) {
    struct Case {
        const char* age;
        bool underAge;
    };
    for (const Case c : {Case{"12", true}, Case{"13", false}}) {
        SCOPED_TRACE(c.age);
        store.DeleteAll();
        quits = 0;
        auto service = Make("usa");
        ASSERT_TRUE(service->CheckAndroidConsent());
        ConsentPopup& popup = *presenter->shown;
        EXPECT_TRUE(popup.AgeViewShown());
        EXPECT_FALSE(popup.Confirm()) << "consent waits for the age";
        EXPECT_FALSE(popup.SubmitAge("twelve"));
        EXPECT_FALSE(store.Has("corvane_com.example.game_givenAge"));
        EXPECT_TRUE(popup.SubmitAge(c.age));
        EXPECT_EQ(store.GetInt("corvane_com.example.game_givenAge"), std::stoi(c.age));
        EXPECT_EQ(popup.UnderAgeResponseShown(), c.underAge);
        if (c.underAge) {
            EXPECT_FALSE(popup.Confirm());
            popup.OnUnderAgeOk();
            EXPECT_EQ(quits, 1);
            EXPECT_FALSE(store.Has(Key("Adjust"))) << "an under-age player's choices are not stored";
        } else {
            EXPECT_FALSE(popup.AgeViewShown());
            EXPECT_FALSE(popup.Closed()) << "the popup needs consent: it stays until OK";
            EXPECT_TRUE(popup.Confirm());
            EXPECT_EQ(quits, 0);
        }
    }
}

TEST_F(ConsentRig, AnAgeAloneClosesAPopupThatNeedsNoConsent) {
    Decide(1, 1);
    auto service = Make("usa");
    ASSERT_TRUE(service->CheckAndroidConsent());
    ASSERT_FALSE(presenter->shown->NeedConsent());
    presenter->shown->SubmitAge("40");
    EXPECT_TRUE(presenter->shown->Closed());
    EXPECT_TRUE(service->IsInitialized());
    EXPECT_TRUE(adjust.changes.empty()) << "the unchanged choices tell nobody";
}

// A service of the loading order that records when it ran (one type each: the registry keeps one
// service per type).
template <int N> class Ordered final : public corvane::services::initializeable::IInitializeableService {
public:
    Ordered(std::vector<std::string>& journal, std::string name, int priority)
        : _journal(journal), _name(std::move(name)), _priority(priority) {}
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}
    bool IsInitialized() const override { return _done; }
    float Progress() const override { return _done ? 1.0f : 0.0f; }
    std::string InitializeMessage() const override { return _name; }
    corvane::services::initializeable::GameInitializingPriorities Priority() const override {
        return static_cast<corvane::services::initializeable::GameInitializingPriorities>(_priority);
    }
    platform::Routine Initialize() override {
        _journal.push_back(_name);
        _done = true;
        co_return;
    }
    platform::Routine Deinitialize() override { co_return; }
    void OnEverythingInitialized() override {}

private:
    std::vector<std::string>& _journal;
    std::string _name;
    int _priority;
    bool _done = false;
};
TEST_F(ConsentRig, PaymentAndAdsWaitForThePopupWhileTrackersGoFirst) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    corvane::services::core::ServiceManager registry{&graph};
    std::vector<std::string> journal;
    registry.Register<Ordered<0>>(journal, "ads", 0);
    registry.Register<Ordered<1>>(journal, "payment", -1);
    registry.Register<Ordered<2>>(journal, "trackers", -2030);
    ConsentEnvironment env;
    env.Store = &store;
    env.AppId = "com.example.game";
    env.Presenter = presenter;
    env.ConsentServices = [this] { return trackers; };
    registry.Register<SDKConsentService>(std::move(env));
    auto& root = graph.CreateObject("Loading");
    auto& loading = root.AddComponent<corvane::services::initializeable::LoadingService>(registry, loop);
    registry.Register<corvane::services::initializeable::LoadingService>(loading);
    registry.OnRegisteredAll();
    loading.InitializeLocation(false);
    for (int i = 0; i < 20; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_EQ(journal, std::vector<std::string>{"trackers"});
    ASSERT_NE(presenter->shown, nullptr);
    presenter->shown->Confirm();
    for (int i = 0; i < 20; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"trackers", "payment", "ads"}));
}

// The shipped popup on the screen: only the project's trackers have a toggle, the age view comes
// first in the USA, select-all and OK store the choice and take the popup's canvas away.
TEST_F(ConsentRig, TheScreenPopupShowsTheProjectsTogglesAndStoresWhatThePlayerChose) {
    mirelon::testing::UiFixture screen;
    screen.graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
    platform::RegisterUiComponents(screen.graph.Components());
    RegisterConsentViews(screen.graph.Components());
    ConsentEnvironment env;
    env.Store = &store;
    env.AppId = "com.example.game";
    env.RegionCode = "usa";
    env.Presenter = std::make_shared<SceneConsentPresenter>([&screen] { return &screen.graph; });
    env.Quit = [this] { ++quits; };
    env.ConsentServices = [this] { return trackers; };
    auto service = std::make_unique<SDKConsentService>(std::move(env));
    ASSERT_TRUE(service->CheckAndroidConsent());
    platform::SceneObject* canvas = screen.graph.Find("ConsentPopupCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* popup = canvas->GetComponentInChildren<SDKAndroidDefaultPopup>(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->_ageView->ActiveSelf());
    EXPECT_FALSE(popup->_consentView->ActiveSelf());

    popup->_ageInput->SetText("30");
    popup->_ageOk->OnClick().Invoke();
    EXPECT_FALSE(popup->_ageView->ActiveSelf());
    ASSERT_TRUE(popup->_consentView->ActiveSelf());
    std::vector<std::string> shown;
    for (platform::SceneObject* child : popup->_toggles->Children()) {
        if (child->ActiveSelf()) {
            shown.push_back(child->Name() +
                            (child->GetComponent<platform::Toggle>()->IsOn() ? " on" : " off"));
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Adjust on", "GoogleFirebase on"})) << "never asked: on";

    // The player refuses the analytics, then allows all after all; OK stores it and closes.
    popup->_toggles->FindChild("GoogleFirebase")->GetComponent<platform::Toggle>()->SetIsOn(false);
    EXPECT_FALSE(popup->_toggles->FindChild("GoogleFirebase")->GetComponent<platform::Toggle>()->IsOn());
    popup->_selectAll->OnClick().Invoke();
    EXPECT_TRUE(popup->_toggles->FindChild("GoogleFirebase")->GetComponent<platform::Toggle>()->IsOn());
    popup->_toggles->FindChild("Adjust")->GetComponent<platform::Toggle>()->SetIsOn(false);
    popup->_ok->OnClick().Invoke();
    EXPECT_EQ(store.GetInt(Key("Adjust")), 0);
    EXPECT_EQ(store.GetInt(Key("GoogleFirebase")), 1);
    EXPECT_EQ(store.GetInt("corvane_com.example.game_givenAge"), 30);
    screen.loop.Step(0.02f);
    EXPECT_EQ(screen.graph.Find("ConsentPopupCanvas"), nullptr);
    EXPECT_EQ(quits, 0);
}

} // namespace
