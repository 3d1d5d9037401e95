/*
 * Tests how achievement levels are finished, with one two-level ladder and one account written
 * straight into the server state. Commands go through a logged-in session, and their effect is
 * read back from the account's park record instead of being taken from the reply. The level
 * numbers sent by the client start at 1, while the stored progress holds an index that starts at
 * 0.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

json Level(const std::string& id, json actions) {
    return {{"_id", id}, {"conditions", json::array()}, {"actions", std::move(actions)}};
}

// The two levels grant different things, coins and XP, so the record shows which level has paid
// out.
const json kLadder = {
    {"_id", "ach_a"},
    {"achievement_levels",
     {Level("ach_a_level__1", {{{"type", "GrantBalanceAction"}, {"amount", 10}, {"currency", 0}}}),
      Level("ach_a_level__2", {{{"type", "GrantXpAction"}, {"amount", 30}}})}}};

class AchievementHandlersTest : public ::testing::Test {
protected:
    AchievementHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["achievements"] = json::array({kLadder});
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"achievement_progress", json::array()}, {"balance", {{"balance_default", 100}}}}}};
        });
        // This is an EXPECT because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }
    json Finish(const std::string& achievement, const std::string& level) {
        return session.Run({{"command_name", "finishUserAchievement"},
                            {"achievement_id", achievement},
                            {"level", level},
                            {"action_params", json::array()},
                            {"condition_params", json::array()}});
    }
    // Returns a copy of the record, so a snapshot taken before a command stays unchanged and can
    // be compared with the later state.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(AchievementHandlersTest, TheTemplatesAnswerAsAList) {
    EXPECT_EQ(session.Call("achievements", "getAchievements", json::array())["result"],
              json::array({kLadder}));
    // The call takes no parameters, and a surplus one is an error instead of being ignored.
    EXPECT_TRUE(session.Call("achievements", "getAchievements", json::array({"x"})).contains("error"));
}

// Each refusal leaves the record as it was.
TEST_F(AchievementHandlersTest, OnlyTheOpenLevelFinishesAndTheServerGrantsItsRewards) {
    // The progress is empty here, so level 1 is the open one and level 2 comes too early.
    const json before = Record();
    EXPECT_EQ(Finish("ach_none", "1")["success"], false) << "unknown achievement";
    EXPECT_EQ(Finish("ach_a", "2")["success"], false) << "not the open level";
    EXPECT_EQ(Record(), before);

    EXPECT_EQ(Finish("ach_a", "1")["success"], true);
    json record = Record();
    // 100 coins from the fixture plus the 10 of level 1; the command itself names no reward.
    EXPECT_EQ(record["balance"]["balance_default"], 110);
    ASSERT_EQ(record["achievement_progress"].size(), 1u);
    EXPECT_EQ(record["achievement_progress"][0]["_id"], "ach_a");
    EXPECT_EQ(record["achievement_progress"][0]["levels"][0]["level"], "0") << "the ladder index as text";
    EXPECT_TRUE(record["achievement_progress"][0]["levels"][0]["time"].is_number_integer());

    EXPECT_EQ(Finish("ach_a", "1")["success"], false) << "a level finishes once";
    EXPECT_EQ(Finish("ach_a", "2")["success"], true);
    // The record started without any XP, so the total is exactly the 30 granted by level 2.
    EXPECT_EQ(Record()["current_xp"], 30.0);
    EXPECT_EQ(Finish("ach_a", "2")["success"], false) << "the ladder is complete";
}

} // namespace
} // namespace mirelon::localserver
