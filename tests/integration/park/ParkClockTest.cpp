#include "app/GameClient.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/simulation/ParkLifecycleMessages.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/loop/FrameLoop.h"
#include "support/ClientFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client runs its park clock against the local server.
class ParkClockTest : public testing::ClientFixture {
protected:
    ParkClockTest() {
        StartClient();
        auto& bus = Bus();
        tokens.push_back(
            bus.Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { complete = true; }));
        tokens.push_back(bus.Subscribe<park::SimTickMessage>([this](const auto&) { ++simTicks; }));
        tokens.push_back(bus.Subscribe<park::ParkBackendSimulationMessage>(
            [this](const park::ParkBackendSimulationMessage& m) {
                maxVisitors.push_back(m.Simulation().MaxVisitors());
            }));
    }
    // The game time of one frame; the park's minute is long, so the wait is too.
    static testing::Pace Frames(float frame) {
        return {.frame = frame, .pause = std::chrono::microseconds(200), .limit = std::chrono::seconds(30)};
    }

    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool complete = false;
    int simTicks = 0;
    std::vector<std::int32_t> maxVisitors;
};

TEST_F(ParkClockTest, TheStartTickAndEveryMinuteAreReportedAndAnswered) {
    ASSERT_TRUE(StepUntil([&] { return complete; }, Frames(1.0f / 60.0f)));
    ASSERT_TRUE(StepUntil([&] { return maxVisitors.size() == 1; }, Frames(1.0f / 60.0f)))
        << "the start tick's answer";
    // Whole-second frames: the two minutes take 130 frames, few enough for a slow machine.
    double gameSeconds = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            gameSeconds += 1.0;
            return gameSeconds > 130 && maxVisitors.size() == 3;
        },
        Frames(1.0f)));
    EXPECT_EQ(simTicks, 3);
    EXPECT_EQ(maxVisitors, (std::vector<std::int32_t>{40, 40, 40})) << "the best level's visitors";
}

} // namespace
} // namespace mirelon::app
