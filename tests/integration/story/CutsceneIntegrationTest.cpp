/*
 * Checks that a cutscene requested by a trigger is held back while popups are open or queued,
 * plays once they are gone, and is reported to the server a single time. The test follows the
 * cutscene through its log lines and the popups through the popup manager. A command handler of
 * its own collects the reports on the server's thread, so they are read through a locked copy.
 */
#include "app/GameClient.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/scene/SceneObject.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::app {
namespace {

// The fixture player's welcome trigger also asks for the cutscene "a_new_dino": it waits behind
// the start-up popups (the news last) and plays once they are all closed.
class CutsceneIntegrationTest : public testing::ClientFixture {
protected:
    CutsceneIntegrationTest() {
        pace.limit = std::chrono::seconds(30);
        std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/player.json");
        const nlohmann::json player = nlohmann::json::parse(in);
        // Gives the player back the active triggers from the data file. This happens before the
        // client starts, so its first login already finds them.
        server.Rpc().WithState([&](localserver::ServerState& state) {
            state.documents["player"]["active_triggers"] = player.at("active_triggers");
        });
        // Counts what the server receives; the handlers' own behaviour is tested with them.
        server.Rpc().RegisterCommand(
            "cutsceneFinished",
            [this](const nlohmann::json& entry, localserver::Session&, localserver::ServerState&) {
                const std::lock_guard lock(receivedMutex);
                received.push_back(entry.value("cutscene_id", ""));
                return localserver::CommandOutcome{};
            });
    }
    // The server answers on its own thread.
    std::vector<std::string> Received() {
        const std::lock_guard lock(receivedMutex);
        return received;
    }
    std::mutex receivedMutex;
    std::vector<std::string> received;
    ui::PopupManager* Popups() const { return ui::PopupManager::Instance(client->Graph()); }
    // The news popup is open or waits in the queue behind the others.
    bool NewsShownOrWaiting() const {
        // The manager may not exist yet in the first frames. That counts as no news, so a waiting
        // caller simply goes on stepping.
        const auto* popups = Popups();
        if (popups == nullptr) {
            return false;
        }
        // A popup is in one of two places: open ones are pairs of type and object, queued ones are
        // requests that carry the type. Looking at one list alone would miss the news while it is
        // in the other.
        const auto& open = popups->ActivePopups();
        const auto& queued = popups->PopupQueue();
        return std::any_of(open.begin(), open.end(),
                           [](const auto& p) { return p.first == "NewsNotification"; }) ||
               std::any_of(queued.begin(), queued.end(),
                           [](const auto& r) { return r.PopupType == "NewsNotification"; });
    }
};

TEST_F(CutsceneIntegrationTest, TheRequestWaitsBehindTheNewsAndIsReportedOnceItPlayed) {
    testing::LogCapture log;
    StartClient();
    ASSERT_TRUE(StepUntil([&] { return log.Contains("[Cutscenes] a_new_dino waits"); })) << log.Text();
    ASSERT_TRUE(StepUntil([&] { return NewsShownOrWaiting(); })) << "no news popup";
    // Ninety more frames give the cutscene time to start too early; without them the check below
    // could pass merely because it came too soon.
    for (int frame = 0; frame < 90; ++frame) {
        client->Loop().Step(pace.frame);
    }
    EXPECT_FALSE(log.Contains("[Cutscenes] a_new_dino starts")) << "the news holds it back";

    // Close whatever is open until nothing is left.
    ASSERT_TRUE(StepUntil([&] {
        // This condition also acts: each call closes at most the last open popup and returns
        // false, so the client is stepped before the next look. With two open and one queued it
        // takes at least three closings. An empty active list is not enough, since a queued popup
        // may still open.
        auto* popups = Popups();
        if (popups == nullptr) {
            return false;
        }
        if (popups->ActivePopups().empty()) {
            return !popups->IsAnyPopupInQueue();
        }
        if (auto* object = popups->ActivePopups().back().second.Get()) {
            // A popup that is no longer open but still listed is left alone, so it is not closed a
            // second time.
            if (auto* view = object->GetComponent<ui::BaseNotification>();
                view != nullptr && view->IsOpen()) {
                view->Close();
            }
        }
        return false;
    })) << "the popups did not close";
    ASSERT_TRUE(StepUntil([&] { return log.Contains("[Cutscenes] a_new_dino finished"); })) << log.Text();
    // The log line comes from the client and the report from the server's thread, so the report
    // gets its own wait.
    ASSERT_TRUE(StepUntil([&] { return !Received().empty(); })) << "the server heard nothing";
    // Steps on after the first report, so that a second one would have time to arrive and break
    // the comparison below.
    for (int frame = 0; frame < 90; ++frame) {
        client->Loop().Step(pace.frame);
    }
    EXPECT_EQ(Received(), std::vector<std::string>{"a_new_dino"}) << "reported once, after it played";
}

} // namespace
} // namespace mirelon::app
