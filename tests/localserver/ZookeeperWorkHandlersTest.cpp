/*
 * Checks that zookeeper work is booked only when the XP claimed by the client equals the amount
 * the server works out itself. The fixture loads a small park, registers the staff handlers with a
 * fixed clock and logs in one account. Tests build command entries with Work(), send them with
 * Run(), and read the outcome from copies of the park and of the keeper's work log. Refused
 * entries usually come first, because they must leave the state untouched for the accepted one
 * that follows.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/StaffHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The staff handlers get this as their clock, so due times can be compared exactly. The park's
// times lie around it: care fell due 10 seconds earlier, and the contracts run for another 100
// seconds.
constexpr std::int64_t kNow = 1'900'000'000;

// Both ids must match the first team and its employee in the park below, which are also the ones
// Log() reads.
constexpr const char* kKeeper = "000000005f00000000002329";
constexpr const char* kKeepers = "000000005f00000000002328";

// A pen of two t-rexes (care worth 5 each, due) with a water hole of 2 charges at factor 2, an
// empty one and a toy holding 8 XP; the player's zookeeper team and a gardener team.
class ZookeeperWorkHandlersTest : public ::testing::Test {
protected:
    ZookeeperWorkHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterStaffHandlers(rpc, [] { return kNow; });
        rpc.WithState([](ServerState& s) {
            // The employee types come in two forms, a name and a number. Two animals with care
            // worth 5 give a base of 10, and the water's factor of 50 adds half on top.
            s.documents["game_prototypes"] = json::parse(R"({
                "employees":[{"_id":"employee_zookeeper","employee_type":"Zookeeper"},
                             {"_id":"employee_gardener","employee_type":0}],
                "enclosures":[{"_id":"pen"}],
                "animals":[{"_id":"animal_trex","needs_info":[{"need_type":"Care","Duration":7200,"Xp":5}],
                            "buffed_parks":[]}],
                "enclosure_objects":[{"_id":"water","Type":"Drinking","bonus_xp_factor":50},
                                     {"_id":"toy","Type":"Toy","bonus_xp_factor":0}]})");
            s.documents["employee_teams"] = json::parse(R"([
                {"_id":"team_keepers","employees":["employee_zookeeper"]},
                {"_id":"team_gardeners","employees":["employee_gardener"]}])");
            // A refill brings 3 charges. The park bonus of 25 % is part of none of the expected
            // amounts below; the species' "buffed_parks" is empty.
            s.documents["constants"] = json::parse(R"({"enclosure_object_charge_gain":3,
                "park_xp_bonus_percentage":25})");
            // The empty o2 carries the higher factor on purpose: if it counted, care would yield
            // 10 × 4 = 40 plus half, so 60 instead of 30.
            s.documents["complete_park"] = json::parse(R"({
                "Enclosures":[{"_id":"e1","enclosure_id":"pen","care_time":1899999990}],
                "Animals":[{"_id":"a1","animal_id":"animal_trex","enclosure_instance_id":"e1"},
                           {"_id":"a2","animal_id":"animal_trex","enclosure_instance_id":"e1"}],
                "enclosure_objects":[
                  {"_id":"o1","enclosure_object_id":"water","enclosure_instance_id":"e1","Charges":2,"xp_factor":2,"Xp":0},
                  {"_id":"o2","enclosure_object_id":"water","enclosure_instance_id":"e1","Charges":0,"xp_factor":4,"Xp":0},
                  {"_id":"o3","enclosure_object_id":"toy","enclosure_instance_id":"e1","Charges":1,"xp_factor":1,"Xp":8}],
                "employee_teams":[
                  {"_id":"000000005f00000000002328","contract_time":1900000100,"employee_team_id":"team_keepers",
                   "employees":[{"_id":"000000005f00000000002329","employee_id":"employee_zookeeper","work_log":[]}]},
                  {"_id":"000000005f00000000002330","contract_time":1900000100,"employee_team_id":"team_gardeners",
                   "employees":[{"_id":"000000005f00000000002331","employee_id":"employee_gardener","work_log":[]}]}]})");
            s.documents["accounts"]["acc-1"] = {{"record", {{"current_level", 3}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Fields in "extra" are merged last, so one with the same name replaces the common field.
    static json Work(const char* name, const char* workType, json extra, const char* employee = kKeeper,
                     const char* team = kKeepers) {
        json entry = {{"command_name", name},
                      {"employee_instance_id", employee},
                      {"work_type", workType},
                      {"employee_team_instance_id", team}};
        entry.update(extra);
        return entry;
    }
    // Anything but a true "success" counts as refused, a missing field included.
    bool Run(const json& entry) { return session.Run(entry)["success"] == true; }
    // This copy is for looking only. Tests that change the park go through ParkStore inside
    // WithState, where assignments reach the stored record.
    json Park() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Park(); });
        return found;
    }
    // Relies on the order in the fixture: team 0 is the keepers' and its only employee is kKeeper.
    json Log() { return Park()["employee_teams"][0]["employees"][0]["work_log"]; }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

// Base 10 through o1, the last water hole with a charge: 10 × 2 = 20, plus half of it = 30.
TEST_F(ZookeeperWorkHandlersTest, AMetNeedIsCreditedAtTheServersOwnXpOnce) {
    const auto satisfy = [](int xp, const char* workType = "satisfyneedcare", const char* employee = kKeeper,
                            const char* team = kKeepers) {
        return Work("employeeSatisfyAnimalNeed", workType,
                    {{"instance_id", "e1"}, {"need_type", "care"}, {"client_xp", xp}}, employee, team);
    };
    struct Case {
        const char* what;
        json entry;
    };
    // Each entry differs from the accepted one in one respect. The gardener is sent with his own
    // team, so his profession is what rules him out, while the last entry pairs the right keeper
    // with the wrong team.
    const Case refused[] = {
        {"a forged XP", satisfy(31)},
        {"the XP without the object", satisfy(10)},
        {"another kind of work", satisfy(30, "satisfyneedfood")},
        {"a gardener",
         satisfy(30, "satisfyneedcare", "000000005f00000000002331", "000000005f00000000002330")},
        {"the keeper named in another team",
         satisfy(30, "satisfyneedcare", kKeeper, "000000005f00000000002330")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Run(c.entry));
    }
    // A refusal must write no log line and use up no charge.
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Park()["enclosure_objects"][0]["Charges"], 2);

    ASSERT_TRUE(Run(satisfy(30, "SatisfyNeedCare")));
    const json park = Park();
    // One charge covers the whole visit, although two animals are cared for.
    EXPECT_EQ(park["enclosure_objects"][0]["Charges"], 1);
    // The next due time counts from the moment of care plus the need's duration, not from the old
    // due time.
    EXPECT_EQ(park["Enclosures"][0]["care_time"], kNow + 7200);
    EXPECT_EQ(Log(), json::parse(R"([{"work_type":"SatisfyNeedCare","amount":1,"xp_collected":30}])"));
    // o1 still has a charge, so 30 would again be the right XP; only the new due time stands in
    // the way.
    EXPECT_FALSE(Run(satisfy(30))) << "the need is no longer due";

    // The logged XP is what the kind's collection then pays out.
    EXPECT_FALSE(
        Run({{"command_name", "grantEmployeeTypeXP"}, {"employee_type", "team_keepers"}, {"client_xp", 31}}));
    // The "employee_type" field carries the id of the team prototype here. The refused claim of 31
    // has not used up the logged 30.
    EXPECT_TRUE(
        Run({{"command_name", "grantEmployeeTypeXP"}, {"employee_type", "team_keepers"}, {"client_xp", 30}}));
}

// The park records keep a need's time in the extended form too, in milliseconds.
TEST_F(ZookeeperWorkHandlersTest, ANeedTimeInTheExtendedFormIsReadInMilliseconds) {
    struct Case {
        const char* careTime;
        bool due;
    };
    // In seconds these are 1899999990, ten before the clock, and 1900000100, a hundred after it.
    // Taken as seconds, the first value would lie far in the future and the need would wrongly not
    // be due.
    const Case cases[] = {{"1899999990000", true}, {"1900000100000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.careTime);
        // MongoDB's extended JSON writes a 64-bit number as a string under this key.
        const json stored = {{"$numberLong", c.careTime}};
        rpc.WithState([&](ServerState& s) {
            ParkStore::ForAccount("acc-1", s)->Park()["Enclosures"][0]["care_time"] = stored;
        });
        EXPECT_EQ(Run(Work("employeeSatisfyAnimalNeed", "SatisfyNeedCare",
                           {{"instance_id", "e1"}, {"need_type", "care"}, {"client_xp", 30}})),
                  c.due);
        // Accepted care replaces the stored value with a plain number in seconds, while a refusal
        // leaves the extended form as it was. The json() wrapper gives both branches of the
        // conditional the same type.
        EXPECT_EQ(Park()["Enclosures"][0]["care_time"], c.due ? json(kNow + 7200) : stored);
    }
}

TEST_F(ZookeeperWorkHandlersTest, ARefillTakesOnlyAnEmptyObjectAndLogsNothing) {
    const auto refill = [](const char* object, const char* workType = "waste") {
        return Work("employeeRechargeEnclousreObject", workType, {{"object_instance_id", object}});
    };
    EXPECT_FALSE(Run(refill("o1"))) << "it still has charges";
    EXPECT_FALSE(Run(refill("o2", "satisfyneedcare"))) << "a refill logs no work";
    // e1 exists in the park, but as an enclosure, so its id must not be found among the objects.
    EXPECT_FALSE(Run(refill("e1"))) << "no enclosure object";
    ASSERT_TRUE(Run(refill("o2", "Waste")));
    const json water = Park()["enclosure_objects"][1];
    // From 0 charges plus the gain of 3.
    EXPECT_EQ(water["Charges"], 3);
    // The refill also sets the factor back, from 4 to 1.
    EXPECT_EQ(water["xp_factor"], 1);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ZookeeperWorkHandlersTest, CollectingStoredXpTakesExactlyTheStoreIntoTheObjectsNeedLine) {
    const auto collect = [](const char* object, int xp, const char* workType = "satisfyneedplay") {
        return Work("zookeeperCollectXp", workType, {{"object_instance_id", object}, {"client_xp", xp}});
    };
    EXPECT_FALSE(Run(collect("o3", 9))) << "more than the store";
    EXPECT_FALSE(Run(collect("o3", 8, "satisfyneedcare"))) << "a toy serves play";
    // The claim of 0 equals o1's store, yet there is nothing to collect.
    EXPECT_FALSE(Run(collect("o1", 0, "satisfyneedcare"))) << "an empty store";
    ASSERT_TRUE(Run(collect("o3", 8)));
    EXPECT_EQ(Park()["enclosure_objects"][2]["Xp"], 0);
    // The work type was sent in lower case and is logged in its own spelling.
    EXPECT_EQ(Log(), json::parse(R"([{"work_type":"SatisfyNeedPlay","amount":1,"xp_collected":8}])"));
    EXPECT_FALSE(Run(collect("o3", 8))) << "collected once";

    // A running feeding event of 150 % adds half of the store, whatever the object serves.
    rpc.WithState([](ServerState& s) {
        // The event's time span includes the clock. Its need is Food although the toy serves play,
        // and the bonus still applies: 8 plus half of 8 is 12.
        s.documents["user_events"] = json::parse(R"([{"type":"XpEvent","start_date":1800000000,
            "end_date":2000000000,"xp_bonuses":[{"type":"AnimalNeedXpBonus","xp_percent":150,"need":"Food",
            "enclosure_type":"null"}]}])");
        ParkStore::ForAccount("acc-1", s)->Park()["enclosure_objects"][2]["Xp"] = 8;
    });
    // With the event running, the bare store is no longer the right amount, so 8 is refused and
    // stays in the toy for the next claim.
    EXPECT_FALSE(Run(collect("o3", 8)));
    ASSERT_TRUE(Run(collect("o3", 12)));
    // Work of the same type adds to the existing log line: 8 from before the event plus 12.
    EXPECT_EQ(Log()[0]["xp_collected"], 20);
}

// The premium account's need bonus for the species' ground comes on top of the store, from the
// highest step the account's level (capped below the next tier's first level) reaches in the
// first line of that ground; another ground's line, a locked feature or an account without a
// tier add nothing.
TEST_F(ZookeeperWorkHandlersTest, CollectingStoredXpCountsThePremiumNeedBonusOfTheSpeciesGround) {
    rpc.WithState([](ServerState& s) {
        // The bonus lines are picked by this ground. Only the "grass" line may count, so the 90 %
        // listed first under "sand" must have no effect.
        s.documents["game_prototypes"]["animals"][0]["allowed_enclosure_type"] = "grass";
        // Bronze ends where silver begins, at level 10, so a bronze account counts as level 9 at
        // most and can't reach the step at 11. The bonus source appears both as a name and as the
        // number 0, and either form must count.
        s.documents["premium_account_templates"] = json::parse(R"({
            "tier_templates":[{"_id":"bronze","min_level":0},{"_id":"silver","min_level":10}],
            "level_templates":[{"level":1},{"level":20}],
            "bonus_templates":[
              {"_id":"sand","definitions":[{"level":1,"bonus":{"type":"PremiumAccountXpBonus",
                "source":"PlayCareFood","xp_percent":90,"enclosure_type":"sand"}}]},
              {"_id":"grass","definitions":[
                {"level":1,"bonus":{"type":"PremiumAccountXpBonus","source":"playcarefood","xp_percent":25,
                 "enclosure_type":"grass"}},
                {"level":6,"bonus":{"type":"PremiumAccountXpBonus","source":0,"xp_percent":50,
                 "enclosure_type":"grass"}},
                {"level":11,"bonus":{"type":"PremiumAccountXpBonus","source":0,"xp_percent":80,
                 "enclosure_type":"grass"}}]}]})");
    });
    struct Case {
        const char* name;
        const char* tier;
        int level;
        bool unlocked;
        int accepted;
        int refused;
    };
    // The refused amount is what a neighbouring rule would give: the bare store, the next lower
    // step, the uncapped step, or the bonus despite the lock. At 80 % the bonus is 6.4 and the
    // fraction is dropped, so 8 + 6 = 14.
    const Case cases[] = {
        {"level 5: 25 % of 8", "silver", 5, true, 10, 8},
        {"level 6: 50 % of 8", "silver", 6, true, 12, 10},
        {"the top tier at 12: 80 % of 8", "silver", 12, true, 14, 12},
        {"a lower tier caps 12 at 9: 50 % of 8", "bronze", 12, true, 12, 14},
        {"the feature locked", "silver", 6, false, 8, 12},
        {"no tier", "", 6, true, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rpc.WithState([&c](ServerState& s) {
            json& record = s.documents["accounts"]["acc-1"]["record"];
            record["premium_account"] = {{"current_tier", c.tier}, {"current_level", c.level}};
            record["unlocked_objects"] = c.unlocked ? json::array({"premiumaccount"}) : json::array();
            // The store is filled again for each case, as the accepted claim of the previous one
            // emptied it.
            ParkStore::ForAccount("acc-1", s)->Park()["enclosure_objects"][2]["Xp"] = 8;
        });
        const auto collect = [](int xp) {
            return Work("zookeeperCollectXp", "satisfyneedplay",
                        {{"object_instance_id", "o3"}, {"client_xp", xp}});
        };
        // The refused claim has to come first: after an accepted one the store would be empty and
        // any amount would fail.
        EXPECT_FALSE(Run(collect(c.refused)));
        EXPECT_TRUE(Run(collect(c.accepted)));
    }
}

} // namespace
} // namespace mirelon::localserver
