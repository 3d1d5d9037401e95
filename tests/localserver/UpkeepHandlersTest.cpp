/*
 * Runs the park upkeep commands (watering, waste collection, employee XP and upgrades) through a
 * logged-in session and checks what each one changes in the park and in the account. Most tests
 * walk a table of commands in order on one seeded state, so a later row depends on what earlier
 * rows did: a plant is watered once and then refused, an upgrade has to start before it can
 * finish. Refused rows matter as much as accepted ones, because the totals checked after the loop
 * would show it if one of them had changed XP, balance or work log.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

class UpkeepHandlersTest : public ::testing::Test {
protected:
    // Templates, prices and the starting park are seeded before the login, and gtest builds a new
    // fixture for each test, so no test sees another's changes. Instances in the park point to
    // their templates by id, for example b1 to building_shop and d1 to deco_palm.
    UpkeepHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The level 3 account can reach shop_up_1 (level 2) but not shop_up_2 (level 9).
            // building_shop deliberately has no building_type here, which the shop sale test
            // relies on before it sets one.
            s.documents["game_prototypes"] =
                json::parse(R"({"decorations":[{"_id":"deco_palm","water_xp":3,"water_duration":600}],
                "enclosure_objects":[{"_id":"lair_grass","Upgrades":[
                {"Id":"lair_up_1","Stage":1,"upgrade_duration":60,"min_level":1,"Price":{"price":50,"Currency":0}}]}],
                "buildings":[{"_id":"building_bin","building_type":"waste_bin","waste_cap":20},
                {"_id":"building_shop","Upgrades":[
                {"Id":"shop_up_1","Stage":1,"upgrade_duration":7200,"min_level":2,"Price":{"price":100,"Currency":0}},
                {"Id":"shop_up_2","Stage":2,"upgrade_duration":600,"min_level":9,"Price":{"price":300,"Currency":0}}]}]})");
            s.documents["buy_options"] =
                json::parse(R"([{"_id":"finish_upgrade_base","price":{"price":5,"Currency":"premium"}}])");
            s.documents["constants"] = json::parse(R"({"xp_per_collected_waste":2.7})");
            // The water times cover the forms a stored time can take: a number, a fraction,
            // numeric text and unreadable text, with due and far-off values among them. Tests
            // address plants, buildings and work log entries by index, so new entries belong at
            // the end of their lists.
            s.documents["complete_park"] =
                json::parse(R"({"enclosure_objects":[{"_id":"lair1","cell_x":20,"cell_y":20,
                "enclosure_object_id":"lair_grass","upgrade_stage":0,"Upgrades":[]}],
                "Buildings":[{"_id":"b1","cell_x":0,"cell_y":0,
                "building_id":"building_shop","upgrade_stage":0,"Upgrades":[]},
                {"_id":"bin1","cell_x":3,"cell_y":0,"building_id":"building_bin","current_waste":20}],
                "decoration":[{"_id":"d1","cell_x":5,"cell_y":5,"decoration_id":"deco_palm","water_time":100},
                              {"_id":"d2","cell_x":7,"cell_y":5,"decoration_id":"deco_palm","water_time":9000000000},
                              {"_id":"d3","cell_x":9,"cell_y":5,"decoration_id":"deco_palm","water_time":"100"},
                              {"_id":"d4","cell_x":11,"cell_y":5,"decoration_id":"deco_palm","water_time":100.75},
                              {"_id":"d5","cell_x":13,"cell_y":5,"decoration_id":"deco_palm","water_time":"9000000000"},
                              {"_id":"d6","cell_x":15,"cell_y":5,"decoration_id":"deco_palm","water_time":"soon"}],
                "employee_teams":[{"_id":"team_1","employees":[
                {"_id":{"$oid":"emp_1"},"employee_id":"employee_gardener","work_log":[
                    {"work_type":"Water","amount":3,"xp_collected":12},
                    {"work_type":"Waste","amount":2,"xp_collected":0}]}]}]})");
            // 150 default currency covers one 100 upgrade, and 12 premium covers two started hours
            // at 5 each. The XP of 100 is the base for the totals checked below.
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 3},
                  {"current_xp", 100},
                  {"balance", {{"balance_default", 150}, {"balance_premium", 12}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Grant(const char* employee, const char* team, int xp) {
        return session.Run({{"command_name", "grantEmployeeXP"},
                            {"instance_id", employee},
                            {"employee_team_id", team},
                            {"client_xp", xp}});
    }
    // Returns a copy of the whole account entry, so callers go through "record" to reach XP and
    // balance.
    json Account() {
        json found;
        rpc.WithState([&](ServerState& s) { found = s.documents["accounts"]["acc-1"]; });
        return found;
    }
    // Reads the park through ParkStore, the account's own view of it, and not from the seeded
    // complete_park document.
    json Park() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Park(); });
        return found;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

// The rows share one work log holding 12 XP (12 for Water, 0 for Waste). Once the correct claim
// has emptied it, the same claim fails, while a claim of 0 matches the empty log and succeeds.
TEST_F(UpkeepHandlersTest, GrantingEmployeeXpNeedsTheEmployeeInItsTeamAndExactlyTheLoggedXp) {
    struct Case {
        const char* employee;
        const char* team;
        int xp;
        bool success;
    };
    const Case cases[] = {
        {"emp_9", "team_1", 12, false},                                 // no such employee
        {"emp_1", "team_9", 12, false},                                 // not in that team
        {"emp_1", "team_1", 50, false},                                 // more than the log holds
        {"emp_1", "team_1", 12, true},  {"emp_1", "team_1", 12, false}, // already collected
        {"emp_1", "team_1", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.employee) + " " + c.team + " " + std::to_string(c.xp));
        const json result = Grant(c.employee, c.team, c.xp);
        EXPECT_EQ(result["success"], c.success) << result.dump();
    }
    // Only the one claim of 12 was paid: 100 + 12.
    EXPECT_EQ(Account()["record"]["current_xp"], 112);
    // Collecting resets the entry that held XP to amount 0, while the Waste entry, which had none
    // to collect, keeps its amount of 2.
    EXPECT_EQ(Park()["employee_teams"][0]["employees"][0]["work_log"], json::parse(R"([
        {"work_type":"Water","amount":0,"xp_collected":0},
        {"work_type":"Waste","amount":2,"xp_collected":0}])"));
}

TEST_F(UpkeepHandlersTest, AnUpgradeStartsAtItsPriceIsAcceleratedByStartedHoursAndFinishesOnlyWhenDone) {
    const json base = {{"instance_id", "b1"}, {"upgrade_target_type", "building"}};
    // Sends one upgrade command for building b1. finishUpgrade carries no price, so price_payed is
    // left out of the entry when paid is empty instead of being sent as 0.
    auto command = [&](const char* name, const char* stage, std::optional<int> paid) {
        json entry = base;
        entry["command_name"] = name;
        entry["upgrade_id"] = stage;
        if (paid) {
            entry["price_payed"] = *paid;
        }
        return session.Run(entry);
    };
    // One row is one step in the life of an upgrade, so the order of the table is part of the
    // test. With 7200 seconds to run, two hours count as started and at 5 each cost 10; paying 5
    // is refused.
    struct Case {
        const char* name;
        const char* stage;
        std::optional<int> paid;
        bool accepted;
    };
    // A payment answer is a success with "Result" 1 when refused; a plain command fails.
    const Case cases[] = {
        {"finishUpgrade", "shop_up_1", std::nullopt, false}, // nothing runs
        {"startUpgrade", "shop_up_2", 300, false},           // not the next stage
        {"startUpgrade", "shop_up_1", 90, false},            // below the price
        {"startUpgrade", "shop_up_1", 100, true},
        {"startUpgrade", "shop_up_1", 100, false},           // one runs already
        {"finishUpgrade", "shop_up_1", std::nullopt, false}, // two hours left
        {"buyAccelerateUpgrade", "shop_up_1", 5, false},     // two hours started, one paid
        {"buyAccelerateUpgrade", "shop_up_1", 10, true},
        {"buyAccelerateUpgrade", "shop_up_1", 10, false}, // already done
        {"finishUpgrade", "shop_up_1", std::nullopt, true},
        {"startUpgrade", "shop_up_2", 300, false}, // level 3 is below 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.stage + " " + std::to_string(c.paid.value_or(-1)));
        const json result = command(c.name, c.stage, c.paid);
        // success alone is not enough, since a refused payment also reports it. The null test has
        // to come before value(), which throws when called on JSON that is not an object.
        const bool accepted =
            result["success"] == true &&
            (!result.contains("data") || result["data"].is_null() || result["data"].value("Result", 0) == 0);
        EXPECT_EQ(accepted, c.accepted) << result.dump();
    }
    const json shop = Park()["Buildings"][0];
    EXPECT_EQ(shop["upgrade_stage"], 1);
    // The refused starts left no entries behind, and the finished upgrade stays in the list with
    // its flag set.
    EXPECT_EQ(shop["Upgrades"].size(), 1u);
    EXPECT_EQ(shop["Upgrades"][0]["Finished"], true);
    // One start at 100 and one acceleration at 10 were paid: 150 - 100 = 50 and 12 - 10 = 2.
    EXPECT_EQ(Account()["record"]["balance"], (json{{"balance_default", 50}, {"balance_premium", 2}}));
}

// The XP the client names has to equal the 3 of the plant's template, so 30 is refused even though
// d1 is thirsty. That refusal must leave the plant untouched, or the correct request in the next
// row would fail.
TEST_F(UpkeepHandlersTest, OnlyAThirstyPlantIsWateredAndForItsOwnXp) {
    struct Case {
        const char* plant;
        int xp;
        bool success;
    };
    // A text such as "100" counts as the number it spells, so d3 is due and d5, at "9000000000",
    // is not.
    const Case cases[] = {
        {"d2", 3, false}, // not thirsty yet
        {"b1", 3, false}, // no decoration
        {"d1", 30, false},
        {"d1", 3, true},
        {"d1", 3, false}, // watered already
        // Stored times come as numbers, fractions or numeric texts; an unreadable one is no due time.
        {"d3", 3, true},
        {"d4", 3, true},
        {"d5", 3, false},
        {"d6", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plant) + " " + std::to_string(c.xp));
        const json result =
            session.Run({{"command_name", "waterPlant"}, {"instance_id", c.plant}, {"client_xp", c.xp}});
        EXPECT_EQ(result["success"], c.success) << result.dump();
    }
    // Three waterings succeeded, d1, d3 and d4, at 3 XP each: 100 + 9.
    EXPECT_EQ(Account()["record"]["current_xp"], 109);
    EXPECT_GT(Park()["decoration"][0]["water_time"].get<std::int64_t>(), 100);
    // Index 2 is d3, whose time was seeded as text. get<std::int64_t>() throws on text, so this
    // also shows that watering writes the new time back as a number.
    EXPECT_GT(Park()["decoration"][2]["water_time"].get<std::int64_t>(), 100);
}

// Percentage bonuses leave fractions in the stored XP: a grant keeps them, and a record whose XP
// is no number fails the command before the plant changes.
TEST_F(UpkeepHandlersTest, WateringKeepsAFractionalXpAndABrokenOneChangesNothing) {
    // Takes any JSON value, so the same helper can store text, a fraction or a whole number.
    const auto setXp = [this](json xp) {
        rpc.WithState([&](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["current_xp"] = xp; });
    };
    const auto water = [this](const char* plant) {
        return session.Run({{"command_name", "waterPlant"}, {"instance_id", plant}, {"client_xp", 3}});
    };
    // The plant's time is checked as well as the reply, because a time written before the XP was
    // read would leave d1 watered with nothing paid.
    setXp("lots");
    const json broken = water("d1");
    EXPECT_NE(broken["success"], true) << broken.dump();
    EXPECT_EQ(Park()["decoration"][0]["water_time"], 100) << "the plant is still thirsty";

    setXp(160.5);
    EXPECT_EQ(water("d1")["success"], true);
    EXPECT_EQ(Account()["record"]["current_xp"], 163.5);
    // d3 is used here because d1 has just been watered and would be refused.
    setXp(160);
    EXPECT_EQ(water("d3")["success"], true);
    // The type is checked on its own, since the JSON comparison treats 163 and 163.0 as equal and
    // the next line would pass for either.
    EXPECT_TRUE(Account()["record"]["current_xp"].is_number_integer()) << "whole XP stays whole";
    EXPECT_EQ(Account()["record"]["current_xp"], 163);
}

// The employee, its team, the kind of work and the plant are each wrong in at least one row before
// the valid request. Unlike waterPlant, the command sends no XP; the amount comes from the plant's
// template.
TEST_F(UpkeepHandlersTest, AGardenerOfThePlayersTeamWatersOnlyAThirstyPlantIntoItsWorkLog) {
    struct Case {
        const char* employee;
        const char* team;
        const char* workType;
        const char* plant;
        bool success;
    };
    const Case cases[] = {
        {"emp_9", "team_1", "Water", "d1", false}, // no such employee
        {"emp_1", "team_9", "Water", "d1", false}, // not in that team
        {"emp_1", "team_1", "Waste", "d1", false}, // no watering
        {"emp_1", "team_1", "Water", "d2", false}, // not thirsty yet
        {"emp_1", "team_1", "Water", "b1", false}, // no decoration
        {"emp_1", "team_1", "Water", "d1", true},
        {"emp_1", "team_1", "Water", "d1", false}, // watered already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.employee) + " " + c.team + " " + c.workType + " " + c.plant);
        const json result = session.Run({{"command_name", "employeeWaterPlant"},
                                         {"employee_instance_id", c.employee},
                                         {"work_type", c.workType},
                                         {"employee_team_instance_id", c.team},
                                         {"instance_id", c.plant}});
        EXPECT_EQ(result["success"], c.success) << result.dump();
    }
    // One watering adds 1 to the amount and the palm's 3 XP to the log, so 3 and 12 become 4 and
    // 15. Waste stays as it was.
    EXPECT_EQ(Park()["employee_teams"][0]["employees"][0]["work_log"], json::parse(R"([
        {"work_type":"Water","amount":4,"xp_collected":15},
        {"work_type":"Waste","amount":2,"xp_collected":0}])"));
    EXPECT_GT(Park()["decoration"][0]["water_time"].get<std::int64_t>(), 100);
    EXPECT_EQ(Account()["record"]["current_xp"], 100) << "the XP waits in the work log";
}

// Loose waste and bins share this table but follow different rules: loose waste goes one item at a
// time as "Waste", while a bin is emptied as "Wastebin" for up to its waste_cap of 20. The XP per
// unit is cut to a whole number before multiplying, so a full bin is worth 20 × 2 = 40 and not 54.
TEST_F(UpkeepHandlersTest, AGarbageManOfThePlayersTeamIsCreditedForOneItemOrAFullBinAtTheConstantsXp) {
    struct Case {
        const char* command;
        // Decides whether the request carries an instance_id at all, as loose waste has no
        // building to name.
        const char* bin; // null for dropped waste
        const char* employee;
        const char* team;
        const char* workType;
        double collected;
        int xp;
        bool success;
    };
    // "xp_per_collected_waste" 2.7 is worth 2 XP per unit.
    const Case cases[] = {
        {"employeeCollectWaste", nullptr, "emp_9", "team_1", "Waste", 1, 2, false}, // no such employee
        {"employeeCollectWaste", nullptr, "emp_1", "team_9", "Waste", 1, 2, false}, // not in that team
        {"employeeCollectWaste", nullptr, "emp_1", "team_1", "Water", 1, 2, false}, // no sweeping
        {"employeeCollectWaste", nullptr, "emp_1", "team_1", "Waste", 2, 4, false}, // one item at a time
        {"employeeCollectWaste", nullptr, "emp_1", "team_1", "Waste", 1, 3, false}, // more than an item's XP
        {"employeeCollectWaste", nullptr, "emp_1", "team_1", "Waste", 1, 2, true},
        {"employeeCollectWasteBin", "b1", "emp_1", "team_1", "Wastebin", 5, 10, false},    // no bin
        {"employeeCollectWasteBin", "bin9", "emp_1", "team_1", "Wastebin", 5, 10, false},  // not in the park
        {"employeeCollectWasteBin", "bin1", "emp_1", "team_9", "Wastebin", 5, 10, false},  // not in that team
        {"employeeCollectWasteBin", "bin1", "emp_1", "team_1", "Waste", 5, 10, false},     // wrong work
        {"employeeCollectWasteBin", "bin1", "emp_1", "team_1", "Wastebin", 21, 42, false}, // above the cap
        {"employeeCollectWasteBin", "bin1", "emp_1", "team_1", "Wastebin", 0, 0, false},   // nothing in it
        {"employeeCollectWasteBin", "bin1", "emp_1", "team_1", "Wastebin", 20, 41, false}, // XP above 20 × 2
        {"employeeCollectWasteBin", "bin1", "emp_1", "team_1", "Wastebin", 20, 40, true},
    };
    for (const Case& c : cases) {
        // Puts "-" in the trace for a null bin, because appending a null pointer to a std::string
        // is undefined behaviour.
        SCOPED_TRACE(std::string(c.command) + " " + (c.bin ? c.bin : "-") + " " + c.employee + " " + c.team +
                     " " + c.workType + " " + std::to_string(c.collected) + " " + std::to_string(c.xp));
        json entry = {{"command_name", c.command},      {"employee_instance_id", c.employee},
                      {"work_type", c.workType},        {"employee_team_instance_id", c.team},
                      {"collected_waste", c.collected}, {"client_xp", c.xp}};
        if (c.bin != nullptr) {
            entry["instance_id"] = c.bin;
        }
        const json result = session.Run(entry);
        EXPECT_EQ(result["success"], c.success) << result.dump();
    }
    // The single item raises Waste from 2 to 3 and adds 2 XP. The bin gets a new Wastebin entry
    // that counts one bin, not 20 units, and holds the full 40 XP.
    EXPECT_EQ(Park()["employee_teams"][0]["employees"][0]["work_log"], json::parse(R"([
        {"work_type":"Water","amount":3,"xp_collected":12},
        {"work_type":"Waste","amount":3,"xp_collected":2},
        {"work_type":"Wastebin","amount":1,"xp_collected":40}])"));
    // Index 1 is bin1, seeded with 20 and emptied by the last row.
    EXPECT_EQ(Park()["Buildings"][1]["current_waste"], 0);
    EXPECT_EQ(Account()["record"]["current_xp"], 100) << "the XP waits in the work log";
}

TEST_F(UpkeepHandlersTest, AShopUpgradeSaleLowersTheUpgradesOfStoresOnly) {
    rpc.WithState([](ServerState& s) {
        // The event window starts at 0 and ends far ahead, so the sale is running whenever the
        // test runs. The percent is the share still to be paid: 80 turns 100 into 80, not 20.
        s.documents["user_events"] =
            json::array({{{"_id", "event_sale"},
                          {"type", "DiscountEvent"},
                          {"start_date", 0},
                          {"end_date", 4102444800},
                          {"discounts", {{{"type", "ShopUpgradeDiscount"}, {"percent", 80}}}}}});
    });
    const auto start = [&](int paid) {
        const json result = session.Run({{"command_name", "startUpgrade"},
                                         {"instance_id", "b1"},
                                         {"upgrade_target_type", "building"},
                                         {"upgrade_id", "shop_up_1"},
                                         {"price_payed", paid}});
        // A refused payment still reports success, so Result has to be 0 too. data is only read
        // once success is true.
        return result["success"] == true && result["data"].value("Result", 0) == 0;
    };
    EXPECT_FALSE(start(80)) << "the shop's template is no store: the full 100";
    // Turns the template behind b1 into a store while the sale runs. The same request for 80 that
    // was refused above then succeeds, so the building type alone decides whether the discount
    // applies.
    rpc.WithState(
        [](ServerState& s) { s.documents["game_prototypes"]["buildings"][1]["building_type"] = "store"; });
    EXPECT_FALSE(start(100)) << "a store's upgrade costs 80 while the sale runs";
    EXPECT_TRUE(start(80));
    // The two refused starts cost nothing; only the 80 was taken.
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 150 - 80);
}

// Uses the enclosureObject target, whose templates come from a different list than the buildings.
// The sale's percent is again the share to pay: 60 percent of 50 is 30. lair_up_1 needs only level
// 1, so price is the one thing that can refuse it here.
TEST_F(UpkeepHandlersTest, ALairUpgradeSaleLowersTheUpgradesOfEnclosureObjects) {
    rpc.WithState([](ServerState& s) {
        s.documents["user_events"] =
            json::array({{{"_id", "event_lairs"},
                          {"type", "DiscountEvent"},
                          {"start_date", 0},
                          {"end_date", 4102444800},
                          {"discounts", {{{"type", "EnclosureObjectUpgradeDiscount"}, {"percent", 60}}}}}});
    });
    const auto start = [&](int paid) {
        const json result = session.Run({{"command_name", "startUpgrade"},
                                         {"instance_id", "lair1"},
                                         {"upgrade_target_type", "enclosureObject"},
                                         {"upgrade_id", "lair_up_1"},
                                         {"price_payed", paid}});
        return result["success"] == true && result["data"].value("Result", 0) == 0;
    };
    EXPECT_FALSE(start(50)) << "the full price is refused while the sale runs";
    EXPECT_TRUE(start(30));
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 150 - 30);
}

} // namespace
} // namespace mirelon::localserver
