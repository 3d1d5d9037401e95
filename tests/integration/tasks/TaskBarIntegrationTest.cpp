/*
 * Runs the whole client against the local server and follows one challenge from its reward popup
 * to the server's record, with the task bar checked in between. The server's state is changed
 * before the client starts, so the client loads a player whose challenge is already met. After
 * that the test alternates between stepping the client until a condition holds and reading either
 * the client's scene graph or the server's stored record. The popup is looked up anew at each
 * check.
 */
#include "app/GameClient.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/scene/SceneObject.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "tasks/engine/ui/TaskBarViewModel.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/popups/PopupManager.h"
#include "ui/tasks/ConditionRoles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::app {
namespace {

// The whole client against the local server, whose player follows a challenge met at load (XP
// pins) and a story task that is not (waste and plants).
class TaskBarIntegrationTest : public testing::ClientFixture {
protected:
    TaskBarIntegrationTest() { pace.limit = std::chrono::seconds(30); }

    tasks::TaskRewardNotification* RewardPopup() const {
        auto* manager = ui::PopupManager::Instance(client->Graph());
        if (manager == nullptr) {
            return nullptr;
        }
        for (const auto& [type, ref] : manager->ActivePopups()) {
            auto* object = ref.Get();
            if (type == "TaskRewardNotification" && object != nullptr && object->ActiveSelf()) {
                return object->GetComponent<tasks::TaskRewardNotification>();
            }
        }
        return nullptr;
    }
    // Gives the last account record that has a Tasks entry, or a null JSON value when there is
    // none. Calling contains on null is false, so a caller that polls simply waits on.
    nlohmann::json ServerRecord() {
        nlohmann::json record;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [account, document] : state.documents["accounts"].items()) {
                if (document.contains("record") && document["record"].contains("Tasks")) {
                    record = document["record"];
                }
            }
        });
        return record;
    }
};

TEST_F(TaskBarIntegrationTest, TheFollowedTaskShowsInTheBarAndTheMetChallengeIsRedeemedOnTheServer) {
    server.Rpc().WithState([](localserver::ServerState& state) {
        state.documents["notifications"] = nlohmann::json::array();
        testing::MeetFixtureChallenge(state);
    });
    testing::LogCapture log;
    StartClient();
    ASSERT_TRUE(StepUntil([&] { return RewardPopup() != nullptr; }))
        << "the challenge's reward popup did not open";
    EXPECT_FALSE(log.Contains("No prefab found for notification TaskRewardNotification"));
    // Redemption is awaited while the popup is still open: it reaches the server without Close
    // being called.
    ASSERT_TRUE(StepUntil([&] {
        const auto record = ServerRecord();
        return record.contains("redeemed_tasks") &&
               record["redeemed_tasks"].dump().find("5f1a2b3c4d5e6f7a8b9c0e01") != std::string::npos;
    })) << "redeemTask did not reach the server";

    auto* bar = tasks::TaskBarViewModel::Instance(client->Graph());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(StepUntil([&] { return bar->RowViews().size() == 2; }))
        << "the story task's two open conditions";
    // Only unfulfilled conditions get rows, so the met challenge adds none to the two counted
    // above.
    for (tasks::ConditionViewModel* row : bar->RowViews()) {
        ASSERT_NE(row->Condition(), nullptr);
        EXPECT_FALSE(row->Condition()->Fulfilled());
    }
    EXPECT_EQ(bar->RowViews()[0]->Condition()->Target(), 3) << "waste first, in the task's order";

    tasks::TaskRewardNotification* popup = RewardPopup();
    ASSERT_NE(popup, nullptr);
    // The second Close must not redeem again. The record would otherwise hold more than the two
    // entries expected below.
    popup->Close();
    popup->Close();
    ASSERT_TRUE(StepUntil([&] { return RewardPopup() == nullptr; }));
    EXPECT_EQ(ServerRecord()["redeemed_tasks"].size(), 2u)
        << "the park-level template and the challenge, once";
}

} // namespace
} // namespace mirelon::app
