/*
 * Sends park simulation reports through a logged-in session and checks which claims the server
 * accepts, what it answers and how the stored park changes. The fixture's clock is a member
 * variable: a test sets it, sends a report through Report and reads the result back with Park. An
 * accepted report moves last_sim_update to the current time, so a following report is measured
 * from there and the clock has to be advanced first. A refused report leaves that time as it was.
 */
#include "localserver/handlers/SimulationHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr std::int64_t LastUpdate = 1800000000;

// Reports of a park last updated at LastUpdate, by a session logged in to "acc-1", with the
// server's clock under the test's control.
class SimulationHandlersTest : public ::testing::Test {
protected:
    SimulationHandlersTest() {
        RegisterGameHandlers(rpc);
        // The clock reads the member at each call, so assigning to it moves the server's time
        // without waiting.
        RegisterSimulationHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            s.documents["complete_park"] = {{"last_sim_update", LastUpdate},
                                            {"last_sim_tick", -2},
                                            {"decoration", json::array({json::object(), json::object()})}};
            s.documents["park_simulation"] = {{"max_visitors", 50}};
            s.documents["constants"]["waste_per_minute_per_visitor"] = 5;
            s.documents["accounts"]["acc-1"] = {{"record", json::object()}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Call(const std::string& source, const std::string& method, const json& params) {
        return session.Call(source, method, params);
    }

    // Sends one report as a batch of a single entry and returns that entry's result. The client's
    // times always agree with the server's clock here, so a refusal comes from the claimed
    // absence, visitors, waste or plants.
    json Report(std::int64_t absent, std::int64_t visitors, std::int64_t totalWaste = 0,
                std::int64_t spawned = 0, std::int64_t watered = 0) {
        const json entry = {{"command_name", "updateParkSimulation"},
                            {"absent_seconds", absent},
                            {"visitors", visitors},
                            {"client_time", now},
                            {"time_diff", 0.0},
                            {"new_sim_update", now},
                            {"total_waste_to_distribute", totalWaste},
                            {"spawned_waste", spawned},
                            {"total_watered_plants", watered}};
        return Call("commands", "executeBatch",
                    json::array({json::array({entry}), "b1"}))["result"]["batch"][0];
    }

    json Park() {
        json park;
        // Goes through ParkStore to the account's own park, not to the complete_park document that
        // the constructor planted.
        rpc.WithState([&](ServerState& s) { park = ParkStore::ForAccount("acc-1", s)->Park(); });
        return park;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
    std::int64_t now = LastUpdate + 60;
};

TEST_F(SimulationHandlersTest, ClaimsAreCheckedAgainstTheServersClockAndPark) {
    struct Case {
        const char* what;
        // Elapsed is the time that really passed on the server's clock, absent the time the client
        // claims. A small lead is tolerated, such as 34 for 30 or the regular 60 for 50, but 60
        // for 30 is not. For waste, 121 seconds are 2 whole minutes, so 30 visitors leave 5 × 2 ×
        // 30 = 300; one visitor over a capped day leaves 5 × 1440 = 7200.
        std::int64_t elapsed, absent, visitors, totalWaste, spawned, watered;
        bool accepted;
    };
    // Waste of a catch-up: floor(5 × whole minutes × visitors) / 100 items, sent in hundredths.
    const Case cases[] = {
        {"a regular tick", 60, 60, 40, 0, 0, 0, true},
        {"50 s reported as the regular 60 s", 50, 60, 40, 0, 0, 0, true},
        {"a short tick", 30, 30, 0, 0, 0, 0, true},
        {"the client's clock a little ahead", 30, 34, 0, 0, 0, 0, true},
        {"more time than passed", 30, 60, 0, 0, 0, 0, false},
        {"a day claimed after ten minutes", 600, 86400, 10, 0, 0, 0, false},
        {"a catch-up with its waste", 121, 121, 30, 300, 300, 0, true},
        {"a catch-up with too much waste", 121, 121, 30, 400, 0, 0, false},
        {"waste without a catch-up", 60, 60, 30, 100, 0, 0, false},
        {"more spawned than distributed", 121, 121, 30, 300, 301, 0, false},
        {"more visitors than the park takes", 60, 60, 51, 0, 0, 0, false},
        {"negative visitors", 60, 60, -1, 0, 0, 0, false},
        {"a negative absence", 60, -1, 0, 0, 0, 0, false},
        {"more plants watered than the park has", 121, 121, 30, 300, 0, 3, false},
        {"a long absence capped at a day", 3 * 86400, 86400, 1, 7200, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case moves the last update, so it is set back; otherwise the next case's
        // elapsed time would be counted from the wrong moment.
        rpc.WithState([](ServerState& s) {
            ParkStore::ForAccount("acc-1", s)->Park()["last_sim_update"] = LastUpdate;
        });
        now = LastUpdate + c.elapsed;
        const json result = Report(c.absent, c.visitors, c.totalWaste, c.spawned, c.watered);
        EXPECT_EQ(result["success"], c.accepted) << result.dump();
        EXPECT_EQ(Park()["last_sim_update"], c.accepted ? now : LastUpdate); // a refusal changes nothing
    }
}

TEST_F(SimulationHandlersTest, AnAcceptedReportAnswersTheNewsAndMovesTheTickCounter) {
    now = LastUpdate + 60;
    json result = Report(60, 10);
    ASSERT_EQ(result["success"], true);
    EXPECT_EQ(result["data"]["max_visitors"], 50);
    EXPECT_EQ(result["data"]["day_changed"], false);
    EXPECT_TRUE(result["data"]["pending_payments"].is_array());
    EXPECT_EQ(result["data"]["pending_support_rewards"], json::array());
    // The counter starts at −2 and goes up by one per accepted report, whatever time the report
    // covers: −1 here, and 0 after the report for a whole day.
    EXPECT_EQ(Park()["last_sim_tick"], -1);

    now += 86400; // the next report is a day later
    result = Report(86400, 1, 7200);
    ASSERT_EQ(result["success"], true) << result.dump();
    EXPECT_EQ(result["data"]["day_changed"], true);
    EXPECT_EQ(Park()["last_sim_tick"], 0);
}

TEST_F(SimulationHandlersTest, TheWasteAnAbsenceLeavesForThePathsJoinsThePendingWaste) {
    // Starts with some waste already pending, to tell adding from overwriting: 50 + 200 spawned
    // gives 250. The 300 to distribute do not enter the sum.
    rpc.WithState([](ServerState& s) { ParkStore::ForAccount("acc-1", s)->Park()["pending_waste"] = 50; });
    now = LastUpdate + 121;
    ASSERT_EQ(Report(121, 30, 300, 200)["success"], true);
    EXPECT_EQ(Park()["pending_waste"].get<double>(), 250.0) << "the spawned part, in hundredths";
    now += 60;
    ASSERT_EQ(Report(60, 30)["success"], true);
    EXPECT_EQ(Park()["pending_waste"].get<double>(), 250.0) << "a regular tick leaves it";
}

TEST_F(SimulationHandlersTest, TheAnswerListsTheSupportRewardsNotYetClaimed) {
    rpc.WithState([](ServerState& s) {
        // Four shapes of entry: an open reward, a claimed one, one whose id is wrapped in an
        // object and that has no fetched field, and a plain string. The first and third are
        // listed; the missing field counts as not fetched and the id is unwrapped to its text. The
        // string is skipped and does not fail the report.
        s.documents["accounts"]["acc-1"]["record"]["support_rewards"] = {
            {{"_id", "sr1"},
             {"fetched", false},
             {"actions", json::array({{{"type", "GrantBalanceAction"}}})}},
            {{"_id", "sr2"}, {"fetched", true}},
            {{"_id", {{"$oid", "5f1a2b3c4d5e6f7a8b9c0d0e"}}}},
            "not a reward"};
    });
    const json result = Report(60, 10);
    ASSERT_EQ(result["success"], true) << result.dump();
    const json& pending = result["data"]["pending_support_rewards"];
    // Must stop the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(pending.size(), 2u) << pending.dump();
    EXPECT_EQ(pending[0]["_id"], "sr1");
    EXPECT_EQ(pending[0]["actions"].size(), 1u);
    EXPECT_EQ(pending[1]["_id"], "5f1a2b3c4d5e6f7a8b9c0d0e");
    EXPECT_EQ(pending[1]["fetched"], false);
}

TEST_F(SimulationHandlersTest, TheVisitorClaimIsCappedByThePopularityLevelsWhenTheServerHasThem) {
    rpc.WithState([](ServerState& s) {
        // The best level stands in the middle, so the cap has to be the highest visitor number and
        // not the last one listed. Its needed popularity does not matter here, as the planted park
        // states none.
        s.documents["popularity_levels"] = json::array({{{"visitors", 3}, {"needed_popularity", 0}},
                                                        {{"visitors", 40}, {"needed_popularity", 150}},
                                                        {{"visitors", 20}, {"needed_popularity", 90}}});
    });
    now = LastUpdate + 60;
    EXPECT_EQ(Report(60, 41)["success"], false) << "above the best level, though below the fixed 50";
    const json result = Report(60, 40);
    ASSERT_EQ(result["success"], true) << result.dump();
    EXPECT_EQ(result["data"]["max_visitors"], 40);

    rpc.WithState([](ServerState& s) {
        s.documents["popularity_levels"] = json::array({{{"visitors", -1}}});
    });
    // The accepted report moved the last update, so the clock has to advance for another 60
    // seconds to be a valid claim. That leaves the negative visitor number as the ground for
    // refusal, with no return to the fixed 50.
    now += 60;
    EXPECT_NE(Report(60, 1)["success"], true) << "a broken level table accepts nothing";
}

TEST_F(SimulationHandlersTest, MalformedReportsFailTheEntry) {
    const json entry = {{"command_name", "updateParkSimulation"}, {"absent_seconds", "sixty"}};
    // A malformed entry fails by itself: the batch is still answered and holds the entry's result.
    const json result =
        Call("commands", "executeBatch", json::array({json::array({entry}), "b1"}))["result"]["batch"][0];
    EXPECT_EQ(result["success"], false);
    EXPECT_EQ(Park()["last_sim_update"], LastUpdate);
}

} // namespace
} // namespace mirelon::localserver
