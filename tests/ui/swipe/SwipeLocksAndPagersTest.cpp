/*
 * Covers two things built around swipe lists: the system that decides which lists take input, and
 * the pagers that show and change the current page. The lock test publishes window, popup and
 * swipe control messages and reads the disabled flag of four lists after them. The pager tests
 * fill the list through the rig, then move it from either side, through the provider or through
 * the pager's buttons and dots, and check that the other side follows. The page-number and dot
 * pagers get their provider through the config, while the sequence pager is given it directly.
 */
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "support/LogCapture.h"
#include "ui/dropdowns/ToggleGroupExpanded.h"
#include "ui/popups/PopupMessages.h"
#include "ui/swipe/ReliableSwipeControlSystem.h"
#include "ui/swipe/SwipeControlMessage.h"
#include "ui/swipe/SwipeListPagers.h"
#include "ui/swipe/SwipeRig.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowMessages.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::SwipeRig;

// A UI root with the lock system, a list outside any window, and two windows with a list each
// (the second window also holds an inactive list).
struct LockRig : SwipeRig {
    // These members are built in declaration order, and the helper functions below are called from
    // their initializers. The root must therefore come before the windows, and each window before
    // its lists.
    platform::SceneObject& root = graph.CreateObject("UIRoot");
    ReliableSwipeControlSystem& system = root.AddComponent<ReliableSwipeControlSystem>();
    WrappedScrollView& loose = AddList(root, "Loose");
    platform::SceneObject& first = AddWindow("First");
    platform::SceneObject& second = AddWindow("Second");
    WrappedScrollView& firstList = AddList(first, "FirstList");
    WrappedScrollView& secondList = AddList(second, "SecondList");
    WrappedScrollView& hidden = AddList(second, "Hidden");

    kernel::MessageSender sender{this};

    LockRig() { hidden.Owner().SetActive(false); }

    platform::SceneObject& AddWindow(const char* name) {
        platform::SceneObject& window = graph.CreateObject(name, &root);
        window.AddComponent<BaseWindow>();
        return window;
    }
    WrappedScrollView& AddList(platform::SceneObject& parent, const char* name) {
        platform::SceneObject& list = graph.CreateObject(name, &parent);
        list.AddComponent<platform::RectTransform>();
        return list.AddComponent<WrappedScrollView>();
    }
    // Reads the flags in a fixed order: loose list, first window's list, second window's list,
    // hidden list. True means that the list takes no input.
    std::vector<bool> Disabled() const {
        return {loose.InputDisable(), firstList.InputDisable(), secondList.InputDisable(),
                hidden.InputDisable()};
    }
};

TEST(SwipeLockSystemTest, OnlyTheTopmostWindowsListsTakeInput) {
    LockRig rig;
    rig.bus.Publish(WindowOpenedMessage(rig.sender, "Second"));
    EXPECT_EQ(rig.Disabled(), (std::vector<bool>{true, true, false, false}))
        << "an inactive list is left alone";

    // With Second inactive, First is the topmost window, so its list is released. Second's own
    // list is inactive now and keeps its earlier value of false.
    rig.second.SetActive(false);
    rig.bus.Publish(PopupClosedMessage(rig.sender, "Any"));
    EXPECT_EQ(rig.Disabled(), (std::vector<bool>{true, false, false, false}));

    rig.bus.Publish(SwipeControlMessage(rig.sender, SwipeControlMessage::BLOCK_SWIPECONTROLS));
    // Blocking also disables the topmost window's list. The lists under the inactive window Second
    // keep their flags.
    EXPECT_EQ(rig.Disabled(), (std::vector<bool>{true, true, false, false}));
    rig.bus.Publish(SwipeControlMessage(rig.sender, "something else"));
    EXPECT_EQ(rig.Disabled(), (std::vector<bool>{true, true, false, false})) << "another type is ignored";

    rig.first.SetActive(false);
    // With both windows inactive the loose list is the one active list left, and it is released.
    // First's list went inactive while blocked, so it stays disabled.
    rig.bus.Publish(SwipeControlMessage(rig.sender, SwipeControlMessage::RELEASE_SWIPECONTROLS));
    EXPECT_EQ(rig.Disabled(), (std::vector<bool>{false, true, false, false}))
        << "without a window every active list below the root is released";
}

// A page-number pager, a sequence pager and a dot pager made from templates, so their fields are
// set before they wake, as in a scene.
struct PagerRig : SwipeRig {
    SwipeListPager* pager = nullptr;
    SwipeListSequencePager* sequence = nullptr;
    SwipeListDotPager* dots = nullptr;

    explicit PagerRig(int itemsPerPage = 3) : SwipeRig(itemsPerPage) {
        graph.AddTemplate("Pager", R"({"name": "Pager", "components": [{"class": "SwipeListPager",
            "fields": {"PageLabel": {"object": "Label", "class": "TextLabel"},
                       "_leftButton": {"object": "Left", "class": "Button"},
                       "_rightButton": {"object": "Right", "class": "Button"}}}],
            "children": [{"name": "Label", "components": [{"class": "TextLabel"}]},
                         {"name": "Left", "components": [{"class": "Button"}]},
                         {"name": "Right", "components": [{"class": "Button"}]}]})");
        graph.AddTemplate("Sequence",
                          R"({"name": "Sequence", "components": [{"class": "SwipeListSequencePager",
            "fields": {"_leftButton": {"object": "Left", "class": "Button"},
                       "_rightButton": {"object": "Right", "class": "Button"},
                       "_endButton": {"object": "End", "class": "Button"}}}],
            "children": [{"name": "Left", "components": [{"class": "Button"}]},
                         {"name": "Right", "components": [{"class": "Button"}]},
                         {"name": "End", "components": [{"class": "Button"}]}]})");
        graph.AddTemplate("Dots", R"({"name": "Dots", "components": [{"class": "SwipeListDotPager",
            "fields": {"Group": {"object": "Group", "class": "ToggleGroupExpanded"}}}],
            "children": [{"name": "Group", "components": [{"class": "ToggleGroupExpanded"}]}]})");
        graph.AddTemplate("Dot", R"({"name": "Dot", "components": [{"class": "Toggle"}]})");
        pager = graph.Instantiate("Pager", canvas)->GetComponent<SwipeListPager>();
        sequence = graph.Instantiate("Sequence", canvas)->GetComponent<SwipeListSequencePager>();
        dots = graph.Instantiate("Dots", canvas)->GetComponent<SwipeListDotPager>();
        dots->DotPrefab = graph.LoadTemplate("Dot");
        // The config passes the provider on to these two pagers when the rig sets items. The
        // sequence pager is left out, so tests that need it to follow the list call its
        // DataProvider themselves.
        config->_pager = pager;
        config->_navBar = dots;
    }

    std::string Label() const { return pager->PageLabel->Text(); }
    platform::Button& Button(platform::Component& of, const char* name) const {
        return *of.Owner().FindChild(name)->GetComponent<platform::Button>();
    }
    bool Shown(platform::Component& of, const char* name) const {
        return of.Owner().FindChild(name)->ActiveSelf();
    }
    std::vector<platform::Toggle*> Dots() const {
        return dots->Group->Owner().GetComponentsInChildren<platform::Toggle>(true);
    }
};

TEST(SwipeListPagerTest, PageTextButtonsAndSound) {
    PagerRig rig;
    // The label counts pages from one: index 0 of five reads "1/5" and index 4 reads "5/5". Empty
    // data reads "0/0". The label is read without a step, so it must be updated at once.
    rig.SetItems(0);
    EXPECT_EQ(rig.Label(), "0/0");
    EXPECT_FALSE(rig.pager->Owner().ActiveSelf());

    rig.SetItems(3);
    EXPECT_EQ(rig.Label(), "1/1");
    EXPECT_FALSE(rig.pager->Owner().ActiveSelf()) << "one page: the pager hides";

    rig.SetItems(15);
    rig.Step();
    EXPECT_TRUE(rig.pager->Owner().ActiveSelf());
    EXPECT_EQ(rig.Label(), "1/5");
    EXPECT_FALSE(rig.Button(*rig.pager, "Left").Interactable());
    EXPECT_TRUE(rig.Button(*rig.pager, "Right").Interactable());

    rig.pager->NextPage();
    EXPECT_EQ(rig.Label(), "2/5");
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"back-button-03"}));
    rig.Settle();
    EXPECT_NEAR(rig.PageX(1), 0.0f, 0.5f) << "the list animates to the page";

    rig.provider->JumpToPage(4);
    EXPECT_EQ(rig.Label(), "5/5");
    EXPECT_FALSE(rig.Button(*rig.pager, "Right").Interactable());
    // Clears the sound of the earlier page turn, so that an empty list proves the refused NextPage
    // played nothing.
    rig.sound.played.clear();
    rig.pager->NextPage();
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 4);
    EXPECT_TRUE(rig.sound.played.empty()) << "outside the pages: nothing, not even the sound";
    rig.pager->PrevPage();
    EXPECT_EQ(rig.Label(), "4/5");
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"back-button-03"}));
}

// The buttons are the pager's own: a tap turns the page, a tap on a greyed button does nothing.
TEST(SwipeListPagerTest, ItsButtonsTurnThePages) {
    PagerRig rig;
    rig.SetItems(15);
    rig.Step();
    // Clicks go through the buttons' own handlers instead of NextPage and PrevPage, so this also
    // checks that the pager connected its buttons.
    platform::PointerEventData tap;
    rig.Button(*rig.pager, "Left").OnPointerClick(tap);
    EXPECT_EQ(rig.Label(), "1/5");
    rig.Button(*rig.pager, "Right").OnPointerClick(tap);
    EXPECT_EQ(rig.Label(), "2/5");
    rig.Button(*rig.pager, "Left").OnPointerClick(tap);
    EXPECT_EQ(rig.Label(), "1/5");

    int finished = 0;
    rig.sequence->FinishAction = [&] { ++finished; };
    rig.sequence->DataProvider(rig.provider.get());
    rig.provider->JumpToPage(4);
    rig.Button(*rig.sequence, "End").OnPointerClick(tap);
    EXPECT_EQ(finished, 1);
}

TEST(SwipeListPagerTest, SequencePagerShowsTheEndButtonOnTheLastPage) {
    struct Case {
        int items;
        int page;
        bool left, right, end;
    };
    // The sequence pager stays visible even with a single page, where the page-number pager hides.
    // With nine items the left button is shown on page 0 as well. On the last page, index 2, the
    // end button takes the place of the right one.
    const Case cases[] = {
        {3, 0, false, false, true}, // one page
        {9, 0, true, true, false},
        {9, 2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items * 10 + c.page);
        PagerRig rig;
        rig.SetItems(c.items);
        rig.sequence->DataProvider(rig.provider.get());
        rig.provider->JumpToPage(c.page);
        EXPECT_TRUE(rig.sequence->Owner().ActiveSelf());
        EXPECT_EQ(rig.Shown(*rig.sequence, "Left"), c.left);
        EXPECT_EQ(rig.Shown(*rig.sequence, "Right"), c.right);
        EXPECT_EQ(rig.Shown(*rig.sequence, "End"), c.end);
    }
}

TEST(SwipeListPagerTest, SequenceFinishLogsAtDebugLevelAndFinishes) {
    PagerRig rig;
    // Created after the rig, so the error count covers the OnFinish call and not the set-up.
    mirelon::testing::LogCapture log;
    int finished = 0;
    rig.sequence->FinishAction = [&] { ++finished; };
    rig.sequence->OnFinish();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains("Close Window"));
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u) << "an error line would open the error popup";
}

TEST(SwipeListDotPagerTest, OneDotPerPageAndOneSubscriptionAfterTwoSets) {
    PagerRig rig;
    rig.SetItems(12);
    // SetItems has already given the provider to the pagers, so this is the second time they
    // receive it. Twelve items must still make four dots, not eight.
    rig.config->UpdateDataProvider(*rig.provider);
    rig.Step();
    ASSERT_EQ(rig.Dots().size(), 4u);
    EXPECT_EQ(rig.dots->Group->Owner().ChildCount(), 4u);
    // The content view, the page pager and the dot pager each follow the provider once.
    EXPECT_EQ(rig.provider->OnSubsetChanged().Count(), 2u);
    EXPECT_TRUE(rig.Dots()[0]->IsOn());

    rig.provider->JumpToPage(2);
    // The dots are read after a step because their update may still be pending when the jump
    // returns.
    rig.Step();
    EXPECT_TRUE(rig.Dots()[2]->IsOn());
    EXPECT_FALSE(rig.Dots()[0]->IsOn());
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 2) << "the programmatic switch does not jump";

    // Stands for a user switching a dot on. Unlike the switch that follows a jump, this one must
    // change the page, and it does so without a step.
    rig.Dots()[3]->SetIsOn(true);
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 3) << "a dot switched on jumps to its page";

    rig.SetItems(3);
    EXPECT_FALSE(rig.dots->Owner().ActiveSelf()) << "one page hides the dots";
}

TEST(SwipeListDotPagerTest, AFailingDotUpdateStillLetsTheDotsFollow) {
    PagerRig rig;
    rig.SetItems(12);
    rig.Step();
    // Throws only when the dot is switched on, so moving on to page 3 and switching this dot off
    // does not fail again.
    rig.Dots()[1]->OnValueChanged().AddListener([](bool on) {
        if (on) {
            throw std::runtime_error("dot refused");
        }
    });
    mirelon::testing::LogCapture log;
    rig.provider->JumpToPage(1);
    rig.Step();
    EXPECT_TRUE(log.Contains("dot refused"));
    // The pending mark has to be cleared even though the update threw. The jump to page 3 then
    // shows that a later update still reaches the dots.
    EXPECT_FALSE(rig.dots->DotUpdatePending());

    rig.provider->JumpToPage(3);
    rig.Step();
    EXPECT_TRUE(rig.Dots()[3]->IsOn());
}

} // namespace
} // namespace mirelon::ui
