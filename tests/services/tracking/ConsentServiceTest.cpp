/*
 * Drives the consent service at three levels: with a popup held in memory, inside the loading
 * order, and with the popup made from its template on a UI scene. In all of them the decisions go
 * through one in-memory store, whose keys the tests write beforehand or read afterwards. Fake
 * trackers record what they are told, so a test can tell a stored decision from an announced one.
 * A service made later over the same store acts like the next start of the game.
 */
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
#include "services/tracking/TextExtensions.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace mirelon::services::tracking;
namespace platform = mirelon::platform;

namespace {

// Appends each announcement in order, so an empty list means that the tracker was told nothing,
// while {false, true} means a refusal followed by a permission.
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
    // Only the address is kept. The popup gets no longer life from it, so tests read it while the
    // service that presented it still exists.
    void Present(ConsentPopup& popup) override { shown = &popup; }
    ConsentPopup* shown = nullptr;
};

// Shared state for the tests below. The services get pointers to the store and the trackers and
// callbacks that capture this fixture, so they have to be gone before it is. Google Test makes a
// new fixture for each test but not for each row of a table, which is why the loops reset the
// state themselves.
struct ConsentRig : ::testing::Test {
    platform::MemoryKeyValueStore store;
    FakeTracker adjust{SDKIdentifier::Adjust};
    FakeTracker firebase{SDKIdentifier::GoogleFirebase};
    std::shared_ptr<HeldPopup> presenter = std::make_shared<HeldPopup>();
    std::vector<IConsentService*> trackers{&adjust, &firebase};
    int quits = 0;

    // Makes a service over the store as it stands, so decisions from an earlier service remain.
    // Without a region argument it is "deu", where no test here meets an age question.
    std::unique_ptr<SDKConsentService> Make(const std::string& region = "deu") {
        ConsentEnvironment env;
        env.Store = &store;
        env.AppId = "com.example.game";
        env.RegionCode = region;
        env.Presenter = presenter;
        env.Quit = [this] { ++quits; };
        // The list is read when the service asks for it, not when the environment is built, so a
        // test can swap or extend the trackers between services.
        env.ConsentServices = [this] { return trackers; };
        // Cleared so that a non-null pointer afterwards proves that the new service presented a
        // popup, not an earlier one.
        presenter->shown = nullptr;
        return std::make_unique<SDKConsentService>(std::move(env));
    }
    // Builds the stored key of one tracker: "Adjust" gives
    // corvane_com.example.game_Adjust_allowed_to_track. The middle part has to match the AppId set
    // in Make.
    std::string Key(const char* sdk) const {
        return std::string("corvane_com.example.game_") + sdk + "_allowed_to_track";
    }
    // Writes the store as an answered popup would leave it. With no value for Firebase its key
    // stays absent, which counts as a tracker never decided on, whereas 0 is a stored refusal.
    void Decide(int adjustValue, std::optional<int> firebaseValue) {
        store.SetInt("corvane_com.example.game_android_consent_asked", 1);
        store.SetInt(Key("Adjust"), adjustValue);
        if (firebaseValue) {
            store.SetInt(Key("GoogleFirebase"), *firebaseValue);
        }
    }
};

// Covers the two separate reasons for a popup: a consent still open and an age still missing in
// the region "usa". The row with both keys stored but no age shows them apart, as the popup comes
// while NeedConsent is false.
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
        // The store outlives the row, so without this the keys of one case would count as earlier
        // decisions in the next.
        store.DeleteAll();
        trackers =
            c.trackers ? std::vector<IConsentService*>{&adjust, &firebase} : std::vector<IConsentService*>{};
        if (c.asked) {
            // Stores 1 for Adjust and, if the row has all keys, 0 for Firebase. A refusal is a
            // decision too, so that 0 does not bring the popup back.
            Decide(1, c.allKeys ? std::optional<int>(0) : std::nullopt);
        }
        if (c.ageStored) {
            store.SetInt("corvane_com.example.game_givenAge", 30);
        }
        auto service = Make(c.region);
        EXPECT_EQ(service->CheckAndroidConsent(), c.popup);
        ASSERT_EQ(presenter->shown != nullptr, c.popup);
        // Without a popup there is nothing to ask, so the needConsent column has no effect in rows
        // whose popup is false.
        if (c.popup) {
            EXPECT_EQ(presenter->shown->NeedConsent(), c.needConsent);
        }
    }
}

// The default of a toggle without a key depends on the history: on at the very first popup, off
// for a tracker that joins after the player has answered once.
TEST_F(ConsentRig, TogglesStartOnWhenNeverAskedElseAsStoredAndNoneIsLocked) {
    auto first = Make();
    ASSERT_TRUE(first->CheckAndroidConsent());
    for (const ConsentToggle& toggle : presenter->shown->Toggles()) {
        EXPECT_TRUE(toggle.On);
        EXPECT_FALSE(toggle.Locked) << SdkName(toggle.Identifier) << ": every tracker can be refused";
    }
    // The result tells whether the popup has a toggle for that tracker. Adjust is in the list and
    // gives true, AdMob is not yet and gives false.
    EXPECT_TRUE(presenter->shown->SetToggle(SDKIdentifier::Adjust, false));
    EXPECT_FALSE(presenter->shown->SetToggle(SDKIdentifier::GoogleAdmob, true)) << "not in the project";
    ASSERT_TRUE(presenter->shown->Confirm());
    // The fallback of -1 keeps a missing key apart from a stored refusal, which is 0.
    EXPECT_EQ(store.GetInt(Key("Adjust"), -1), 0);
    EXPECT_EQ(store.GetInt(Key("GoogleFirebase"), -1), 1);

    // A new tracker: the popup comes back, the known toggles as stored, the new one off.
    FakeTracker admob{SDKIdentifier::GoogleAdmob};
    // AdMob has no key in the store, and that alone makes the second service ask again although
    // the first popup was confirmed.
    trackers.push_back(&admob);
    auto second = Make();
    ASSERT_TRUE(second->CheckAndroidConsent());
    const auto& toggles = presenter->shown->Toggles();
    ASSERT_EQ(toggles.size(), 3u);
    // The toggles follow the order of the tracker list: Adjust was stored as 0, Firebase as 1, and
    // AdMob has nothing stored.
    EXPECT_FALSE(toggles[0].On);
    EXPECT_TRUE(toggles[1].On);
    EXPECT_FALSE(toggles[2].On);
    presenter->shown->SelectAll(true);
    for (const ConsentToggle& toggle : presenter->shown->Toggles()) {
        EXPECT_TRUE(toggle.On);
    }
}

// Follows the announcements over one popup and two direct calls. At the popup both trackers are
// new, so each hears its value, the refusal included.
TEST_F(ConsentRig, TrackersHearOnlyNewOrChangedDecisions) {
    auto first = Make();
    first->CheckAndroidConsent();
    presenter->shown->SetToggle(SDKIdentifier::GoogleFirebase, false);
    presenter->shown->Confirm();
    EXPECT_EQ(adjust.changes, std::vector<bool>{true});
    EXPECT_EQ(firebase.changes, std::vector<bool>{false});

    // The same decisions stored again tell nobody; a changed one tells its tracker only.
    first->SetUserHasAllowedToTrack(SDKIdentifier::Adjust, 1);
    // Firebase goes from 0 to 1 and gets a second entry, true after false. Adjust was already 1,
    // so its list keeps the single entry from the popup.
    first->SetUserHasAllowedToTrack(SDKIdentifier::GoogleFirebase, 1);
    EXPECT_EQ(adjust.changes, std::vector<bool>{true});
    EXPECT_EQ(firebase.changes, (std::vector<bool>{false, true}));
    // A separate ConsentKeys over the same store and app id sees the decision, so it was really
    // written and not only held inside the service.
    ConsentKeys keys(store, "com.example.game");
    EXPECT_TRUE(HasConsent(keys, firebase));
}

// Walks the age question on both sides of its limit: 12 is under age and 13 is not. Each round
// starts from an empty store, so the popup has to ask for the age and for the consent.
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
        // Text that is no number is refused and leaves no age key behind, so the question stays
        // open and can be answered again.
        EXPECT_FALSE(popup.SubmitAge("twelve"));
        EXPECT_FALSE(store.Has("corvane_com.example.game_givenAge"));
        EXPECT_TRUE(popup.SubmitAge(c.age));
        EXPECT_EQ(store.GetInt("corvane_com.example.game_givenAge"), std::stoi(c.age));
        EXPECT_EQ(popup.UnderAgeResponseShown(), c.underAge);
        // The age of 12 is stored like any other, but the popup stays locked: Confirm keeps
        // failing, and the under-age OK leads to one call of Quit without writing a tracker key.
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
    // Both trackers already have a stored decision, so the missing age is the sole reason for this
    // popup and SubmitAge can close it without Confirm.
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
    // The journal is held by reference so that all instances append to one list, and the order of
    // its entries is the order in which the services ran.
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
        // The cast lets a test place a service by a plain number, without needing an enumerator
        // for it.
        return static_cast<corvane::services::initializeable::GameInitializingPriorities>(_priority);
    }
    // There is no co_await in the body, so the journal entry and the done flag are set in one go
    // and the service finishes as soon as it is run.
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
// Lower priorities run first: -2030, then -1, then 0. The services are registered in the opposite
// order, so the journal can't come out right by registration order alone. The consent service
// holds the loading between the trackers and the payment until its popup is confirmed.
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
    // Twenty frames of 0.02 make 0.4 seconds. The same number of frames after Confirm is enough
    // for both remaining services, so here it is the open popup that holds them back and not a
    // lack of time.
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

// The shipped popup on the screen, made from its template on a graph of its own.
struct ScreenPopupRig : ConsentRig {
    // Declared before the service on purpose of order: members are destroyed in reverse, so the
    // service and its presenter go while the graph that holds their canvas still exists.
    mirelon::testing::UiFixture screen;
    std::unique_ptr<SDKConsentService> service;
    // Points into the scene graph and is not owned here. Open sets it anew, and once the canvas is
    // gone it must not be used.
    SDKAndroidDefaultPopup* popup = nullptr;
    std::vector<std::string> opened;

    // The template folder and both sets of component types are in place before Open makes the
    // first canvas from a template.
    ScreenPopupRig() {
        screen.graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(screen.graph.Components());
        RegisterConsentViews(screen.graph.Components());
    }
    void Open(const std::string& region) {
        service.reset(); // its presenter takes the last popup's canvas with it
        // One frame lets the old canvas leave the graph. Otherwise the Find below, which goes by
        // name, could meet the last popup instead of the new one.
        screen.loop.Step(0.02f);
        ConsentEnvironment env;
        env.Store = &store;
        env.AppId = "com.example.game";
        env.RegionCode = region;
        env.Presenter = std::make_shared<SceneConsentPresenter>(
            [this] { return &screen.graph; }, "de", "https://<lang>.privacy.example/mprivacy",
            [this](const std::string& url) { opened.push_back(url); });
        env.Quit = [this] { ++quits; };
        env.ConsentServices = [this] { return trackers; };
        service = std::make_unique<SDKConsentService>(std::move(env));
        ASSERT_TRUE(service->CheckAndroidConsent());
        // The presenter hands nothing back to the test, so the canvas is looked up by name and the
        // popup component below it.
        platform::SceneObject* canvas = screen.graph.Find("ConsentPopupCanvas");
        ASSERT_NE(canvas, nullptr);
        popup = canvas->GetComponentInChildren<SDKAndroidDefaultPopup>(true);
        ASSERT_NE(popup, nullptr);
    }
    SDKToggleHelper& Toggle(const char* sdk) {
        for (SDKToggleHelper* helper : popup->_sdkToggles) {
            if (helper->SdkIdentifier == sdk) {
                return *helper;
            }
        }
        // The function returns a reference and so has no null to give. The exception fails the
        // test with the name of the toggle that was not found.
        throw std::runtime_error(std::string("no toggle ") + sdk);
    }
    // The toggles the configure page shows, with their labels and values.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (SDKToggleHelper* helper : popup->_sdkToggles) {
            // Goes by the state in the hierarchy rather than the toggle's own flag, so what counts
            // is whether the player would see it.
            if (helper->Owner().ActiveInHierarchy()) {
                shown.push_back(helper->_labelText->Text() + (helper->Toggle->IsOn() ? " on" : " off"));
            }
        }
        return shown;
    }
    // Steps a frame before looking, since a closed popup's canvas is only expected to be gone
    // after the next frame. Calling this therefore also moves the scene on.
    bool CanvasGone() {
        screen.loop.Step(0.02f);
        return screen.graph.Find("ConsentPopupCanvas") == nullptr;
    }
};

// Start page, then the configure page with one toggle per tracker of the project under its
// heading (a heading without one hides); select-all and OK store what the player chose.
TEST_F(ScreenPopupRig, TheConfigurePageShowsTheProjectsTogglesAndOkStoresTheChoice) {
    Open("deu");
    EXPECT_FALSE(popup->AgeVerificationView->Owner().ActiveSelf());
    ASSERT_TRUE(popup->StartView->ActiveSelf());
    EXPECT_FALSE(popup->ConfigureView->ActiveSelf());
    EXPECT_EQ(popup->ButtonConfigureText->Text(), "Einstellen") << "the device's language";
    for (platform::TextLabel* label : popup->Owner().GetComponentsInChildren<platform::TextLabel>(true)) {
        EXPECT_EQ(label->FallbackFont(), "consent_font_latin")
            << label->Owner().Name() << ": the German texts have no font of their own, so the default's";
    }
    // The underline is looked for only after a few frames, because it is placed from the laid-out
    // text and not at the moment the text is set.
    for (int frame = 0; frame < 3; ++frame) {
        screen.loop.Step(0.02f);
    }
    EXPECT_EQ(popup->LabelInfo->Text(), "Datenschutz ") << "the link's marks are not shown";
    const platform::SceneObject* underline =
        popup->LabelInfo->Owner().FindChild(UnderlineSupport::UnderlineName);
    ASSERT_NE(underline, nullptr) << "the privacy link is underlined";
    EXPECT_TRUE(underline->ActiveSelf());
    popup->_btnInfo->OnClick().Invoke();
    // The presenter puts its language into the address pattern: <lang> becomes "de".
    EXPECT_EQ(opened, std::vector<std::string>{"https://de.privacy.example/mprivacy"});

    popup->_btnConfigure->OnClick().Invoke();
    EXPECT_FALSE(popup->StartView->ActiveSelf());
    ASSERT_TRUE(popup->ConfigureView->ActiveSelf());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Adjust on", "GoogleFirebase on"})) << "never asked: on";
    EXPECT_TRUE(popup->_titles[0]->Owner().ActiveSelf());
    EXPECT_FALSE(popup->_titles[1]->Owner().ActiveSelf()) << "no ad service in the project";

    // The player refuses the analytics, allows all after all, then refuses the attribution.
    Toggle("GoogleFirebase").Toggle->SetIsOn(false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Adjust on", "GoogleFirebase off"}));
    // Switching all on overrides the single refusal made before, and the toggles remain free to
    // change one by one afterwards.
    popup->_toggleAllToggle->SetIsOn(true);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Adjust on", "GoogleFirebase on"}));
    Toggle("Adjust").Toggle->SetIsOn(false);
    popup->_btnOkConfigure->OnClick().Invoke();
    EXPECT_EQ(store.GetInt(Key("Adjust")), 0);
    EXPECT_EQ(store.GetInt(Key("GoogleFirebase")), 1);
    // One entry each, although Firebase was switched off and on again: flipping toggles tells
    // nobody, and only OK stores and announces the final values.
    EXPECT_EQ(adjust.changes, std::vector<bool>{false});
    EXPECT_EQ(firebase.changes, std::vector<bool>{true});
    EXPECT_TRUE(CanvasGone());
}

// The age view over the popup in the USA, by what the player enters and whether the popup came
// for the age alone (asked before, nothing changed).
TEST_F(ScreenPopupRig, TheAgeViewAnswersByTheAgeEntered) {
    struct Case {
        const char* what;
        bool askedBefore;
        const char* age;
        bool ageStored;
        bool response; // the under-age answer covers the view
        bool viewShown;
        bool closed;
    };
    const Case cases[] = {
        {"no whole number", false, "twelve", false, false, true, false},
        {"under 13", false, "12", true, true, true, false},
        {"13, popup stays for the consent", false, "13", true, false, false, false},
        {"13, popup was there for the age alone", true, "13", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteAll();
        quits = 0;
        // Only Adjust's list is cleared, as it is the only one this test reads.
        adjust.changes.clear();
        if (c.askedBefore) {
            // With both decisions stored no consent is open, which makes this the row where the
            // age alone ends the popup.
            Decide(1, 0);
        }
        Open("usa");
        AgeVerificationView& view = *popup->AgeVerificationView;
        ASSERT_TRUE(view.Owner().ActiveSelf());
        EXPECT_FALSE(view.BtnConfirmAge->Owner().ActiveSelf()) << "nothing typed yet";
        view.InpAge->SetText(c.age);
        // Any typed text brings up the button, "twelve" included. Whether it is a usable age is
        // decided on the click.
        ASSERT_TRUE(view.BtnConfirmAge->Owner().ActiveSelf());
        view.BtnConfirmAge->OnClick().Invoke();
        EXPECT_EQ(store.Has("corvane_com.example.game_givenAge"), c.ageStored);
        EXPECT_EQ(view.ViewResponse->ActiveSelf(), c.response);
        // For an age of 12 the view stays active beneath the answer. For 13 it goes away, and
        // whether the whole popup closes depends on the consent still being open.
        EXPECT_EQ(view.Owner().ActiveSelf(), c.viewShown);
        if (c.response) {
            EXPECT_EQ(view.TxtResponse->Text(), "Leider bist du zu jung für dieses Spiel.");
            view.BtnResponseOk->OnClick().Invoke();
            EXPECT_EQ(quits, 1);
        }
        if (c.askedBefore) {
            EXPECT_TRUE(adjust.changes.empty()) << "the unchanged choice tells no tracker anything";
        }
        // The under-age OK asks the game to quit but leaves the canvas standing, so "12" expects
        // it to be still there.
        EXPECT_EQ(CanvasGone(), c.closed);
    }
}

} // namespace
