/*
 * Loads the shipped settings window under a navigator and checks its tabs, its closing and its
 * profile page. The rig opens the window by publishing a navigate message and condenses the tab
 * state into short strings, so one comparison covers all seven containers and toggles. The profile
 * tests put fakes into the locator first, then open the window and read the page's fields or the
 * calls the fakes noted.
 */
#include "ui/settings/SettingsMenuWindow.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"
#include "ui/settings/AvatarCellStandIn.h"
#include "ui/settings/ProfileView.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/testing/WindowRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// The shipped window template under the navigator; the tabs read as the shown containers and the
// toggles that are on, e.g. "GameInfo | GameInfo".
struct SettingsRig : testing::NavigatorRig {
    SettingsRig() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        testing::StandInForAvatarCells(graph.Components());
        navigator->AddWindowPrefab("Prefabs/UI/Windows/SettingsMenuWindow");
        LoadingScreenHidden();
    }

    // A fatal assertion needs a void function, so the window is left in the member instead of
    // being returned. Tests must call this before they touch `window`.
    void Open(bool profile = false) {
        kernel::NavigateOptions options;
        if (profile) {
            // The action is sent without any settings of its own; its type alone asks for the
            // profile tab.
            options.TypedWindowAction = std::make_shared<SettingsMenuWindowAction>();
        }
        bus.Publish(kernel::Navigate(sender, "SettingsMenuWindow", kernel::NavigateAction::Show, options));
        window = dynamic_cast<SettingsMenuWindow*>(Window("SettingsMenuWindow"));
        ASSERT_NE(window, nullptr);
    }

    // Containers are joined by commas and each toggle follows a space. Two pages showing at once
    // would read "GameInfo,Settings | Settings", so a page that was not hidden on a tab change
    // fails the comparison as well.
    std::string Tabs() const {
        const std::pair<const char*, platform::SceneObject*> containers[] = {
            {"GameInfo", window->_containerGameInfo},      {"Settings", window->_containerSettings},
            {"Push", window->_containerPushNotifications}, {"Credits", window->_containerCredits},
            {"Cheats", window->_containerCheats},          {"Profile", window->_containerProfile},
            {"Standalone", window->_containerStandalone}};
        const std::pair<const char*, platform::Toggle*> toggles[] = {
            {"GameInfo", window->_toggleGameInfo},      {"Settings", window->_toggleSettings},
            {"Push", window->_togglePushNotifications}, {"Credits", window->_toggleCredits},
            {"Cheats", window->_toggleCheats},          {"Profile", window->_toggleProfile},
            {"Standalone", window->_toggleStandalone}};
        std::string shown;
        for (const auto& [name, container] : containers) {
            if (container->ActiveSelf()) {
                shown += (shown.empty() ? "" : ",") + std::string(name);
            }
        }
        shown += " |";
        for (const auto& [name, toggle] : toggles) {
            if (toggle->IsOn()) {
                shown += " " + std::string(name);
            }
        }
        return shown;
    }
    // Which tab toggles can be seen.
    std::string VisibleToggles() const {
        std::string visible;
        // One digit per toggle in this order, so "1111010" says that the cheats and standalone
        // toggles, the fifth and the seventh, are hidden.
        for (platform::Toggle* toggle :
             {window->_toggleGameInfo, window->_toggleSettings, window->_togglePushNotifications,
              window->_toggleCredits, window->_toggleCheats, window->_toggleProfile,
              window->_toggleStandalone}) {
            visible += toggle->Owner().ActiveSelf() ? "1" : "0";
        }
        return visible;
    }

    SettingsMenuWindow* window = nullptr;
};

TEST(SettingsMenuWindowTest, OpensOnGameInfoOrWithTheProfileActionOnTheProfile) {
    struct Case {
        const char* name;
        bool profile;
        std::string tabs;
    };
    const Case cases[] = {
        {"no action", false, "GameInfo | GameInfo"},
        {"profile action", true, "Profile | Profile"},
    };
    for (const Case& c : cases) {
        // Each case gets its own rig, so the second one cannot pass or fail because of a tab the
        // first left open.
        SettingsRig rig;
        rig.Open(c.profile);
        EXPECT_EQ(rig.Tabs(), c.tabs) << c.name;
        EXPECT_EQ(rig.VisibleToggles(), "1111010") << c.name;
    }
}

TEST(SettingsMenuWindowTest, EveryOpeningResetsTheTabPickedBefore) {
    SettingsRig rig;
    rig.Open();
    // The player picks a tab, and sneaks the hidden ones into view.
    rig.window->_toggleSettings->SetIsOn(true);
    EXPECT_EQ(rig.Tabs(), "Settings | Settings");
    // With cheats shown and push hidden the toggles would read "1101110". Finding "1111010" after
    // the next opening therefore proves that both were put back.
    rig.window->_toggleCheats->Owner().SetActive(true);
    rig.window->_togglePushNotifications->Owner().SetActive(false);
    rig.window->OnCloseClicked();
    // Half a second covers the closing animation, and the assertion below makes sure that the next
    // Open starts from a closed window.
    rig.Advance(0.5f);
    ASSERT_FALSE(rig.window->Owner().ActiveSelf());

    rig.Open(true);
    EXPECT_EQ(rig.Tabs(), "Profile | Profile");
    EXPECT_EQ(rig.VisibleToggles(), "1111010");
    // This time the window is closed by request and not by its button. The profile tab that the
    // action chose must not carry over to the plain opening that follows.
    rig.CloseRequest("SettingsMenuWindow");
    rig.Open();
    EXPECT_EQ(rig.Tabs(), "GameInfo | GameInfo");
}

TEST(SettingsMenuWindowTest, CloseButtonPlaysTheSoundAndAnimatesWithoutDroppingTheHistory) {
    SettingsRig rig;
    rig.Show("A");
    rig.Open();
    // Drops what the two openings noted, so that front() below is the first entry the closing
    // itself caused.
    rig.journal.clear();
    rig.window->OnCloseClicked();
    EXPECT_TRUE(rig.window->Owner().ActiveSelf()) << "the closing animation runs first";
    rig.Advance(0.5f);
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"button_tap_2_appsgamesui"}));
    EXPECT_EQ(rig.journal.front(), "close S");
    EXPECT_FALSE(rig.window->Owner().ActiveSelf());
}

} // namespace
} // namespace mirelon::ui

namespace mirelon::ui {
namespace {

// The profile page's button asks the profile popup's opener, handing over the page as its box.
TEST(SettingsMenuWindowTest, TheProfilePageOpensTheProfilePopupWithItself) {
    struct Opener : IProfilePopupOpener {
        // Keeps every box it is given, so the test can check both how often it was asked and which
        // object was handed over.
        void OpenProfilePopup(IProfileBox* box) override { boxes.push_back(box); }
        std::vector<IProfileBox*> boxes;
    } opener;
    SettingsRig rig;
    // Provided before the window opens, so the page finds the opener however early it looks for
    // it.
    rig.locator.Provide<IProfilePopupOpener>(&opener);
    rig.Open(true);
    auto* page = rig.window->_containerProfile->GetComponent<ProfileView>();
    ASSERT_NE(page, nullptr);
    page->OpenEditProfile();
    // A fatal check, because the next line indexes the vector and needs its one entry.
    ASSERT_EQ(opener.boxes.size(), 1u);
    EXPECT_EQ(opener.boxes[0], page);
}

// The settings record the pages read and write.
struct SettingsRecord : server::ISettingsManager {
    // The getter hands out this same object each time, so a test can change the record while the
    // window is open and the page meets the new value at its next redraw.
    std::shared_ptr<server::Settings> record = std::make_shared<server::Settings>();
    std::shared_ptr<server::Settings> Settings() const override { return record; }
    void Settings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings>) override {}
};

// The page shows the record's name, the avatar's gender as one of its two pictures and the chosen
// avatar; a gender it does not know shows neither picture.
TEST(SettingsMenuWindowTest, TheProfilePageShowsTheNameTheGenderPictureAndTheAvatar) {
    // Declared ahead of the rigs and so destroyed after them, which matters because the locator is
    // given only its address.
    SettingsRecord settings;
    settings.record->AvatarId("avatar_raptor");
    struct Case {
        const char* gender;
        bool male, female;
    };
    for (const Case c :
         {Case{"female", false, true}, Case{"male", true, false}, Case{"robot", false, false}}) {
        mirelon::testing::FakeUserManager users(
            nlohmann::json{{"username", "Ranger"}, {"avatar", {{"gender", c.gender}}}});
        SettingsRig rig;
        rig.locator.Provide<server::IUserManager>(&users);
        rig.locator.Provide<server::ISettingsManager>(&settings);
        rig.Open(true);
        auto* page = rig.window->_containerProfile->GetComponent<ProfileView>();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->_avatarImage, nullptr);
        EXPECT_EQ(page->_userName->Text(), "Ranger") << c.gender;
        EXPECT_EQ(page->_maleAvatarImage->Owner().ActiveSelf(), c.male) << c.gender;
        EXPECT_EQ(page->_femaleAvatarImage->Owner().ActiveSelf(), c.female) << c.gender;
        EXPECT_EQ(page->_avatarImage->Sprite(), "avatar_raptor") << c.gender;
    }
}

// The avatar list as the page drives it: its calls in order, the page it shows, and whether jumps
// are locked.
struct AvatarListCalls : IProfileAvatarList {
    // Points at the maker's log, so the calls stay readable however long the caller keeps the list
    // itself.
    std::vector<std::string>* calls = nullptr;
    std::int32_t page = 0;
    bool locked = false;
    // Filling puts the list back on page 0, so whoever fills it after a choice has to jump back to
    // the page of that choice. The count is a fixed 12.
    std::size_t Fill() override {
        calls->push_back(locked ? "fill (jumps locked)" : "fill");
        page = 0;
        return 12;
    }
    std::int32_t CurrentPage() const override { return page; }
    // While jumps are locked the page stays as it was and the log gets "jump refused". A jump made
    // before the lock is lifted therefore shows up as a wrong entry in the expected calls.
    void JumpToPage(std::int32_t to) override {
        calls->push_back(locked ? "jump refused" : "jump " + std::to_string(to));
        if (!locked) {
            page = to;
        }
    }
    void LockPageJump(bool on) override { locked = on; }
};

struct AvatarListMaker : IProfileAvatarListMaker {
    // Ownership of the list goes to the caller and `list` is only a view of it, valid while the
    // page keeps its list. The callback is stored so that a test can act as the tapped cell.
    std::unique_ptr<IProfileAvatarList> MakeAvatarList(SwipeListConfig&,
                                                       std::function<void()> chosen) override {
        ++made;
        avatarChosen = std::move(chosen);
        auto fresh = std::make_unique<AvatarListCalls>();
        fresh->calls = &calls;
        list = fresh.get();
        return fresh;
    }
    int made = 0;
    std::function<void()> avatarChosen;
    AvatarListCalls* list = nullptr;
    std::vector<std::string> calls;
};

// The page fills its avatar list each time it is shown, with jumps locked, and jumps to the first
// page 0.1 s later; a choice on another page keeps that page through the redraw (the pending
// jump to the first page is dropped) and shows the new avatar.
TEST(SettingsMenuWindowTest, TheAvatarListOpensOnItsFirstPageAndKeepsThePageOfAChoice) {
    SettingsRecord settings;
    AvatarListMaker maker;
    SettingsRig rig;
    rig.locator.Provide<server::ISettingsManager>(&settings);
    rig.locator.Provide<IProfileAvatarListMaker>(&maker);
    rig.Open(true);
    ASSERT_EQ(maker.made, 1);
    EXPECT_EQ(maker.calls, (std::vector<std::string>{"fill (jumps locked)"}));
    // The extra 0.05 s carries the clock past the delay, so the jump to the first page has run
    // before the calls are compared.
    rig.Advance(ProfileView::FirstPageDelaySeconds + 0.05f);
    EXPECT_EQ(maker.calls, (std::vector<std::string>{"fill (jumps locked)", "jump 0"}));

    maker.calls.clear();
    // Set directly and not through JumpToPage, so the log holds nothing from before the choice.
    maker.list->page = 2; // swiped on
    settings.record->AvatarId("avatar_stego");
    maker.avatarChosen(); // a cell there made its avatar the player's
    // Five times the 0.1 s delay: a jump to the first page that was still pending would have run
    // by now and left "jump 0" in the log.
    rig.Advance(0.5f);
    EXPECT_EQ(maker.calls, (std::vector<std::string>{"fill (jumps locked)", "jump 2"}));
    EXPECT_EQ(maker.list->page, 2);
    auto* page = rig.window->_containerProfile->GetComponent<ProfileView>();
    EXPECT_EQ(page->_avatarImage->Sprite(), "avatar_stego");

    // Leaves the profile tab and returns to it. Being shown again may fill the list anew, but must
    // not ask the maker for a second one.
    rig.window->_toggleSettings->SetIsOn(true);
    rig.window->_toggleProfile->SetIsOn(true);
    EXPECT_EQ(maker.made, 1) << "one list for the page's life";
}

} // namespace
} // namespace mirelon::ui
