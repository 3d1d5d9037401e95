#include "app/GameClient.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "park/simulation/ParkLifecycleMessages.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/loop/FrameLoop.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client runs its park clock against the local server.
class ParkClockTest : public ::testing::Test {
protected:
    ParkClockTest() {
        std::filesystem::remove_all(folder);
        kernel::ServiceLocator::ResetForTests();
        localserver::RegisterGameHandlers(server.Rpc());
        server.Start();
        client = std::make_unique<GameClient>(GameClientSetup{server.Url(), folder.string(), {}});
        auto& bus = *client->Root().Services().GetService<kernel::IMessageBus>();
        tokens.push_back(
            bus.Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { complete = true; }));
        tokens.push_back(bus.Subscribe<park::SimTickMessage>([this](const auto&) { ++simTicks; }));
        tokens.push_back(bus.Subscribe<park::ParkBackendSimulationMessage>(
            [this](const park::ParkBackendSimulationMessage& m) {
                maxVisitors.push_back(m.Simulation().MaxVisitors());
            }));
    }
    ~ParkClockTest() override {
        tokens.clear();
        client.reset();
        server.Stop();
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(folder);
    }

    bool StepUntil(const std::function<bool()>& done, float frame) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            client->Loop().Step(frame);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("park-clock-test-" + std::to_string(::getpid()));
    localserver::LocalServer server;
    std::unique_ptr<GameClient> client;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool complete = false;
    int simTicks = 0;
    std::vector<std::int32_t> maxVisitors;
};

TEST_F(ParkClockTest, TheStartTickAndEveryMinuteAreReportedAndAnswered) {
    ASSERT_TRUE(StepUntil([&] { return complete; }, 1.0f / 60.0f));
    ASSERT_TRUE(StepUntil([&] { return maxVisitors.size() == 1; }, 1.0f / 60.0f))
        << "the start tick's answer";
    double gameSeconds = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            gameSeconds += 0.25;
            return gameSeconds > 130 && maxVisitors.size() == 3;
        },
        0.25f));
    EXPECT_EQ(simTicks, 3);
    EXPECT_EQ(maxVisitors, (std::vector<std::int32_t>{400, 400, 400})) << "the fixture's visitor maximum";
}

} // namespace
} // namespace mirelon::app
