/*
 * Runs the staff commands through a logged-in session: hiring, renewing, extending, expiring and
 * firing teams, buying slots, collecting work XP and hiring by voucher. The fixture plants the
 * prototypes, prices, discounts, a park with four slots and an account, and fixes the server's
 * clock, so contract ends can be compared exactly. Most tests first send claims that must be
 * refused, then a valid one, and read the park and balance back to see that only the valid one
 * took effect. Teams, slots and warehouse stacks are addressed by index, so the planted order
 * matters.
 */
#include "localserver/handlers/StaffHandlers.h"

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

// The server's time throughout, in seconds. The planted contract ends at 1900000100, which is 100
// seconds later and therefore still running.
constexpr std::int64_t kNow = 1'900'000'000;
constexpr std::int64_t kDay = 86400;

// The player's employee building with a free unlocked slot, a slot holding a running team, a
// locked slot of level 5 and one of level 1; 1000 coins and 20 premium.
class StaffHandlersTest : public ::testing::Test {
protected:
    StaffHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterStaffHandlers(rpc, [] { return kNow; });
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = json::parse(R"({"buildings":[{"_id":"building_employee",
                "building_type":"employee","employee_slots":[
                {"slot_id":"slot_0","initially_unlocked":true,"min_level":1},
                {"slot_id":"slot_1","initially_unlocked":false,"min_level":5},
                {"slot_id":"slot_2","initially_unlocked":false,"min_level":1}]}]})");
            // The gardeners have two employees and cost 10 a day, the keepers one at 20 a day. A
            // new hire has to bring one id per employee, so the size of the list matters as well
            // as the price.
            s.documents["employee_teams"] = json::parse(R"([
                {"_id":"team_gardeners","price_per_day":{"price":10,"Currency":"Default"},
                 "employees":["employee_gardener","employee_gardener"]},
                {"_id":"team_keepers","price_per_day":{"price":20,"Currency":"Default"},
                 "employees":["employee_zookeeper"]}])");
            // Percentages taken off by length of contract, with separate sets for hiring and for
            // extending. Hiring has none for 7 days, so a week is charged in full.
            s.documents["constants"] = json::parse(R"({"employee_discount_30_days":10,
                "employee_discount_90_days":20,"employee_extend_discount_7_days":5,
                "employee_extend_discount_30_days":15,"employee_extend_discount_90_days":25,
                "employee_extend_all_discount_7_days":10,"employee_extend_all_discount_30_days":20,
                "employee_extend_all_discount_90_days":30,"employee_slot_base_cost":5})");
            // Slot s3 holds the running keepers' team, and the slot and the team refer to each
            // other by the team's id. The player's level of 3 lies between what s2 and s1 ask for,
            // 1 and 5, so one locked slot can be bought and the other cannot.
            s.documents["complete_park"] = json::parse(R"({"Buildings":[{"_id":"b1","cell_x":0,"cell_y":0,
                "building_id":"building_employee","employee_slots":[
                {"_id":"s0","employee_team_id":null,"unlocked":true,"template_id":"slot_0"},
                {"_id":"s1","employee_team_id":null,"unlocked":false,"template_id":"slot_1"},
                {"_id":"s2","employee_team_id":null,"unlocked":false,"template_id":"slot_2"},
                {"_id":"s3","employee_team_id":"000000005f00000000002328","unlocked":true,"template_id":"slot_0"}]}],
                "employee_teams":[{"_id":"000000005f00000000002328","contract_time":1900000100,
                 "employees":[{"_id":"000000005f00000000002329","employee_id":"employee_zookeeper","work_log":[]}],
                 "employee_team_id":"team_keepers","expired":false}]})");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 3}, {"balance", {{"balance_default", 1000}, {"balance_premium", 20}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Hires the gardeners into a slot of building b1. The forced value is a pair of the team's id
    // and the list of employee ids; null leaves both fields out of the entry, which is how a
    // renewal is sent.
    json Hire(const char* slot, int price, int days, json forced = json()) {
        json entry = {{"command_name", "hireEmployee"},  {"price_payed", price},
                      {"building_instance_id", "b1"},    {"slot_instance_id", slot},
                      {"template_id", "team_gardeners"}, {"days", days}};
        if (!forced.is_null()) {
            entry["forced_team_id"] = forced[0];
            entry["forced_employee_ids"] = forced[1];
        }
        return session.Run(entry);
    }
    // Ids the planted park does not use: one for the team and two for the gardeners' two
    // employees. They are the same on each call, so after a successful hire they are taken.
    static json Fresh() {
        return json::array({"65a000000000000000000001",
                            json::array({"65a000000000000000000002", "65a000000000000000000003"})});
    }
    json Park() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Park(); });
        return found;
    }
    std::int64_t Coins() {
        std::int64_t coins = 0;
        rpc.WithState([&](ServerState& s) {
            coins =
                s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_default"].get<std::int64_t>();
        });
        return coins;
    }
    // True only for an entry that was handled and also granted. Success is tested first, so the
    // data is not looked at when the entry failed.
    static bool Paid(const json& answer) {
        return answer["success"] == true && answer["data"]["Result"] == 0;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(StaffHandlersTest, AHireAtTheServersPriceWithFreshIdsJoinsTheParkAndTheSlot) {
    struct Case {
        const char* what;
        const char* slot;
        int price;
        json forced;
    };
    // Apart from what its label names, a row is a valid hire at the right price of 270. The id
    // taken from the park belongs to the planted keeper; the last row brings one employee id for a
    // team of two.
    const Case cases[] = {
        {"a forged price", "s0", 200, Fresh()},
        {"a locked slot", "s1", 270, Fresh()},
        {"no forced ids", "s0", 270, json()},
        {"an employee id of the park", "s0", 270,
         json::array({"65a000000000000000000001",
                      json::array({"000000005f00000000002329", "65a000000000000000000003"})})},
        {"one id too few", "s0", 270,
         json::array({"65a000000000000000000001", json::array({"65a000000000000000000002"})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Paid(Hire(c.slot, c.price, 30, c.forced)));
    }
    // Checked after the loop: none of the refused hires took coins or left a team behind.
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Park()["employee_teams"].size(), 1u);

    // 10 a day for 30 days less the 10 % of a month's hire.
    ASSERT_TRUE(Paid(Hire("s0", 270, 30, Fresh())));
    // 10 × 30 = 300, less 10 percent, is 270, which leaves 730 of the 1000 coins.
    EXPECT_EQ(Coins(), 730);
    const json park = Park();
    ASSERT_EQ(park["employee_teams"].size(), 2u);
    // The new team is appended behind the planted one, hence index 1.
    const json& team = park["employee_teams"][1];
    EXPECT_EQ(team["_id"], "65a000000000000000000001");
    EXPECT_EQ(team["contract_time"], kNow + 30 * kDay);
    EXPECT_EQ(team["employee_team_id"], "team_gardeners");
    EXPECT_EQ(team["employees"][1]["employee_id"], "employee_gardener");
    EXPECT_EQ(park["Buildings"][0]["employee_slots"][0]["employee_team_id"], "65a000000000000000000001");
    // The same ids again are no longer fresh.
    EXPECT_FALSE(Paid(Hire("s0", 270, 30, Fresh())));
}

TEST_F(StaffHandlersTest, ASlotHoldingATeamRenewsItWithoutNewIds) {
    // An occupied slot keeps its team entry, so new ids are refused there although the price is
    // right. The 70 are the gardeners' 10 a day for 7 days; the keepers in the slot would cost
    // 140.
    EXPECT_FALSE(Paid(Hire("s3", 70, 7, Fresh())));
    ASSERT_TRUE(Paid(Hire("s3", 70, 7)));
    const json park = Park();
    EXPECT_EQ(park["employee_teams"].size(), 1u);
    // A renewal by hiring runs from now. The 100 seconds left on the old contract are not added,
    // unlike with an extension.
    EXPECT_EQ(park["employee_teams"][0]["contract_time"], kNow + 7 * kDay);
}

TEST_F(StaffHandlersTest, ExtensionsChargeTheExtendPriceAndRestartARunOutContractFromNow) {
    // 20 a day, 30 days, less 15 %.
    const json forged = session.Run({{"command_name", "extendEmployeeContract"},
                                     {"price_payed", 1},
                                     {"employee_team_instance_id", "000000005f00000000002328"},
                                     {"days", 30}});
    EXPECT_FALSE(Paid(forged));
    ASSERT_TRUE(Paid(session.Run({{"command_name", "extendEmployeeContract"},
                                  {"price_payed", 510},
                                  {"employee_team_instance_id", "000000005f00000000002328"},
                                  {"days", 30}})));
    // The contract still had 100 seconds to run, so the 30 days are added to its own end and not
    // to the present time.
    EXPECT_EQ(Park()["employee_teams"][0]["contract_time"], 1900000100 + 30 * kDay);
    EXPECT_EQ(Coins(), 490);
}

TEST_F(StaffHandlersTest, AContractExpiresOnlyOnceItHasRunOutAndOnlyOnce) {
    const json expire = {{"command_name", "expireEmployee"}, {"instance_id", "000000005f00000000002328"}};
    EXPECT_EQ(session.Run(expire)["success"], false) << "still 100 s to go";
    rpc.WithState([](ServerState& s) {
        // Sets the end to exactly the server's now, the earliest moment at which a contract counts
        // as run out.
        ParkStore::ForAccount("acc-1", s)->Park()["employee_teams"][0]["contract_time"] = kNow;
    });
    EXPECT_EQ(session.Run(expire)["success"], true);
    EXPECT_EQ(Park()["employee_teams"][0]["expired"], true);
    // The team is already marked as expired, so a second request fails although its contract time
    // has passed.
    EXPECT_EQ(session.Run(expire)["success"], false);

    // An expired team stays in the park until it is fired. Firing removes it and also clears the
    // slot's reference, so that no slot points to a team that is gone.
    EXPECT_EQ(session.Run(
                  {{"command_name", "fireEmployee"}, {"instance_id", "000000005f00000000002328"}})["success"],
              true);
    const json park = Park();
    EXPECT_TRUE(park["employee_teams"].empty());
    EXPECT_TRUE(park["Buildings"][0]["employee_slots"][3]["employee_team_id"].is_null());
}

TEST_F(StaffHandlersTest, ASlotIsBoughtOnlyAtThePlayersLevelAndOnlyWhileLocked) {
    // Buys a slot at the given price. The one price accepted here is the planted base cost of 5;
    // the player is level 3.
    auto buy = [this](const char* slot, int price) {
        return session.Run({{"command_name", "buyEmployeeSlot"},
                            {"price_payed", price},
                            {"building_instance_id", "b1"},
                            {"slot_instance_id", slot}});
    };
    EXPECT_FALSE(Paid(buy("s1", 5))) << "level 5 needed";
    EXPECT_FALSE(Paid(buy("s0", 5))) << "already unlocked";
    EXPECT_FALSE(Paid(buy("s2", 4))) << "not the base cost";
    ASSERT_TRUE(Paid(buy("s2", 5)));
    EXPECT_EQ(Park()["Buildings"][0]["employee_slots"][2]["unlocked"], true);
}

} // namespace
} // namespace mirelon::localserver

namespace mirelon::localserver {
namespace {

// The keeper's log holds 4 + 3 XP of zookeeping and 9 XP of watering.
TEST_F(StaffHandlersTest, CollectingAKindsXpTakesExactlyWhatItsWorkLogsHold) {
    // The fixture has no employee prototypes, so they are added here, one type given by number and
    // one by name. The work types differ in letter case as well, and both zookeeping entries still
    // have to be counted.
    rpc.WithState([](ServerState& s) {
        s.documents["game_prototypes"]["employees"] =
            json::parse(R"([{"_id":"employee_zookeeper","employee_type":2},
                            {"_id":"employee_gardener","employee_type":"Gardener"}])");
        json& employee = ParkStore::ForAccount("acc-1", s)->Park()["employee_teams"][0]["employees"][0];
        employee["work_log"] = json::parse(R"([{"work_type":"satisfyneedfood","amount":2,"xp_collected":4},
            {"work_type":"SatisfyNeedCare","amount":1,"xp_collected":3},
            {"work_type":"water","amount":1,"xp_collected":9}])");
    });
    // Despite its name, the employee_type field carries the id of a team template, such as
    // "team_keepers".
    const auto grant = [&](const char* type, int xp) {
        return session.Run(
            {{"command_name", "grantEmployeeTypeXP"}, {"employee_type", type}, {"client_xp", xp}});
    };
    struct Case {
        const char* what;
        const char* type;
        int xp;
    };
    // 8 is one more than the 4 + 3 = 7 the keeper's log holds. The 9 for the gardeners equals the
    // watering XP, but the player has no such team and the XP cannot be claimed through it.
    for (const Case& c :
         {Case{"more than the logs hold", "team_keepers", 8},
          Case{"a team the player does not have", "team_gardeners", 9}, Case{"XP without a team", "", 5}}) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(grant(c.type, c.xp)["success"], true);
    }
    // An empty team is accepted together with 0 XP, while the same empty team with 5 XP was
    // refused above.
    EXPECT_EQ(grant("", 0)["success"], true) << "nothing to collect";
    ASSERT_EQ(grant("team_keepers", 7)["success"], true);
    const json log = Park()["employee_teams"][0]["employees"][0]["work_log"];
    EXPECT_EQ(log[0]["xp_collected"], 0);
    EXPECT_EQ(log[1]["xp_collected"], 0);
    EXPECT_EQ(log[2]["xp_collected"], 9) << "watering is another kind";
    // The planted record has no current_xp, so the 7 found here is what this collection added.
    rpc.WithState(
        [](ServerState& s) { EXPECT_EQ(s.documents["accounts"]["acc-1"]["record"]["current_xp"], 7); });
    // The first collection set the counted entries to 0, so the same claim now exceeds what the
    // logs hold.
    EXPECT_NE(grant("team_keepers", 7)["success"], true) << "collected once";
}

// A voucher for 30 days of gardeners (2 units) and one of keepers; the hire takes a unit and runs
// the voucher's days from the server's now, whatever "client_time" says.
TEST_F(StaffHandlersTest, AVoucherHireTakesAUnitOfAStackWhoseProductHiresThatTeam) {
    // The vouchers differ in team and in duration, and the stacks in the units left. That allows a
    // refusal for the wrong team, for an empty stack and for an unknown one to be tested apart.
    rpc.WithState([](ServerState& s) {
        s.documents["products"] = json::parse(R"([
            {"_id":"voucher_gardeners","employee_info":{"employee_team_id":"team_gardeners","hire_duration":30}},
            {"_id":"voucher_keepers","employee_info":{"employee_team_id":"team_keepers","hire_duration":7}}])");
        s.documents["accounts"]["acc-1"]["record"]["warehouse"] = json::parse(R"([
            {"_id":"w1","product_id":"voucher_gardeners","count":2},
            {"_id":"w2","product_id":"voucher_keepers","count":1},
            {"_id":"w3","product_id":"voucher_gardeners","count":0}])");
    });
    // Sends no price. The client time of 1 lies far from the server's clock, so a contract
    // reckoned from it would end at a visibly different time.
    const auto hire = [&](const char* slot, const char* stack, json forced) {
        json entry = {{"command_name", "hireFreeEmployee"}, {"building_instance_id", "b1"},
                      {"slot_instance_id", slot},           {"template_id", "team_gardeners"},
                      {"user_product_id", stack},           {"client_time", 1}};
        if (!forced.is_null()) {
            entry["forced_team_id"] = forced[0];
            entry["forced_employee_ids"] = forced[1];
        }
        return session.Run(entry)["success"] == true;
    };
    // Takes the position in the warehouse, not the stack's id: 0 is w1.
    const auto units = [&](std::size_t stack) {
        json count;
        rpc.WithState([&](ServerState& s) {
            count = s.documents["accounts"]["acc-1"]["record"]["warehouse"][stack]["count"];
        });
        return count;
    };
    struct Case {
        const char* what;
        const char* slot;
        const char* stack;
        json forced;
    };
    // The refusals cover the voucher, the slot and the ids in turn. A free slot needs new ids and
    // an occupied one must not be given any, the same rule as for a paid hire.
    const Case refused[] = {
        {"another team's voucher", "s0", "w2", Fresh()},
        {"an empty stack", "s0", "w3", Fresh()},
        {"no such stack", "s0", "w9", Fresh()},
        {"a locked slot", "s1", "w1", Fresh()},
        {"no forced ids", "s0", "w1", json()},
        {"forced ids for a slot that holds a team", "s3", "w1", Fresh()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(hire(c.slot, c.stack, c.forced));
    }
    // The gardeners' stack still has both units and no team was added, so a refused hire does not
    // use up a voucher.
    EXPECT_EQ(units(0), 2);
    EXPECT_EQ(Park()["employee_teams"].size(), 1u);

    // The unit is taken from w1, and the contract runs for the voucher's 30 days.
    ASSERT_TRUE(hire("s0", "w1", Fresh()));
    EXPECT_EQ(units(0), 1);
    EXPECT_EQ(Coins(), 1000) << "a voucher hire is free";
    json park = Park();
    ASSERT_EQ(park["employee_teams"].size(), 2u);
    EXPECT_EQ(park["employee_teams"][1]["contract_time"], kNow + 30 * kDay);
    EXPECT_EQ(park["Buildings"][0]["employee_slots"][0]["employee_team_id"], "65a000000000000000000001");

    // The keepers' slot renewed with the gardeners' voucher takes no ids and spawns nobody new.
    ASSERT_TRUE(hire("s3", "w1", json()));
    EXPECT_EQ(units(0), 0);
    park = Park();
    EXPECT_EQ(park["employee_teams"].size(), 2u);
    // The planted team's contract is restarted from now for the voucher's 30 days; the 100 seconds
    // it had left are replaced, not added.
    EXPECT_EQ(park["employee_teams"][0]["contract_time"], kNow + 30 * kDay);
    EXPECT_FALSE(hire("s3", "w1", json())) << "the stack is used up";
}

} // namespace
} // namespace mirelon::localserver
