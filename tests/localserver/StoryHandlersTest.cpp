#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const json kOnce = {{"_id", "t_once"},
                    {"conditions", json::array()},
                    {"actions",
                     {{{"type", "GrantBalanceAction"}, {"amount", 50}, {"currency", 0}},
                      {{"type", "GrantBalanceAction"}, {"amount", 2}, {"currency", "premium"}},
                      {{"type", "UnlockFeatureAction"}, {"feature", "shop"}},
                      {{"type", "PlayDialogueAction"}, {"dialogue_id", "d1"}}}},
                    {"repeating", false}};
const json kAgain = {{"_id", "t_again"},
                     {"actions", {{{"type", "GrantBalanceAction"}, {"amount", 5}, {"currency", 0}}}},
                     {"Repeating", true}};

class StoryHandlersTest : public ::testing::Test {
protected:
    StoryHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["triggers"] = json::array({kOnce, kAgain});
            s.documents["dialogues"] = json::parse(R"([{"_id":"d1","texts":[]}])");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"active_triggers", {kOnce, kAgain}},
                  {"executed_triggers", {"t_old"}},
                  {"balance", {{"balance_default", 100}, {"balance_premium", 1}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Executed(const char* id, bool repeating) {
        return session.Run({{"command_name", "setTriggerExecuted"},
                            {"trigger_id", id},
                            {"action_params", json::array()},
                            {"condition_params", json::array()},
                            {"repeating", repeating}});
    }
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(StoryHandlersTest, TheTemplatesAndDialoguesAnswerInTheirEnvelopes) {
    EXPECT_EQ(session.Call("Triggers", "getTriggers", json::array())["result"]["templates"].size(), 2u);
    EXPECT_EQ(session.Call("dialogues", "getDialogues", json::array({""}))["result"]["dialogues"][0]["_id"],
              "d1");
    EXPECT_TRUE(session.Call("dialogues", "getDialogues", json::array()).contains("error"))
        << "getDialogues takes its one text";
}

// Each refusal leaves the record as it was; the server books the balances and the unlocks itself.
TEST_F(StoryHandlersTest, AnActiveTriggerRunsOnceUnlessItRepeatsAndGrantsItsRewards) {
    const json before = Record();
    EXPECT_EQ(Executed("t_none", false)["success"], false) << "not active";
    EXPECT_EQ(Executed("t_once", true)["success"], false) << "repeating as the trigger does not";
    EXPECT_EQ(Record(), before);

    EXPECT_EQ(Executed("t_once", false)["success"], true);
    json record = Record();
    EXPECT_EQ(record["balance"]["balance_default"], 150);
    EXPECT_EQ(record["balance"]["balance_premium"], 3);
    EXPECT_EQ(record["unlocked_objects"], (json{"shop"}));
    EXPECT_EQ(record["executed_triggers"], (json{"t_old", "t_once"}));
    EXPECT_EQ(record["active_triggers"].size(), 1u);
    EXPECT_EQ(Executed("t_once", false)["success"], false) << "once only";

    EXPECT_EQ(Executed("t_again", true)["success"], true);
    EXPECT_EQ(Executed("t_again", true)["success"], true);
    record = Record();
    EXPECT_EQ(record["balance"]["balance_default"], 160);
    EXPECT_EQ(record["executed_triggers"], (json{"t_old", "t_once"})) << "a repeating trigger stays active";

    EXPECT_EQ(session.Run({{"command_name", "removeTrigger"}, {"trigger_id", "t_again"}})["success"], true);
    EXPECT_TRUE(Record()["active_triggers"].empty());
    EXPECT_EQ(session.Run({{"command_name", "removeTrigger"}, {"trigger_id", "t_again"}})["success"], false);
}

TEST_F(StoryHandlersTest, AFinishedDialogueIsRecordedOnceAndOnlyWhenKnown) {
    EXPECT_EQ(session.Run({{"command_name", "dialogueFinished"}, {"dialogue_id", "d9"}})["success"], false);
    EXPECT_FALSE(Record().contains("dialogues_finished"));
    EXPECT_EQ(session.Run({{"command_name", "dialogueFinished"}, {"dialogue_id", "d1"}})["success"], true);
    EXPECT_EQ(session.Run({{"command_name", "dialogueFinished"}, {"dialogue_id", "d1"}})["success"], true);
    EXPECT_EQ(Record()["dialogues_finished"], (json{"d1"}))
        << "the list is made when absent, the id kept once";
}

} // namespace
} // namespace mirelon::localserver
