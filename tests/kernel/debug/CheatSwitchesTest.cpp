/*
 * Tests debug switches that keep their state as integers in a key-value store and pass changes on
 * to a HUD or camera found through the locator. CheatRig supplies an in-memory store, a frame loop
 * stepped by hand and a fake locator, while recording fakes keep the calls they get. A display
 * request carries a callback that fills in two texts, so the tests run the stored callback
 * themselves through Fill.
 */
#include "kernel/debug/CheatSwitches.h"

#include "platform/loop/FrameLoop.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

struct RecordingHud : ICheatDisplays {
    struct Call {
        int index;
        bool show;
        DisplayAction action;
        float interval;
    };
    void ToggleCheatDisplay(int index, bool show, DisplayAction action, float interval) override {
        calls.push_back({index, show, std::move(action), interval});
    }
    std::vector<Call> calls;
};

struct RecordingCamera : IZoomBoundsCheat {
    void SetMinPositionZoom(bool useCheat) override { told.push_back(useCheat); }
    std::vector<bool> told;
};

struct SimClock : ISimulationTickClock {
    float TimeSinceLastTick() const override { return seconds; }
    float seconds = 0.0f;
};

struct CheatRig {
    platform::MemoryKeyValueStore store;
    platform::FrameLoop loop;
    mirelon::testing::FakeServiceLocator locator;
    // Gets its locator through a function, so services provided after construction are still
    // found. It is declared last because it uses the members above.
    CheatSwitches cheats{store, loop, [this]() -> IServiceLocator* { return &locator; }};
};

std::pair<std::string, std::string> Fill(const ICheatDisplays::DisplayAction& action) {
    std::pair<std::string, std::string> texts;
    action(texts.first, texts.second);
    return texts;
}

TEST(CheatSwitchesTest, ASwitchReadsOnOnlyForAStoredOneAndSettingStoresOneOrZero) {
    CheatRig rig;
    EXPECT_FALSE(rig.cheats.CheatZoomBounds()) << "absent";
    rig.store.SetInt("CheatZoomBounds", 2);
    // A stored 2 does not count as on, so the check is not simply for a nonzero value.
    EXPECT_FALSE(rig.cheats.CheatZoomBounds());
    rig.store.SetInt("CheatFpsDisplay", 1);
    EXPECT_TRUE(rig.cheats.CheatFpsDisplay());

    // No camera yet: the value is stored all the same.
    rig.cheats.CheatZoomBounds(true);
    EXPECT_EQ(rig.store.GetInt("CheatZoomBounds"), 1);
    RecordingCamera camera;
    rig.locator.Provide<IZoomBoundsCheat>(&camera);
    rig.cheats.CheatZoomBounds(false);
    EXPECT_EQ(rig.store.GetInt("CheatZoomBounds"), 0);
    // The earlier true was stored before a camera existed and is not replayed to it.
    EXPECT_EQ(camera.told, (std::vector<bool>{false}));
}

TEST(CheatSwitchesTest, TheDisplaysAskTheHudAndFillFrameTimeAndSimulationTick) {
    CheatRig rig;
    RecordingHud hud;
    SimClock clock;
    rig.locator.Provide<ICheatDisplays>(&hud);
    rig.locator.Provide<ISimulationTickClock>(&clock);

    rig.cheats.CheatFpsDisplay(true);
    rig.cheats.CheatSimtickDisplay(true);
    ASSERT_EQ(hud.calls.size(), 2u);
    EXPECT_EQ(hud.calls[0].index, 0);
    EXPECT_TRUE(hud.calls[0].show);
    EXPECT_FLOAT_EQ(hud.calls[0].interval, 0.5f);
    EXPECT_EQ(hud.calls[1].index, 1);
    EXPECT_FLOAT_EQ(hud.calls[1].interval, 1.0f);
    EXPECT_EQ(rig.store.GetInt("CheatSimtickDisplay"), 1);

    // The mean of the frames since the last refresh, paused or not.
    rig.loop.SetTimeScale(0.0f);
    rig.loop.Step(0.010f);
    rig.loop.Step(0.030f);
    // (10 + 30) / 2 = 20 ms, and 1000 / 20 = 50 fps; the zero time scale has no effect on it.
    EXPECT_EQ(Fill(hud.calls[0].action), std::make_pair(std::string("20.0 ms"), std::string("(50 fps)")));
    rig.loop.Step(0.025f);
    // The previous call used up its frames, so this mean covers the 25 ms frame alone: 1000 / 25 =
    // 40 fps.
    EXPECT_EQ(Fill(hud.calls[0].action), std::make_pair(std::string("25.0 ms"), std::string("(40 fps)")));

    clock.seconds = 17.8f;
    EXPECT_EQ(Fill(hud.calls[1].action), std::make_pair(std::string("Simtick in"), std::string("43 s")));

    rig.cheats.CheatFpsDisplay(false);
    EXPECT_FALSE(hud.calls.back().show);
    EXPECT_EQ(rig.store.GetInt("CheatFpsDisplay"), 0);
}

} // namespace
} // namespace mirelon::kernel
