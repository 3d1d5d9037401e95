/*
 * Drives the task commands through a logged-in session and checks both the reply and the account
 * record left behind. The fixture seeds three templates and one account whose five tasks are each
 * set up for a different outcome: ready to redeem, short of the target, merely offered,
 * uncheckable or expired. Tests send a command, then read the stored record back through the
 * dispatcher's state. TakeDailyTasks is called directly on a JSON record instead, with no session
 * around it.
 */
#include "localserver/handlers/TaskHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

class TaskHandlersTest : public ::testing::Test {
protected:
    // The state is seeded before the login so that acc-1 exists when it logs in. The login check
    // is an EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor; after a failed login the test body still runs.
    TaskHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // Conditions and rewards live in the templates; the account's tasks point to them by
            // template_id.
            s.documents["task_templates"] = json::parse(R"([
                {"_id": "5f00000000000000000000b1", "task_type": "challenge", "time_span_minutes": 60,
                 "conditions": [{"type": "CollectXpPinsCondition", "target": 5}],
                 "redeem_info": {"actions": [{"type": "GrantXpAction", "amount": 40},
                                             {"type": "GrantBalanceAction", "amount": 150, "currency": "default"}]}},
                {"_id": "5f00000000000000000000b2", "task_type": "task",
                 "conditions": [{"type": "WasteCollectedCondition", "target": 3}]},
                {"_id": "5f00000000000000000000b3", "task_type": "task",
                 "conditions": [{"type": "BuildAnythingCondition", "target": 1}]}])");
            // With these statistics 7 pins meet the first template's target of 5, while 1 waste
            // misses the second's target of 3. Tests rely on the order of the list: a1 is index 0,
            // a2 index 1 and a5 last.
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"statistics", {{"xp_pins_collected", 7}, {"waste_collected", 1}}},
                  {"current_xp", 10},
                  {"balance", {{"balance_default", 100}}},
                  {"redeemed_tasks", json::array()},
                  {"Tasks", json::parse(R"([
                      {"_id": "5f00000000000000000000a1", "task_template_id": "5f00000000000000000000b1",
                       "task_type": "challenge", "State": "started", "expiration_time": 4102444800},
                      {"_id": "5f00000000000000000000a2", "task_template_id": "5f00000000000000000000b2",
                       "task_type": "task", "State": "started"},
                      {"_id": "5f00000000000000000000a3", "task_template_id": "5f00000000000000000000b1",
                       "task_type": "challenge", "State": "active", "expiration_time": 4102444800},
                      {"_id": "5f00000000000000000000a4", "task_template_id": "5f00000000000000000000b3",
                       "task_type": "task", "State": "started"},
                      {"_id": "5f00000000000000000000a5", "task_template_id": "5f00000000000000000000b1",
                       "task_type": "challenge", "State": "started", "expiration_time": 1000}])")}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Redeem(const char* id, const char* templateId) {
        return session.Run({{"command_name", "redeemTask"},
                            {"task_instance_id", id},
                            {"template_id", templateId},
                            {"action_params", json::array()},
                            {"condition_params", json::array()}});
    }
    // Copies the record out, so a snapshot taken earlier can be compared with a later one.
    // ForAccount is dereferenced at once, which relies on acc-1 being seeded.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    // Must stay declared before session: members are built in declaration order, and session is
    // constructed from rpc.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(TaskHandlersTest, TaskDataAnswersTheTemplates) {
    const json reply = session.Call("Tasks", "getTaskData", json::array());
    ASSERT_EQ(reply["result"]["templates"].size(), 3u);
    EXPECT_EQ(reply["result"]["templates"][0]["_id"], "5f00000000000000000000b1");
}

// Every refusal leaves the record as it was; the met challenge is redeemed once, with the server's
// own rewards.
TEST_F(TaskHandlersTest, ARedeemNeedsAStartedTaskWhoseConditionsTheStatisticsMeet) {
    struct Refusal {
        const char* id;
        const char* templateId;
        const char* why;
    };
    // The a1 row sends a task that could be redeemed, so the wrong template alone causes its
    // refusal.
    const Refusal refusals[] = {
        {"5f00000000000000000000a2", "5f00000000000000000000b2", "waste_collected is 1 of 3"},
        {"5f00000000000000000000a3", "5f00000000000000000000b1", "only offered"},
        {"5f00000000000000000000a4", "5f00000000000000000000b3", "a condition the server cannot check"},
        {"5f00000000000000000000a5", "5f00000000000000000000b1", "its time is over"},
        {"5f00000000000000000000a1", "5f00000000000000000000b2", "another template"},
        {"5f00000000000000000000ff", "5f00000000000000000000b1", "no such task"},
    };
    const json before = Record();
    for (const Refusal& refusal : refusals) {
        const json answer = Redeem(refusal.id, refusal.templateId);
        EXPECT_EQ(answer["success"], false) << refusal.why;
        EXPECT_TRUE(answer["data"]["message"].is_string()) << refusal.why;
    }
    // Comparing the whole record also catches a change to a field the test does not name, such as
    // a reward paid before a check failed.
    EXPECT_EQ(Record(), before);

    // The template grants 40 XP and 150 of the default currency, so 10 becomes 50 and 100 becomes
    // 250.
    EXPECT_EQ(Redeem("5f00000000000000000000a1", "5f00000000000000000000b1")["success"], true);
    const json after = Record();
    EXPECT_EQ(after["current_xp"], 50);
    EXPECT_EQ(after["balance"]["balance_default"], 250);
    // The template id is remembered here, not the instance id. The redeemed instance leaves the
    // list, which takes five tasks down to four.
    EXPECT_EQ(after["redeemed_tasks"], json::array({"5f00000000000000000000b1"}));
    EXPECT_EQ(after["Tasks"].size(), 4u);
    EXPECT_EQ(Redeem("5f00000000000000000000a1", "5f00000000000000000000b1")["success"], false) << "once";
}

// A client-made task is taken in only under a fresh id of the client's form; an offered one starts.
TEST_F(TaskHandlersTest, AcceptTakesOfferedTasksAndFreshClientIds) {
    auto accept = [&](const char* id, const char* templateId) {
        return session.Run({{"command_name", "acceptTask"},
                            {"task_instance_id", id},
                            {"action_params", json::array()},
                            {"template_id", templateId}})["success"];
    };
    EXPECT_EQ(accept("5f00000000000000000000a3", "5f00000000000000000000b1"), true);
    EXPECT_EQ(accept("5f00000000000000000000a3", "5f00000000000000000000b1"), false) << "started already";
    // The id is not in the record yet and the template exists, so a task is added; the repeat then
    // collides with it.
    EXPECT_EQ(accept("65a0000000000000000000c1", "5f00000000000000000000b2"), true);
    EXPECT_EQ(accept("65a0000000000000000000c1", "5f00000000000000000000b2"), false) << "not fresh";
    EXPECT_EQ(accept("not-a-client-id", "5f00000000000000000000b2"), false);
    // The id is fresh and well formed, so only the unknown template can cause this refusal.
    EXPECT_EQ(accept("65a0000000000000000000c2", "5f00000000000000000000zz"), false) << "no template";
    const json tasks = Record()["Tasks"];
    // Five seeded tasks plus the client-made one: a3 was started in place and the refused calls
    // added nothing. The new task is appended, hence index 5 below.
    ASSERT_EQ(tasks.size(), 6u);
    EXPECT_EQ(tasks[5]["State"], "started");
    EXPECT_EQ(tasks[5]["Conditions"][0]["type"], "WasteCollectedCondition");
}

// Failing needs a started timed task whose time is over; following keeps the sent value.
TEST_F(TaskHandlersTest, FailingAndFollowing) {
    // A fixed template id is enough, since both tasks failed here come from it.
    auto fail = [&](const char* id) {
        return session.Run({{"command_name", "failedTask"},
                            {"task_instance_id", id},
                            {"template_id", "5f00000000000000000000b1"}})["success"];
    };
    EXPECT_EQ(fail("5f00000000000000000000a1"), false) << "time left";
    EXPECT_EQ(fail("5f00000000000000000000a5"), true);
    // As with redeemed tasks, the template id is recorded, and the refused attempt on a1 left no
    // entry.
    EXPECT_EQ(Record()["failed_tasks"], json::array({"5f00000000000000000000b1"}));

    EXPECT_EQ(session.Run({{"command_name", "toggleFollowTask"},
                           {"task_instance_id", "5f00000000000000000000a2"},
                           {"toggle_follow_to", true}})["success"],
              true);
    EXPECT_EQ(Record()["Tasks"][1]["Follow"], true);
    // The flag has to be a JSON boolean; text is refused, not converted.
    EXPECT_EQ(session.Run({{"command_name", "toggleFollowTask"},
                           {"task_instance_id", "5f00000000000000000000a2"},
                           {"toggle_follow_to", "yes"}})["success"],
              false);
}

TEST_F(TaskHandlersTest, BoughtChallengeTimeIsPaidAnsweredAsAPaymentAndAddsEightHours) {
    rpc.WithState([](ServerState& s) {
        s.documents["buy_options"] =
            json::parse(R"([{"_id": "challenge_time", "price": {"price": 5, "Currency": "premium"}}])");
        s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_premium"] = 12;
    });
    const auto buy = [&](const char* id, int paid) {
        return session.Run(
            {{"command_name", "buyChallengeTime"}, {"task_instance_id", id}, {"price_payed", paid}});
    };
    EXPECT_EQ(buy("5f00000000000000000000a1", 4)["success"], false) << "not the option's price";
    EXPECT_EQ(buy("5f00000000000000000000a2", 5)["success"], false) << "no timed task";
    const json bought = buy("5f00000000000000000000a1", 5);
    EXPECT_EQ(bought["success"], true);
    EXPECT_EQ(bought["data"], (json{{"Result", 0}})) << "the client reads how the payment went";
    // 12 less 5 leaves 7, so the two refused purchases took nothing.
    EXPECT_EQ(Record()["balance"]["balance_premium"], 7);
    // The 28800 seconds (8 × 3600) are added to the stored expiry, not to the current time.
    EXPECT_EQ(Record()["Tasks"][0]["expiration_time"], 4102444800 + 28800);
}

// Held-back daily tasks go out once and stay as the player's tasks, so they can be declined.
TEST(TaskDailyTasks, AreDeliveredOnceAndJoinThePlayersTasks) {
    // The null among the pending entries has to be skipped, so three entries deliver two tasks and
    // d2 lands at index 1.
    json record = {{"Tasks", json::array({{{"_id", "a"}}})},
                   {"pending_daily_tasks", json::array({{{"_id", "d1"}}, nullptr, {{"_id", "d2"}}})}};
    const json first = TakeDailyTasks(record);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1]["_id"], "d2");
    EXPECT_EQ(record["Tasks"].size(), 3u);
    EXPECT_FALSE(record.contains("pending_daily_tasks"));
    EXPECT_TRUE(TakeDailyTasks(record).empty());
}

} // namespace
} // namespace mirelon::localserver
