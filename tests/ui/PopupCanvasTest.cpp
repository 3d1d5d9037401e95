/*
 * Checks the canvas made by CreatePopupCanvas in two ways: where popups and the modal overlay lie
 * on the screen, and who receives a tap. One rig lays out a popup of known size and compares
 * rectangles; the other puts a tap counter beneath the canvas. Both fill the locator and register
 * the popup's class and template before they create the canvas, then open popups by publishing a
 * message and advancing time.
 */
#include "ui/popups/PopupCanvas.h"

#include "kernel/messages/PopupMessages.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ui/testing/PopupRig.h"
#include "ui/testing/TapScreen.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::ui {
namespace {

using testing::LetterNotification;

// The client's own popup canvas (not the hand-built one of the queue tests) on a 1000 x 800 screen,
// with a popup whose template stretches over the canvas and centres a 200 x 100 window in it.
struct CanvasRig : testing::UiRig {
    testing::FakeNavigator windows;
    testing::MarkedLoca loca;
    input::InputManager input;
    kernel::MessageSender sender{this};
    PopupManager* manager = nullptr;

    CanvasRig() {
        locator.Provide<kernel::INavigator>(&windows);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::IInputManager>(&input);
        graph.Extension<platform::UiSystem>().SetScreenSize({1000, 800});
        // The name must match the class in the template below and the type in the popup message,
        // as it ties the three together.
        platform::RegisterComponent<LetterNotification<'A'>>(graph.Components(), "ANotification");
        // Anchors from 0 to 1 with a size delta of 0 make the root as large as its parent, so the
        // window's position depends on the size of the canvas.
        graph.AddTemplate(std::string(PopupManager::TemplateFolder) + "ANotification",
                          R"({"active": false, "components": [
            {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"class": "Canvas"}, {"class": "ANotification", "fields": {
                "_titel": {"object": "Window/Title", "class": "TextLabel"}}}],
            "children": [{"name": "Window", "components": [
                {"class": "RectTransform", "fields": {"sizeDelta": [200, 100]}}, {"class": "Image"}],
                "children": [{"name": "Title", "components": [{"class": "TextLabel"}]}]}]})");
        manager = &CreatePopupCanvas(graph);
    }

    // An object without a rectangle gets none, which fails the comparisons below.
    static platform::UiRect RectOf(const platform::SceneObject& object) {
        const auto* rect = object.GetComponent<platform::RectTransform>();
        // The -1 matters for the overlay, whose expected corner is (0, 0): a missing rectangle
        // reported at zero would pass those two checks.
        return rect != nullptr ? rect->WorldRect() : platform::UiRect{-1, -1, 0, 0};
    }
};

TEST(PopupCanvas, PopupsAndTheOverlayCoverTheScreenNotItsCorner) {
    CanvasRig rig;
    rig.bus.Publish(kernel::ShowPopupMessage(rig.sender, "ANotification", testing::PopupRig::Data(), {}));
    rig.Advance(0.1f);
    // Brings the layout up to date before the rectangles are read.
    rig.graph.Extension<platform::UiSystem>().ForceUpdateCanvases();
    ASSERT_EQ(rig.manager->ActivePopups().size(), 1u);
    const platform::SceneObject& popup = *rig.manager->ActivePopups().back().second.Get();
    const platform::SceneObject* window = popup.FindChild("Window");
    ASSERT_NE(window, nullptr);
    const platform::UiRect box = CanvasRig::RectOf(*window);
    // Centred on the screen: (1000 - 200) / 2 = 400 across and (800 - 100) / 2 = 350 down.
    EXPECT_FLOAT_EQ(box.x, 400.0f);
    EXPECT_FLOAT_EQ(box.y, 350.0f);
    EXPECT_FLOAT_EQ(box.width, 200.0f);
    EXPECT_FLOAT_EQ(box.height, 100.0f);

    // The overlay is looked up below the manager's own object and not inside the popup.
    const platform::SceneObject* overlay = rig.manager->Owner().FindChild("ModalOverlay");
    ASSERT_NE(overlay, nullptr);
    const platform::UiRect cover = CanvasRig::RectOf(*overlay);
    EXPECT_FLOAT_EQ(cover.x, 0.0f);
    EXPECT_FLOAT_EQ(cover.y, 0.0f);
    EXPECT_FLOAT_EQ(cover.width, 1000.0f);
    EXPECT_FLOAT_EQ(cover.height, 800.0f);
}

// The popup canvas as the running client makes it, over whatever lies beneath.
struct TapRig : testing::UiRig {
    testing::FakeNavigator windows;
    testing::MarkedLoca loca;
    input::InputManager input;
    kernel::MessageSender sender{this};
    // Built as a member and so before the constructor body creates the popup canvas. It counts the
    // taps that get through.
    testing::TapScreen screen{*this};
    PopupManager* manager = nullptr;

    TapRig() {
        locator.Provide<kernel::INavigator>(&windows);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::IInputManager>(&input);
        platform::RegisterComponent<testing::LetterNotification<'A'>>(graph.Components(), "ANotification");
        graph.AddTemplate(std::string(PopupManager::TemplateFolder) + "ANotification",
                          testing::PopupTemplate("ANotification"));
        manager = &CreatePopupCanvas(graph);
    }

    // The flag is set before the message goes out, and the 0.2 s give the popup time to open
    // before a test taps.
    void Show(bool allowOverlayClose) {
        auto data = testing::PopupRig::Data();
        data->AllowOverlayClose = allowOverlayClose;
        bus.Publish(kernel::ShowPopupMessage(sender, "ANotification", data, {}));
        Advance(0.2f);
    }
    // Searches what is really drawn, not which objects exist, so an overlay that is present but
    // hidden gives nullopt.
    std::optional<platform::UiRect> DrawnOverlay() {
        for (const platform::DrawnGraphic& drawn : graph.Extension<platform::UiSystem>().DrawOrder()) {
            if (drawn.graphic->Owner().Name() == "ModalOverlay") {
                return drawn.rect;
            }
        }
        return std::nullopt;
    }
};

TEST(PopupCanvas, ATapOnTheOverlayBesideThePopupClosesItAndReachesNothingBeneath) {
    TapRig rig;
    EXPECT_FALSE(rig.DrawnOverlay().has_value()) << "hidden while no popup is open";
    rig.screen.Tap({20, 20});
    // Shows that this spot can be tapped at all; without it, an unchanged count after the later
    // tap would prove nothing.
    EXPECT_EQ(rig.screen.TapsBeneath(), 1) << "without a popup the tap reaches what lies beneath";

    rig.Show(true);
    ASSERT_EQ(rig.manager->ActivePopups().size(), 1u);
    EXPECT_TRUE(rig.DrawnOverlay().has_value()) << "the overlay is drawn under the open popup";

    rig.screen.Tap({20, 20});
    EXPECT_TRUE(rig.manager->ActivePopups().empty()) << "the tap on the overlay closes the popup";
    // The count runs on through the test, so a 1 here means that the second tap, at the same spot,
    // did not get through.
    EXPECT_EQ(rig.screen.TapsBeneath(), 1) << "the overlay took the tap";
    EXPECT_FALSE(rig.DrawnOverlay().has_value());
}

TEST(PopupCanvas, APopupThatForbidsOverlayCloseStaysOpenAndNothingBeneathIsTapped) {
    TapRig rig;
    rig.Show(false);
    // With overlay closing forbidden the tap must have no effect: the popup stays, and the overlay
    // still keeps the tap from what lies beneath.
    rig.screen.Tap({380, 280});
    EXPECT_EQ(rig.manager->ActivePopups().size(), 1u);
    EXPECT_EQ(rig.screen.TapsBeneath(), 0);
}

} // namespace
} // namespace mirelon::ui
