/*
 * Takes the quality-changed popup through the rig's popup manager in one running sequence, where
 * each step relies on the queue the step before left. It is queued behind two standard popups,
 * shown, exposed to the ways other popups are closed, and finally ended by its own restart.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "ui/settings/SettingsViews.h"
#include "ui/testing/PopupRig.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirelon::ui {
namespace {

struct QualityRig : testing::PopupRig {
    QualityRig() {
        platform::RegisterComponent<QualityChangedNotification>(graph.Components(),
                                                                "QualityChangedNotification");
        AddTemplate("QualityChangedNotification", testing::PopupTemplate("QualityChangedNotification"));
    }
    void ShowQuality() {
        // Open() and View() know the popup as "QualityChanged", while the config carries the
        // longer name under which the template was added.
        Show("QualityChanged", std::make_shared<kernel::StandardNotificationData>(
                                   kernel::NotificationConfig("QualityChangedNotification", {}), "Quality",
                                   "Restart?", true, "", kernel::PopupPriority::PRIORITY_ERROR, false));
    }
};

TEST(QualityChangedPopup, StaysThroughCloseAllAndTheOverlayAndGoesBeforeStandardPopups) {
    QualityRig rig;
    rig.Show("A");
    rig.Show("B");
    rig.ShowQuality();
    ASSERT_EQ(rig.Open(), "A");
    // B was queued before the quality popup, so only the priority can put the latter in front.
    rig.CloseTop();
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "QualityChanged") << "its priority puts it before the waiting standard popup";

    rig.bus.Publish(kernel::CloseCurrentPopupMessage(rig.sender));
    rig.manager->OnOverlayCloseClicked();
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "QualityChanged") << "neither close-all nor the overlay dismisses it";

    auto* quality = dynamic_cast<QualityChangedNotification*>(rig.View("QualityChanged"));
    ASSERT_NE(quality, nullptr);
    quality->RestartGame();
    EXPECT_FALSE(rig.manager->IsAnyPopupInQueue()) << "the restart drops the waiting popups";
}

} // namespace
} // namespace mirelon::ui
