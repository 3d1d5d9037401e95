/*
 * Drives the calendar commands through a logged-in session and checks which doors open for free,
 * which are sold, and what each outcome leaves on the account. The handlers take the time from the
 * fixture's own clock value, so today's door is fixed whatever the real date. A test sends a
 * command through the session, then reads the account record back from the dispatcher's state,
 * where the opened days, balances and cashback count sit. EventsAsOf is also called directly, to
 * check its date arithmetic without a command.
 */
#include "localserver/handlers/CalendarHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/UserHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Unix seconds, equal to the advent calendar's start_date. The raw JSON string cannot use the
// constant, so the two must change together.
constexpr std::int64_t Start = 2'000'000'000;

// A calendar of three doors started two days and an hour ago (today is day 3), and a removed one.
class CalendarHandlersTest : public ::testing::Test {
protected:
    CalendarHandlersTest() {
        RegisterUserHandlers(rpc);
        RegisterCommandHandlers(rpc);
        // The clock reads the member at each call, so a test that changed it would move today's
        // door without registering the handlers again.
        RegisterCalendarHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            s.documents["user_events"] = json::parse(R"([
                {"_id":"advent","type":"CalendarEvent","start_date":2000000000,"end_date":2000500000,
                 "remove_date":2000900000,"rewards":[
                   {"day":1,"actions":[{"type":"GrantBalanceAction","currency":"default","amount":100}]},
                   {"day":2,"actions":[{"type":"GrantBalanceAction","currency":"premium","amount":2}]},
                   {"day":3,"actions":[{"type":"GrantBalanceAction","currency":"amber","amount":7}]}]},
                {"_id":"old","type":"CalendarEvent","start_date":1000,"end_date":2000,"remove_date":3000,
                 "rewards":[{"day":1,"actions":[]}]}])");
            // Day 1 is already open, and 20 premium pays for one door at 15 but not for a second.
            // No amber is seeded, so amber found later came from a door.
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"balance", {{"balance_premium", 20}}}, {"event_calendar_days", {1}}}}};
        });
        // The account must be in the state before this login. EXPECT is used because GoogleTest's
        // ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Redeem(int day, const char* event = "advent") {
        return session.Run({{"command_name", "redeemCalendarEventReward"},
                            {"event_id", event},
                            {"day", day},
                            {"action_params", json::array({json::object()})}});
    }
    json Buy(int day, int paid) {
        return session.Run({{"command_name", "buyCalendarEventReward"},
                            {"price_payed", paid},
                            {"event_id", "advent"},
                            {"day", day},
                            {"action_params", json::array({json::object()})}});
    }
    // A copy taken at the time of the call; after a further command the record has to be fetched
    // again.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = s.documents["accounts"]["acc-1"]["record"]; });
        return found;
    }
    // A purchase can be refused in two ways: the command itself fails, or it succeeds and carries
    // a non-zero Result. A missing Result reads as 0, which means paid.
    static bool PaymentFailed(const json& result) {
        return !result["success"] || result["data"].value("Result", 0) != 0;
    }

    // Two full days and an hour after the start. The member order matters too: the session is
    // built from the dispatcher, so it has to be declared after it.
    std::int64_t now = Start + 2 * 86400 + 3600;
    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RpcSession session{rpc};
};

TEST_F(CalendarHandlersTest, OnlyTodaysUnopenedDoorOpensForFree) {
    EXPECT_FALSE(Redeem(2)["success"]) << "a missed door is bought, not redeemed";
    EXPECT_FALSE(Redeem(4)["success"]) << "tomorrow's door";
    EXPECT_FALSE(Redeem(1, "old")["success"]) << "a removed event";
    EXPECT_EQ(Record()["event_calendar_days"], json::array({1}));

    EXPECT_TRUE(Redeem(3)["success"]);
    EXPECT_EQ(Record()["event_calendar_days"], json::array({1, 3}));
    EXPECT_EQ(Record()["balance"]["balance_amber"], 7);
    EXPECT_FALSE(Redeem(3)["success"]) << "open already";
    EXPECT_EQ(Record()["balance"]["balance_amber"], 7);
}

TEST_F(CalendarHandlersTest, AMissedDoorSellsForTheBuyOptionOnce) {
    // Each refusal has a single cause: door 2 is for sale but 14 is not its price, while doors 3
    // and 1 are offered the right 15.
    EXPECT_TRUE(PaymentFailed(Buy(2, 14))) << "not the price";
    EXPECT_TRUE(PaymentFailed(Buy(3, 15))) << "today's door is free";
    EXPECT_TRUE(PaymentFailed(Buy(1, 15))) << "open already";
    EXPECT_EQ(Record()["balance"]["balance_premium"], 20);
    EXPECT_EQ(StatisticValue(Record(), "cashback_premium_count"), 0) << "a refused door counts nothing";

    EXPECT_FALSE(PaymentFailed(Buy(2, 15)));
    EXPECT_EQ(Record()["balance"]["balance_premium"], 7) << "20 - 15 + the door's 2";
    EXPECT_EQ(Record()["event_calendar_days"], json::array({1, 2}));
    // The premium paid counts towards a cashback, as the client counts it; the door's grant does not.
    EXPECT_EQ(StatisticValue(Record(), "cashback_premium_count"), 15);
    const json again = Buy(2, 15);
    EXPECT_TRUE(PaymentFailed(again));
    EXPECT_EQ(Record()["balance"]["balance_premium"], 7);
    EXPECT_EQ(StatisticValue(Record(), "cashback_premium_count"), 15);

    // Closes door 2 again, so that the balance of 7 is the one thing left to refuse the next
    // purchase.
    rpc.WithState(
        [](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["event_calendar_days"] = {1}; });
    const json poor = Buy(2, 15);
    EXPECT_TRUE(PaymentFailed(poor)) << "7 does not pay 15";
    EXPECT_EQ(poor["data"].value("error_reason", 0), 3);
}

// A fixture calendar dated relative to the day it is served: it starts at the midnight that many
// days back, so today's door is always the same one, and the doors follow those dates.
TEST_F(CalendarHandlersTest, AFixtureCalendarDatedInDaysAgoStartsAtThatMidnight) {
    // Unix days have 86400 seconds, so dropping the remainder of 64000 gives the UTC midnight
    // 1899936000.
    const std::int64_t midnight = 1'900'000'000 - 1'900'000'000 % 86400;
    const json events = json::parse(R"([
        {"_id":"rel","type":"CalendarEvent","start_days_ago":3,"end_days":24,"remove_days":31,"rewards":[]},
        {"_id":"abs","type":"XpEvent","start_date":5,"end_date":6,"remove_date":7}])");
    // The five hours past midnight must not show in any date. The end and removal count from the
    // start, not from today: 24 - 3 = 21 and 31 - 3 = 28 days ahead.
    const json served = EventsAsOf(events, midnight + 5 * 3600);
    EXPECT_EQ(served[0]["start_date"], midnight - 3 * 86400);
    EXPECT_EQ(served[0]["end_date"], midnight + 21 * 86400);
    EXPECT_EQ(served[0]["remove_date"], midnight + 28 * 86400);
    EXPECT_FALSE(served[0].contains("start_days_ago"));
    EXPECT_EQ(served[1], events[1]) << "dated events are served as they are";

    // Added after registration and login, so its dates have to be worked out when the command
    // runs. Starting three midnights back makes today door 4.
    rpc.WithState([](ServerState& s) {
        s.documents["user_events"].push_back(json::parse(R"(
            {"_id":"rel","type":"CalendarEvent","start_days_ago":3,"end_days":24,"remove_days":31,"rewards":[
              {"day":3,"actions":[{"type":"GrantBalanceAction","currency":"default","amount":30}]},
              {"day":4,"actions":[{"type":"GrantBalanceAction","currency":"default","amount":40}]}]})"));
    });
    EXPECT_FALSE(Redeem(3, "rel")["success"]) << "day 3 is missed on day 4";
    EXPECT_TRUE(Redeem(4, "rel")["success"]);
    // The 1 was seeded and the 4 comes from another calendar: the record keeps one list of days
    // for all of them.
    EXPECT_EQ(Record()["event_calendar_days"], json::array({1, 4}));
}

} // namespace
} // namespace mirelon::localserver
