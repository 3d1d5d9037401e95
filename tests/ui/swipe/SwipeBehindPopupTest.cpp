/*
 * Checks that an open popup stops a swipe list inside the current window, while a list outside
 * that window keeps swiping. The rig adds a window navigator and a popup manager to the swipe rig
 * and drives both with messages on the shared bus. Each case fills the list, opens the window,
 * moves the list into it if the case asks for that, opens the popup and drags, then closes the
 * popup and drags again. The window has to be open before the list can be placed under it.
 */
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/swipe/SwipeRig.h"
#include "ui/swipe/WrappedScrollView.h"
#include "ui/testing/PopupRig.h"
#include "ui/testing/WindowRig.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/Navigator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace mirelon::ui {
namespace {

// The swipe rig's list, a navigator that can show window A, and a popup manager that can show
// popup A.
struct BehindPopupRig : testing::SwipeRig {
    testing::MarkedLoca loca;
    kernel::MessageSender sender{this};
    platform::SceneObject& windows = graph.CreateObject("Windows", canvas);
    platform::SceneObject& popupObject = graph.CreateObject("Popups");
    Navigator* navigator = nullptr;
    PopupManager* popups = nullptr;

    // Templates name their components by class string, such as "AWindow", so those classes are
    // registered under the same strings. The popup manager is added directly to its object rather
    // than built from a template, so its overlay image, overlay button and container canvas are
    // assigned by hand.
    BehindPopupRig() {
        locator.Provide<kernel::ILoca>(&loca);
        auto& registry = graph.Components();
        platform::RegisterComponent<testing::LetterWindow<'A'>>(registry, "AWindow");
        platform::RegisterComponent<testing::TestParticles>(registry, "TestParticles");
        platform::RegisterComponent<testing::LetterNotification<'A'>>(registry, "ANotification");
        graph.AddTemplate("Windows/AWindow", testing::WindowTemplate("AWindow"));
        graph.AddTemplate(std::string(PopupManager::TemplateFolder) + "ANotification",
                          testing::PopupTemplate("ANotification"));
        graph.AddTemplate("PopupButton", R"({"components": [{"class": "Button"}],
            "children": [{"name": "Label", "components": [{"class": "TextLabel"}]}]})");
        navigator = &windows.AddComponent<Navigator>();
        navigator->AddWindowPrefab("Windows/AWindow");

        auto& popupCanvas = popupObject.AddComponent<platform::Canvas>();
        platform::SceneObject& overlay = graph.CreateObject("Overlay", &popupObject);
        auto& overlayImage = overlay.AddComponent<platform::Image>();
        overlay.AddComponent<platform::Canvas>();
        auto& overlayButton = overlay.AddComponent<platform::Button>();
        popups = &popupObject.AddComponent<PopupManager>();
        popups->_modalOverlay = &overlayImage;
        popups->_modalOverlayButton = &overlayButton;
        popups->_containerCanvas = &popupCanvas;
    }

    BaseWindow& ShowWindow() {
        bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
        bus.Publish(kernel::Navigate(sender, "AWindow", kernel::NavigateAction::Show, {}));
        Step(30);
        BaseWindow* window = navigator->CurrentBaseWindow();
        // The helper returns a reference, so it cannot use the ASSERT macros, which need a void
        // function. It throws instead, and GoogleTest reports the exception as a failure of the
        // running test.
        if (window == nullptr) {
            throw std::logic_error("window A did not open");
        }
        return *window;
    }
    void ShowPopup() {
        bus.Publish(kernel::ShowPopupMessage(sender, "ANotification", testing::PopupRig::Data(), {}));
        Step(30);
    }
    void ClosePopup() {
        // Needs at least one active popup, because back() takes the last entry without checking
        // for an empty list.
        popups->ActivePopups().back().second.Get()->GetComponent<BaseNotification>()->Close();
        Step(30);
    }
};

TEST(WrappedScrollViewTest, APopupOverTheCurrentWindowStopsItsListsOnly) {
    struct Case {
        const char* name;
        bool inWindow;
        int pageWithPopup;
    };
    const Case cases[] = {
        {"a list in the current window", true, 0},
        {"a list outside it", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehindPopupRig rig;
        // Nine items at three per page give pages 0 to 2, so the list outside the window has room
        // to move twice: to page 1 behind the popup and to page 2 after it closes.
        rig.SetItems(9);
        rig.Step();
        BaseWindow& window = rig.ShowWindow();
        if (c.inWindow) {
            rig.list->SetParent(&window.Owner(), true);
        }
        rig.ShowPopup();
        ASSERT_TRUE(rig.popups->IsAnyPopupActive(true));
        EXPECT_EQ(rig.view->Locked(), c.inWindow);

        rig.Drag(-120.0f);
        rig.Settle();
        EXPECT_EQ(rig.provider->CurrentPageIndex(), c.pageWithPopup);

        rig.ClosePopup();
        ASSERT_FALSE(rig.popups->IsAnyPopupActive(true));
        EXPECT_FALSE(rig.view->Locked());
        rig.Drag(-120.0f);
        rig.Settle();
        EXPECT_EQ(rig.provider->CurrentPageIndex(), c.pageWithPopup + 1) << "the list swipes again";
    }
}

} // namespace
} // namespace mirelon::ui
