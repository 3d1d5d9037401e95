/*
 * Runs the started client with its debug displays on and reads what they show. One test compares
 * two readings of the simulation countdown some game seconds apart; the other, built only for
 * developers, follows a log line into the log window and speed changes from the camera panel into
 * the park input and camera. Both wait in game time through StepGameSeconds, after the constructor
 * has seen all cores initialized.
 */
#include "app/GameClient.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "support/ClientFixture.h"

#ifdef MIRELON_DEVELOPER_BUILD
#include "input/modes/ParkInputComponent.h"
#include "kernel/debug/OnScreenLogger.h"
#include "kernel/debug/PromoCamView.h"
#include "platform/core/Log.h"
#include "platform/gui/ImmediateGui.h"
#include "presentation/camera/CameraComponent.h"
#endif

#include <gtest/gtest.h>
#include <string>

namespace mirelon::app {
namespace {

class DebugDisplaysIntegrationTest : public testing::ClientFixture {
protected:
    DebugDisplaysIntegrationTest() {
        StartClient();
        EXPECT_TRUE(StepUntil([this] { return client->AllCoresInitialized(); }));
    }

    // A missing object or label gives "<no label>" instead of a crash. Its last two characters are
    // "l>", so the " s" checks below stop the test before std::stoi gets it.
    std::string Text(const char* path) {
        platform::SceneObject* object = client->Graph().Find(path, true);
        const auto* label = object != nullptr ? object->GetComponent<platform::TextLabel>() : nullptr;
        return label != nullptr ? label->Text() : std::string("<no label>");
    }

    void StepGameSeconds(float seconds) {
        // The division is cut to whole frames. The count falls with each poll: 3 frames give false
        // three times and true on the fourth.
        int frames = static_cast<int>(seconds / pace.frame);
        StepUntil([&] { return frames-- <= 0; });
    }
};

TEST_F(DebugDisplaysIntegrationTest, TheSimtickDisplayCountsDownToTheNextSimulationTick) {
    client->Root().CheatSimtickDisplay(true);
    StepGameSeconds(1.5f);
    const std::string first = Text("UIRoot/HUD/Main/Cheats/Simtick/Right");
    StepGameSeconds(4.0f);
    const std::string later = Text("UIRoot/HUD/Main/Cheats/Simtick/Right");
    EXPECT_EQ(Text("UIRoot/HUD/Main/Cheats/Simtick/Left"), "Simtick in");
    // Checked with ASSERT because std::stoi below throws on text that has no leading number; from
    // "58 s" it reads 58.
    ASSERT_EQ(first.substr(first.size() - 2), " s") << first;
    ASSERT_EQ(later.substr(later.size() - 2), " s") << later;
    // A frozen clock would show "60 s" both times.
    EXPECT_LT(std::stoi(later), std::stoi(first)) << first << " then " << later;
}

#ifdef MIRELON_DEVELOPER_BUILD
TEST_F(DebugDisplaysIntegrationTest, TheDeveloperBuildShowsTheLogWindowAndThePromoCamPanel) {
    platform::SceneObject* displays = client->Graph().Find("DebugDisplays", true);
    ASSERT_NE(displays, nullptr);
    auto* logger = displays->GetComponent<kernel::OnScreenLogger>();
    auto* promo = displays->GetComponent<kernel::PromoCamView>();
    ASSERT_NE(logger, nullptr);
    ASSERT_NE(promo, nullptr);

    // The window has listened since it was made: its own start line and later ones are in it.
    logger->Filter("OnScreenLogging active");
    // ASSERT, since front() on an empty queue is undefined.
    ASSERT_EQ(logger->FilteredQueue().size(), 1u);
    EXPECT_EQ(logger->FilteredQueue().front(), "[Log] : OnScreenLogging active: True");
    platform::EngineLog::Warning("a line for the debug window");
    // Read straight after the warning, before another frame can add a line behind it.
    EXPECT_EQ(logger->LogQueue().back(), "[Warning] : a line for the debug window");
    logger->Filter("");
    // The pass read next is the last one drawn, so some frames must run after the filter is
    // cleared.
    StepGameSeconds(0.1f);
    const platform::GuiPass& pass = client->Graph().Extension<platform::ImmediateGui>().LastPass();
    EXPECT_NE(pass.Find(platform::GuiCommandKind::Window, "On Screen Logger"), nullptr);
    EXPECT_NE(pass.Find(platform::GuiCommandKind::Label, "PromoCam"), nullptr);

    // The panel's speeds reach the park input; its toggle hides the interface.
    input::ParkInputComponent* input = input::ParkInputComponent::Instance(client->Graph());
    auto* camera = client->Graph().FindComponent<presentation::CameraComponent>(true);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(camera, nullptr);
    // The panel starts from the speeds the park runs with.
    EXPECT_EQ(promo->KeyScrollSpeed(), static_cast<float>(input->KeyScrollSpeed));
    EXPECT_EQ(promo->ZoomSpeed(), camera->PerspectiveZoomSpeed());
    // Far more steps than needed, so the exact values below show where each speed stops: 1 going
    // down for scrolling, 1.0 going up for zoom.
    for (int i = 0; i < 600; ++i) {
        promo->StepKeyScrollSpeed(-1);
        promo->StepZoomSpeed(1);
    }
    EXPECT_EQ(input->KeyScrollSpeed, 1);
    EXPECT_EQ(camera->PerspectiveZoomSpeed(), 1.0f);
    platform::SceneObject* ui = client->Graph().Find("UIRoot", true);
    ASSERT_NE(ui, nullptr);
    // Toggled twice to check both directions, through a pointer found while the interface was
    // still active.
    promo->ToggleUi();
    EXPECT_FALSE(ui->ActiveSelf());
    promo->ToggleUi();
    EXPECT_TRUE(ui->ActiveSelf());
}
#endif

} // namespace
} // namespace mirelon::app
