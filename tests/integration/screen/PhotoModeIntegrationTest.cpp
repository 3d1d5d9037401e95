#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "support/ClientFixture.h"
#include "ui/popups/PopupManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace mirelon::app {
namespace {

// Photo mode with its controls (the advisor's and a photo task's way in), in the running client:
// the HUD's shutter and cancel buttons are what a player taps.
class PhotoModeIntegrationTest : public testing::ClientFixture {
protected:
    PhotoModeIntegrationTest() { EXPECT_TRUE(StartClientForTaps()) << "the loading screen was not left"; }

    platform::SceneObject* Object(const char* path) { return client->Graph().Find(path, true); }

    // Starts photo mode with its controls and taps one of them; the log of the taps.
    std::string StartAndTap(const std::string& control) {
        Bus().Publish(presentation::StartPhotoModeMessage(sender, false, {}));
        TouchScreen screen(client->Graph(), client->Root().Services());
        std::istringstream in("wait 1s\ntap @UIRoot/HUD/PhotoMode/Controls/" + control + "\nwait 1s\n");
        screen.Player().Load(in);
        EXPECT_TRUE(StepUntil([&] {
            screen.Feed();
            return screen.Player().Finished();
        }));
        screen.Feed();
        screen.End();
        EXPECT_EQ(screen.Player().RefusedLines(), 0);
        std::string log;
        for (const std::string& line : screen.Lines()) {
            log += line + "\n";
        }
        return log;
    }

    std::shared_ptr<int> sender = std::make_shared<int>(0);
};

TEST_F(PhotoModeIntegrationTest, TheShutterTakesThePictureAndCancelBringsTheHudBack) {
    platform::SceneObject* controls = Object("UIRoot/HUD/PhotoMode/Controls");
    platform::SceneObject* hud = Object("UIRoot/HUD/Main");
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(hud, nullptr);
    ui::PopupManager* popups = ui::PopupManager::Instance(client->Graph());
    ASSERT_NE(popups, nullptr);

    std::string log = StartAndTap("Cancel");
    EXPECT_FALSE(controls->ActiveSelf()) << log;
    EXPECT_TRUE(hud->ActiveSelf()) << log;
    EXPECT_FALSE(popups->IsAnyPopupActive(true)) << log;

    log = StartAndTap("Shutter");
    EXPECT_FALSE(controls->ActiveSelf()) << log;
    EXPECT_FALSE(hud->ActiveSelf()) << log; // the interface stays hidden under the picture
    ASSERT_FALSE(popups->ActivePopups().empty()) << log;
    EXPECT_EQ(popups->ActivePopups().back().first, "PhotoModeNotification") << log;
}

} // namespace
} // namespace mirelon::app
