/*
 * Follows one trigger from the player's data through its dialogue to the records the server keeps.
 * The test waits for the dialogue to open, then for the server to list the trigger as executed,
 * and taps the dialogue through to its end. It reads the popup manager for what is on screen and
 * the server's account document for what was stored.
 */
#include "app/GameClient.h"
#include "guidance/story/DialogueNotification.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/scene/SceneObject.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::app {
namespace {

// The whole client against the local server with the fixture player's own active trigger: its
// dialogue condition holds at once, so it runs, plays the welcome dialogue and grants 50 coins.
class StoryIntegrationTest : public testing::ClientFixture {
protected:
    StoryIntegrationTest() {
        pace.limit = std::chrono::seconds(30);
        std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/player.json");
        const nlohmann::json player = nlohmann::json::parse(in);
        // Both changes are made before the client starts, so its first login already finds the
        // triggers and an empty list of notifications.
        server.Rpc().WithState([&](localserver::ServerState& state) {
            state.documents["player"]["active_triggers"] = player.at("active_triggers");
            state.documents["notifications"] = nlohmann::json::array();
        });
    }

    // Gives the open dialogue, or null if the manager, the popup or its component is not there.
    // Callers ask again after stepping and do not keep the pointer, since the popup can close in
    // between.
    guidance::DialogueNotification* Dialogue() const {
        auto* manager = ui::PopupManager::Instance(client->Graph());
        if (manager == nullptr) {
            return nullptr;
        }
        for (const auto& [type, object] : manager->ActivePopups()) {
            if (type == "DialogueNotification" && object.Get() != nullptr && object.Get()->ActiveSelf()) {
                return object.Get()->GetComponent<guidance::DialogueNotification>();
            }
        }
        return nullptr;
    }
    // Returns a copy of the record, so indexing into it does not touch the server. It is null if
    // no account has a record; with several, the last one wins, which is enough for the single
    // player here.
    nlohmann::json Record() {
        nlohmann::json record;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [account, document] : state.documents["accounts"].items()) {
                if (document.contains("record")) {
                    record = document["record"];
                }
            }
        });
        return record;
    }
};

TEST_F(StoryIntegrationTest, TheFulfilledTriggerPlaysItsDialogueToTheEndOnTheServer) {
    testing::LogCapture log;
    StartClient();
    ASSERT_TRUE(StepUntil([&] { return Dialogue() != nullptr && Dialogue()->CurrentLine() != nullptr; }))
        << "the dialogue did not open";
    // The reward may already have been granted by the time the dialogue is open, so the later
    // check asks for no fewer coins than now and not for exactly 50 more.
    const std::int64_t coins = Record()["balance"].value("balance_default", std::int64_t{0});
    ASSERT_TRUE(StepUntil([&] {
        // The list may be absent until something has been executed; the empty default then lets
        // the wait go on.
        const nlohmann::json executed = Record().value("executed_triggers", nlohmann::json::array());
        return std::find(executed.begin(), executed.end(), "trigger_welcome_01") != executed.end();
    })) << Record().dump();
    EXPECT_TRUE(Record()["active_triggers"].empty());
    EXPECT_GE(Record()["balance"].value("balance_default", std::int64_t{0}), coins);

    // Tap through: each tap completes the line or goes on, until the popup has closed.
    for (int tap = 0; tap < 12 && Dialogue() != nullptr; ++tap) {
        // Waits for the text to finish, so that the tap goes on to the next line instead of
        // completing the current one. The popup may also close here, which ends the wait.
        StepUntil([&] { return Dialogue() == nullptr || !Dialogue()->Typing(); });
        for (int frame = 0; frame < 30; ++frame) {
            client->Loop().Step(pace.frame);
        }
        // Fetched anew, because the dialogue can have closed during the thirty frames. The limit
        // of twelve taps keeps a dialogue that never closes from looping forever; the check after
        // the loop then fails.
        if (auto* dialogue = Dialogue()) {
            dialogue->OnClickDialogue();
        }
    }
    EXPECT_EQ(Dialogue(), nullptr) << "the last tap finishes the dialogue";
    ASSERT_TRUE(StepUntil([&] {
        // Two finished dialogues are expected, with the welcome one second. Waiting for the size
        // first means that index 1 exists when it is read.
        return Record().value("dialogues_finished", nlohmann::json::array()).size() == 2u;
    })) << Record().dump();
    EXPECT_EQ(Record()["dialogues_finished"][1], "dialogue_welcome");
    EXPECT_TRUE(log.Contains("[Triggers] the server confirmed trigger_welcome_01")) << log.Text();
    EXPECT_FALSE(log.Contains("No prefab found"));
}

} // namespace
} // namespace mirelon::app
