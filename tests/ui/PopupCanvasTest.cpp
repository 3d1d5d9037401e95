#include "ui/popups/PopupCanvas.h"

#include "kernel/messages/PopupMessages.h"
#include "platform/ui/UiSystem.h"
#include "ui/popups/PopupManager.h"
#include "ui/testing/PopupRig.h"
#include "ui/testing/TapScreen.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::ui {
namespace {

// The popup canvas as the running client makes it, over whatever lies beneath.
struct PopupCanvasRig : testing::UiRig {
    testing::FakeNavigator windows;
    testing::MarkedLoca loca;
    input::InputManager input;
    kernel::MessageSender sender{this};
    testing::TapScreen screen{*this};
    PopupManager* manager = nullptr;

    PopupCanvasRig() {
        locator.Provide<kernel::INavigator>(&windows);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::IInputManager>(&input);
        platform::RegisterComponent<testing::LetterNotification<'A'>>(graph.Components(), "ANotification");
        graph.AddTemplate(std::string(PopupManager::TemplateFolder) + "ANotification",
                          testing::PopupTemplate("ANotification"));
        manager = &CreatePopupCanvas(graph);
    }

    void Show(bool allowOverlayClose) {
        auto data = testing::PopupRig::Data();
        data->AllowOverlayClose = allowOverlayClose;
        bus.Publish(kernel::ShowPopupMessage(sender, "ANotification", data, {}));
        Advance(0.2f);
    }
    std::optional<platform::UiRect> DrawnOverlay() {
        for (const platform::DrawnGraphic& drawn : graph.Extension<platform::UiSystem>().DrawOrder()) {
            if (drawn.graphic->Owner().Name() == "ModalOverlay") {
                return drawn.rect;
            }
        }
        return std::nullopt;
    }
};

TEST(PopupCanvas, TheOverlayCoversTheScreenBeneathThePopupAndATapOnItClosesThePopup) {
    PopupCanvasRig rig;
    EXPECT_FALSE(rig.DrawnOverlay().has_value()) << "hidden while no popup is open";
    rig.screen.Tap({20, 20});
    EXPECT_EQ(rig.screen.TapsBeneath(), 1) << "without a popup the tap reaches what lies beneath";

    rig.Show(true);
    ASSERT_EQ(rig.manager->ActivePopups().size(), 1u);
    const auto overlay = rig.DrawnOverlay();
    ASSERT_TRUE(overlay.has_value()) << "the overlay is drawn under the open popup";
    EXPECT_EQ(overlay->x, 0.0f);
    EXPECT_EQ(overlay->y, 0.0f);
    EXPECT_EQ(overlay->width, 400.0f);
    EXPECT_EQ(overlay->height, 300.0f);

    rig.screen.Tap({20, 20});
    EXPECT_TRUE(rig.manager->ActivePopups().empty()) << "the tap on the overlay closes the popup";
    EXPECT_EQ(rig.screen.TapsBeneath(), 1) << "the overlay took the tap";
    EXPECT_FALSE(rig.DrawnOverlay().has_value());
}

TEST(PopupCanvas, APopupThatForbidsOverlayCloseStaysOpenAndNothingBeneathIsTapped) {
    PopupCanvasRig rig;
    rig.Show(false);
    rig.screen.Tap({380, 280});
    EXPECT_EQ(rig.manager->ActivePopups().size(), 1u);
    EXPECT_EQ(rig.screen.TapsBeneath(), 0);
}

} // namespace
} // namespace mirelon::ui
