/*
 * Exercises the settings and push notification tabs inside the shipped window. The rig offers a
 * fake record, fake texts, a premium account and an in-memory store through the locator, and the
 * tests then move the tabs' own controls. What the views did is read back from the shared record,
 * the count of saves, the store and the types of the popups they asked for. Whatever a tab reads
 * on being shown has to be set in the fakes before that.
 */
#include "ui/settings/SettingsViews.h"

#include "content/localisation/DeviceLanguage.h"
#include "kernel/messages/PopupMessages.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"
#include "ui/settings/AvatarCellStandIn.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "ui/settings/SettingsMenuWindow.h"
#include "ui/testing/FakeTexts.h"
#include "ui/testing/WindowRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using content::LanguageId;

// The views work on the same record the test holds, so changes can be seen there before any save.
// Only SaveSettings raises `saves`; the plain setter replaces the record without counting.
class FakeSettings : public server::ISettingsManager {
public:
    std::shared_ptr<server::Settings> record = std::make_shared<server::Settings>();
    std::shared_ptr<server::Settings> Settings() const override { return record; }
    void Settings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings> value) override {
        record = std::move(value);
        ++saves;
    }
    int saves = 0;
};

class Texts : public testing::FakeTexts {
public:
    const std::vector<std::pair<LanguageId, std::string>>& AvailableLanguages() const override {
        return offered;
    }
    // Empty unless a test fills it, which has to happen before the settings tab builds its
    // language list.
    std::vector<std::pair<LanguageId, std::string>> offered;
};

struct Premium : ui::IPremiumAccountManager {
    // Stays null even when `unlocked` is true, so the two flags below carry the whole state of the
    // account.
    const ui::IPremiumAccount* GetPremiumAccount() const override { return nullptr; }
    bool IsFeatureUnlocked() const override { return unlocked; }
    bool IsAccountEnabled() const override { return unlocked; }
    void SetQuestTimeStamp() override {}
    // It returns a reference, so there is no null to give back; an unexpected call ends the test
    // with an exception.
    ui::IPremiumAccountLevelManager& GetLevelManager() override { throw std::logic_error("unused"); }
    bool unlocked = false;
};

// The shipped settings window under the navigator, with the record, the texts, the device's
// language and store; popups are noted by class.
struct SettingsViewsRig : testing::NavigatorRig {
    SettingsViewsRig() {
        locator.Provide<server::ISettingsManager>(&settings);
        locator.Provide<content::ILocalization>(&texts);
        locator.Provide<content::DeviceLanguage>(&language);
        locator.Provide<platform::IKeyValueStore>(&store);
        locator.Provide<ui::IPremiumAccountManager>(&premium);
        // Only the type is noted. Tests compare the whole vector, so a second popup or one of
        // another type fails them too.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); }));
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        testing::StandInForAvatarCells(graph.Components());
        navigator->AddWindowPrefab("Prefabs/UI/Windows/SettingsMenuWindow");
        LoadingScreenHidden();
    }

    void Open() {
        bus.Publish(kernel::Navigate(sender, "SettingsMenuWindow", kernel::NavigateAction::Show));
        window = dynamic_cast<SettingsMenuWindow*>(Window("SettingsMenuWindow"));
        ASSERT_NE(window, nullptr);
    }
    // Lets the closing animation run to its end, so that a test can check afterwards what the open
    // tab wrote on its way out.
    void Close() {
        window->OnCloseClicked();
        Advance(0.5f);
    }
    // Looks for the view on the tab's container object. The container comes from `window`, so Open
    // must have run first.
    template <class View> View& ViewIn(platform::SceneObject* container) {
        auto* view = container->GetComponent<View>();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    SettingsView& Settings() { return ViewIn<SettingsView>(window->_containerSettings); }
    PushNotificationsView& Push() {
        return ViewIn<PushNotificationsView>(window->_containerPushNotifications);
    }

    FakeSettings settings;
    Texts texts;
    platform::MemoryKeyValueStore store;
    // Members are built in the order they are declared, so the store has to stand above the
    // language that is constructed from it.
    content::DeviceLanguage language{store, LanguageId::English};
    Premium premium;
    std::vector<std::string> popups;
    SettingsMenuWindow* window = nullptr;
};

TEST(SettingsViewsTest, TheZoomStrengthReadsAsAPercentAndGoesIntoTheRecord) {
    struct Case {
        int strength;
        const char* text;
    };
    // Each of the three steps is worth a third of 100, cut to a whole number: step 2 is 66.67 and
    // reads "66%", not "67%".
    for (const Case& c : {Case{0, "0%"}, Case{1, "33%"}, Case{2, "66%"}, Case{3, "100%"}}) {
        EXPECT_EQ(SettingsView::ZoomText(c.strength), c.text) << c.strength;
    }

    SettingsViewsRig rig;
    // Low is step 1 of the slider and so reads "33%" below; Full is step 3.
    rig.settings.record->AutoZoomStrength(server::AutomaticZoomStrength::Low);
    rig.Open();
    rig.window->_toggleSettings->SetIsOn(true);
    SettingsView& view = rig.Settings();
    EXPECT_EQ(view._zoomText->Text(), "33%");
    // The new strength must reach the record at once, since neither the tab nor the window is
    // closed before the checks.
    view._zoomSlider->SetValue(3);
    EXPECT_EQ(view._zoomText->Text(), "100%");
    EXPECT_EQ(rig.settings.record->AutoZoomStrength(), server::AutomaticZoomStrength::Full);
}

TEST(SettingsViewsTest, LeavingTheTabSavesAndALowGraphicsChangeAsksOnceAboutTheQuality) {
    SettingsViewsRig rig;
    rig.settings.record->HideAdvisorHints(true);
    rig.Open();
    rig.window->_toggleSettings->SetIsOn(true);
    SettingsView& view = rig.Settings();
    EXPECT_TRUE(view._advisorHints->IsOn()) << "read from the record";
    view._visitorNotification->SetIsOn(true);
    view._lowGraphics->SetIsOn(true);
    // Two toggles have moved, yet nothing is saved while the tab is still open.
    EXPECT_EQ(rig.settings.saves, 0);

    // Leaving the tab is what sets off the save, the entry in the store and the question about the
    // quality.
    rig.window->_togglePushNotifications->SetIsOn(true);
    EXPECT_EQ(rig.settings.saves, 1);
    EXPECT_TRUE(rig.settings.record->ShowVisitorNotification());
    EXPECT_TRUE(rig.settings.record->LowMemoryActive());
    EXPECT_EQ(rig.store.GetInt("Corvane.LowGraphicsActivated"), 1);
    EXPECT_EQ(rig.popups, std::vector<std::string>{"QualityChangedNotification"});

    // Back and away again without a change: saved, no second popup.
    rig.window->_toggleSettings->SetIsOn(true);
    rig.window->_toggleGameInfo->SetIsOn(true);
    EXPECT_EQ(rig.popups, std::vector<std::string>{"QualityChangedNotification"});
    EXPECT_EQ(rig.settings.saves, 3) << "the push tab's save on leaving it, then the settings tab's";
}

// Releasing the animal or the effects slider plays that channel's sample; a detector that still
// reports a drag (another finger on it) plays nothing.
TEST(SettingsViewsTest, ReleasingTheAnimalOrEffectsSliderPlaysItsSample) {
    SettingsViewsRig rig;
    rig.Open();
    rig.window->_toggleSettings->SetIsOn(true);
    SettingsView& view = rig.Settings();
    ASSERT_NE(view._dinoDetector, nullptr);
    ASSERT_NE(view._SFXDetector, nullptr);
    // The detector has to sit on the animal slider's own object, or the release played below would
    // belong to another control.
    EXPECT_EQ(&view._dinoDetector->Owner(), &view._sliderAnimals->Owner());
    platform::PointerEventData pointer;
    // A press and a release without any drag between them are enough to play a sample.
    view._dinoDetector->OnPointerDown(pointer);
    view._dinoDetector->OnPointerUp(pointer);
    view._SFXDetector->OnPointerDown(pointer);
    view._SFXDetector->OnPointerUp(pointer);
    // Marks the detector as still dragged and then fires its end-of-drag event by hand. Nothing
    // may play, so the list of sounds stays at the two from the releases above.
    view._SFXDetector->CurrentlyDragged(true);
    view._SFXDetector->StopDrag().Invoke();
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"gargoyleosaurus_sound", "back-button-03"}));
}

TEST(SettingsViewsTest, TheLanguageListStartsWithTheDevicesLanguageThenTheOfferedOnesInTableOrder) {
    struct Case {
        const char* name;
        const char* device;
        std::vector<LanguageId> offered;
        std::vector<std::string> options;
    };
    // French is offered first in both cases but expected last, so the list cannot simply copy the
    // order of the offer. In the first case German is both the device's language and an offered
    // one, and must still appear only once.
    const Case cases[] = {
        {"the current one once, first",
         "DE",
         {LanguageId::French, LanguageId::German, LanguageId::English},
         {"DE", "EN", "FR"}},
        {"a device language the texts lack still comes first",
         "IT",
         {LanguageId::French, LanguageId::English},
         {"IT", "EN", "FR"}},
    };
    for (const Case& c : cases) {
        SettingsViewsRig rig;
        // The rig has already built its DeviceLanguage here, so this code takes effect only
        // because the language is looked up in the store later.
        rig.store.SetString(content::DeviceLanguage::SettingKey, c.device);
        for (LanguageId id : c.offered) {
            // The name "xx" must not turn up among the options, which are made from the language
            // codes.
            rig.texts.offered.emplace_back(id, "xx");
        }
        rig.Open();
        rig.window->_toggleSettings->SetIsOn(true);
        std::vector<std::string> options;
        for (const auto& option : rig.Settings()._dropDownLanguage->Options()) {
            options.push_back(option.text);
        }
        EXPECT_EQ(options, c.options) << c.name;

        // Picking another language stores its code and offers the reload.
        rig.Settings()._dropDownLanguage->SetValue(2);
        EXPECT_EQ(rig.store.GetString(content::DeviceLanguage::SettingKey), "FR") << c.name;
        EXPECT_EQ(rig.popups, std::vector<std::string>{"StandardNotification"}) << c.name;
    }
}

TEST(SettingsViewsTest, PremiumRemindersAreHiddenWithoutTheAccountButStillWrittenBack) {
    for (const bool unlocked : {false, true}) {
        SettingsViewsRig rig;
        rig.premium.unlocked = unlocked;
        // The toggle has to take this value over even while it is hidden. If it stayed off,
        // writing the tab back would turn the reminder off in the record without the player having
        // touched it.
        rig.settings.record->PmaDailyBonusReminder(true);
        rig.Open();
        rig.window->_togglePushNotifications->SetIsOn(true);
        PushNotificationsView& view = rig.Push();
        EXPECT_EQ(view._pmaDailyBonusReminder->Owner().ActiveSelf(), unlocked);
        EXPECT_EQ(view._pmaExpiredReminder->Owner().ActiveSelf(), unlocked);
        view._breedingReminder->SetIsOn(true);
        // Here the tab is written back because the window closes, with no change to another tab.
        rig.Close();
        EXPECT_TRUE(rig.settings.record->BreedingReminder()) << unlocked;
        EXPECT_TRUE(rig.settings.record->PmaDailyBonusReminder()) << unlocked;
        EXPECT_GE(rig.settings.saves, 1) << unlocked;
    }
}

} // namespace
} // namespace mirelon::ui
