#pragma once

#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/loop/FrameLoop.h"
#include "support/QuietNews.h"
#include "support/QuietStory.h"
#include "support/RunningContracts.h"
#include "support/TaskFixtures.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace mirelon::testing {

// How a test steps the client while it waits: the game time of one frame, the real time between
// frames (the loopback exchange goes on meanwhile) and how long it waits at the most.
struct Pace {
    float frame = 1.0f / 30.0f;
    std::chrono::microseconds pause = std::chrono::milliseconds(1);
    std::chrono::seconds limit = std::chrono::seconds(20);
};

// The whole client, headless, against the local server in this process. The data folder is this
// test's own and outlives the client's runs, as the device's storage does.
class ClientFixture : public ::testing::Test {
protected:
    ClientFixture() {
        std::filesystem::remove_all(folder); // a run that was killed may have left its folder
        kernel::ServiceLocator::ResetForTests();
        localserver::RegisterGameHandlers(server.Rpc());
        // The fixture's run-out contract would open the expired-contracts window over whatever a
        // test taps; the staff tests bring it back.
        server.Rpc().WithState(KeepFixtureContractsRunning);
        server.Rpc().WithState(HoldFixtureTriggers);
        server.Rpc().WithState(HoldFixtureOffers);
        server.Rpc().WithState(KeepFixtureChallengeOpen);
        server.Rpc().WithState(HoldFixtureNews);
        server.Start();
    }
    ~ClientFixture() override {
        _loadingScreenHidden.Dispose();
        client.reset();
        server.Stop();
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(folder);
    }

    // A run of the client against the server over the fixture's data folder, with the device's
    // facts and asset host given; a previous run ends first.
    app::GameClient& StartClient(decltype(app::GameClientSetup::deviceSettings) deviceSettings = {},
                                 std::string cdnUrl = {}) {
        client.reset();
        client = std::make_unique<app::GameClient>(app::GameClientSetup{
            server.Url(), folder.string(), std::move(deviceSettings), std::move(cdnUrl)});
        return *client;
    }

    kernel::IMessageBus& Bus() { return *client->Root().Services().GetService<kernel::IMessageBus>(); }

    // A run for tests that tap the screen: no news and no calendar reward of the day, whose popups
    // would come between the taps and their targets, and a short pause between frames; it waits
    // until the loading screen is gone and every core is up (false when that never came).
    // `homecoming` then gives the player back what a test wants them to come home to.
    bool StartClientForTaps(const std::function<void(localserver::ServerState&)>& homecoming = {}) {
        pace.pause = std::chrono::microseconds(200);
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["notifications"] = nlohmann::json::array();
            state.documents["player"]["calendar"]["reward_collectible"] = false;
        });
        if (homecoming) {
            server.Rpc().WithState(homecoming);
        }
        StartClient();
        auto hidden = std::make_shared<bool>(false);
        _loadingScreenHidden =
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([hidden](const auto&) { *hidden = true; });
        return StepUntil([&] { return *hidden && client->AllCoresInitialized(); });
    }

    // Steps frames at the fixture's pace until done holds; false when the pace's limit has passed.
    bool StepUntil(const std::function<bool()>& done) { return StepUntil(done, pace); }
    bool StepUntil(const std::function<bool()>& done, const Pace& with) {
        const auto end = std::chrono::steady_clock::now() + with.limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            client->Loop().Step(with.frame);
            std::this_thread::sleep_for(with.pause);
        }
        return true;
    }

    // One folder per test and process, so that tests run side by side never share one.
    static std::filesystem::path OwnFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return std::filesystem::temp_directory_path() /
               ("mirelon-client-it-" + std::to_string(::getpid()) + "-" + name);
    }

    Pace pace;
    std::filesystem::path folder = OwnFolder();
    localserver::LocalServer server;
    std::unique_ptr<app::GameClient> client;

private:
    kernel::MessageSubscriptionToken _loadingScreenHidden;
};

} // namespace mirelon::testing
