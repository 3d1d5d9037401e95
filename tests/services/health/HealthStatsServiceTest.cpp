/*
 * Plays login, loading-screen and camera messages over a real message bus and reads back the
 * status codes the service sends to a recording remote. Game time moves only when a test steps the
 * frame loop, so five minutes of play cost no real waiting. The three start messages yield 100,
 * 200 and 300; the 400 follows once about 300 scaled seconds have run on the loop.
 */
#include "services/health/HealthStatsService.h"

#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace kernel = mirelon::kernel;
namespace platform = mirelon::platform;
using mirelon::services::HealthStatsService;
using nlohmann::json;

namespace {

// The service is declared last, so it is destroyed before the remote, bus and routine host it was
// built with.
struct HealthRig : ::testing::Test {
    kernel::MessageSender sender{this};
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    mirelon::testing::RecordingRemote remote;
    std::unique_ptr<HealthStatsService> service = std::make_unique<HealthStatsService>(remote, bus, routines);

    // Checks the source and method of each recorded call on the way, so a wrong envelope fails
    // whichever test asks for the codes.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& sent : remote.sent) {
            EXPECT_EQ(sent.body.at("source"), "HealthStats");
            EXPECT_EQ(sent.body.at("method"), "sendStatus");
            codes.push_back(sent.body.at("params").at(0).get<int>());
        }
        return codes;
    }
    // Frames of one second each, at the loop's current time scale.
    void PlaySeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            loop.Step(1.0f);
        }
    }
    void StartToCameraMove() {
        bus.Publish(kernel::UserLoggedInMessage(sender));
        bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
        bus.Publish(mirelon::input::FirstTimeCameraMovedMessage(sender));
    }
};

TEST_F(HealthRig, MilestonesGoOutInOrderAndTheLastAfterFiveMinutesOfPlay) {
    StartToCameraMove();
    EXPECT_EQ(Codes(), (std::vector<int>{100, 200, 300}));
    // 299 seconds stay just short of the 300 second wait, and two more end at 301, so the result
    // does not hang on how the frame at exactly 300 is counted.
    PlaySeconds(299);
    EXPECT_EQ(Codes().size(), 3u);
    PlaySeconds(2);
    EXPECT_EQ(Codes(), (std::vector<int>{100, 200, 300, 400}));
    // A second login in the same run is reported again.
    bus.Publish(kernel::UserLoggedInMessage(sender));
    EXPECT_EQ(Codes().back(), 100);
}

TEST_F(HealthRig, AFatalErrorWithinTheFiveMinutesMeansNoLastMilestone) {
    StartToCameraMove();
    PlaySeconds(120);
    bus.Publish(kernel::TerminateGameMessage(sender, kernel::TerminateError::CriticalCommunicationFault));
    // 120 + 400 seconds is well past the limit, so a wait that was still running would have sent
    // 400 by now.
    PlaySeconds(400);
    EXPECT_EQ(Codes(), (std::vector<int>{100, 200, 300}));
}

TEST_F(HealthRig, APausedGameDoesNotCountAsPlay) {
    StartToCameraMove();
    loop.SetTimeScale(0.0f);
    // At scale zero these 600 frames add no game time, though unscaled they would cover the wait
    // twice.
    PlaySeconds(600);
    EXPECT_EQ(Codes().size(), 3u);
    loop.SetTimeScale(1.0f);
    PlaySeconds(301);
    EXPECT_EQ(Codes().back(), 400);
}

TEST_F(HealthRig, AServiceGoneBeforeTheWaitEndsSendsNothingMore) {
    StartToCameraMove();
    // The wait is still pending here; the loop goes on stepping without the service, and the count
    // must stay at the three calls already sent.
    service.reset();
    PlaySeconds(400);
    EXPECT_EQ(remote.sent.size(), 3u);
}

} // namespace
