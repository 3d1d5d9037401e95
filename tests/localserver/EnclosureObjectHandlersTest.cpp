/*
 * Sends enclosure object commands through a logged-in session and compares the replies with the
 * state the server holds afterwards. The fixture seeds prototypes, constants, a park and an
 * account and then logs in; googletest builds a new fixture for each test, so charges and balances
 * don't carry over. The commands form a cycle: a refill costs currency and gives charges, a use
 * turns a charge into XP stored on the object, and collecting moves that XP to the player.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// A pen of three animals of a species whose needs are past due, with a water hole, a trough and
// a toy; the toy is the species' toy.
class EnclosureObjectHandlersTest : public ::testing::Test {
protected:
    // RegisterGameHandlers gets no clock here, so the seeded times have to lie far in the past, or
    // be taken from the system clock, to count as due or running.
    EnclosureObjectHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The spellings differ between entries: the care need is need_type 0, the play need
            // uses "needtype" with lower-case "duration" and "xp", and object types are a name or
            // a number. The expected amounts hold only if lookups accept these forms; the water
            // hole's 27, for instance, rests on the Xp 3 of need 0.
            s.documents["game_prototypes"] = json::parse(R"({
                "animals":[{"_id":"animal_trex","buffed_parks":["jungle"],"needs_info":[
                    {"need_type":"Food","Duration":3600,"Xp":5,"base_price":120},
                    {"need_type":0,"Duration":7200,"Xp":3},
                    {"needtype":"Play","duration":1800,"xp":2,"toy_id":"object_toy"}]}],
                "enclosures":[{"_id":"pen"}],
                "enclosure_objects":[
                    {"_id":"object_water","Type":"Drinking","bonus_xp_factor":10,"charge_price":{"price":15,"Currency":"Default"}},
                    {"_id":"object_trough","Type":1,"bonus_xp_factor":0},
                    {"_id":"object_toy","Type":"toy","bonus_xp_factor":0,"charge_price":{"price":4,"Currency":"Premium"}}]})");
            s.documents["constants"] = json::parse(R"({"enclosure_object_charge_gain":3,
                "park_xp_bonus_percentage":20, "feeding_trough_charge_gain_normal":3,
                "feeding_trough_xp_factor_normal":2, "feeding_trough_charge_gain_premium":5,
                "feeding_trough_xp_factor_premium":3})");
            // The need times come as a string, an integer and a $numberLong, and the trough's
            // prototype id as an $oid object. The park's type "main" is not in the species'
            // buffed_parks, and the 20 of park_xp_bonus_percentage has no part in the expected XP.
            s.documents["complete_park"] = json::parse(R"({"type":"main",
                "Enclosures":[{"_id":"e1","enclosure_id":"pen","cell_x":0,"cell_y":0,
                    "care_time":"100","food_time":100,"play_time":{"$numberLong":"100000"}}],
                "Animals":[{"_id":"a1","animal_id":"animal_trex","enclosure_instance_id":"e1"},
                           {"_id":"a2","animal_id":"animal_trex","enclosure_instance_id":"e1"},
                           {"_id":"a3","animal_id":"animal_trex","enclosure_instance_id":"e1"}],
                "enclosure_objects":[
                    {"_id":"water","enclosure_object_id":"object_water","enclosure_instance_id":"e1",
                     "Charges":2,"Xp":0,"xp_factor":3},
                    {"_id":"trough","enclosure_object_id":{"$oid":"object_trough"},"enclosure_instance_id":"e1",
                     "Charges":0,"Xp":10,"xp_factor":1},
                    {"_id":"toy","enclosure_object_id":"object_toy","enclosure_instance_id":"e1",
                     "Charges":0,"Xp":0,"xp_factor":1}]})");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 3},
                  {"current_xp", 100},
                  {"balance", {{"balance_default", 150}, {"balance_premium", 12}}}}}};
        });
        // EXPECT, because ASSERT returns from the enclosing function and does not compile in a
        // constructor. After a failed login the test body still runs.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Run(json entry) { return session.Run(entry); }
    // Copies the record out, so the result stays a snapshot when later commands change the park.
    // The pointers are dereferenced unchecked: the id has to be one of the seeded objects.
    json Object(const char* id) {
        json found;
        rpc.WithState(
            [&](ServerState& s) { found = *ParkStore::ForAccount("acc-1", s)->FindObject(id).record; });
        return found;
    }
    json Player() {
        json found;
        rpc.WithState([&](ServerState& s) { found = s.documents["accounts"]["acc-1"]["record"]; });
        return found;
    }

    // Declared before the session, which is constructed from it and has to be destroyed first.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

// Water hole: b = 3 care XP x 3 animals x factor 3 = 27, plus floor(10 % of 27) = 2.
TEST_F(EnclosureObjectHandlersTest, AUseIsAcceptedOnlyWithTheXpItEarnedWhileTheNeedIsDue) {
    // One XP above the 29 due. The claim is refused as a whole, not cut down to what was earned.
    const json inflated =
        Run({{"command_name", "enclosureObjectUsed"}, {"instance_id", "water"}, {"granted_xp", 30}});
    EXPECT_EQ(inflated["success"], false) << inflated.dump();
    EXPECT_EQ(Object("water")["Charges"], 2) << "a refused use changes nothing";

    const json used =
        Run({{"command_name", "enclosureObjectUsed"}, {"instance_id", "water"}, {"granted_xp", 29}});
    EXPECT_EQ(used["success"], true) << used.dump();
    EXPECT_EQ(Object("water")["Charges"], 1);
    EXPECT_EQ(Object("water")["Xp"], 29);

    // One charge is left at this point, so the refusal comes from the need that the first use
    // satisfied, not from an empty object.
    const json again =
        Run({{"command_name", "enclosureObjectUsed"}, {"instance_id", "water"}, {"granted_xp", 29}});
    EXPECT_EQ(again["success"], false) << "the need is no longer due";

    // The claim itself would fit: 2 play XP x 3 animals x factor 1 = 6, with a bonus factor of 0.
    // That leaves the toy's 0 charges as the reason to refuse.
    const json empty =
        Run({{"command_name", "enclosureObjectUsed"}, {"instance_id", "toy"}, {"granted_xp", 6}});
    EXPECT_EQ(empty["success"], false) << "a toy without charges";
}

// The claim of 11 comes first: it must leave the stored 10 in place for the second one to collect.
// The player then goes from 100 to 110.
TEST_F(EnclosureObjectHandlersTest, CollectingPaysExactlyTheStoredXp) {
    EXPECT_EQ(Run({{"command_name", "collectEnclosureObjectXp"},
                   {"instance_id", "trough"},
                   {"client_xp", 11}})["success"],
              false);
    EXPECT_EQ(Run({{"command_name", "collectEnclosureObjectXp"},
                   {"instance_id", "trough"},
                   {"client_xp", 10}})["success"],
              true);
    EXPECT_EQ(Object("trough")["Xp"], 0);
    EXPECT_EQ(Player()["current_xp"], 110);
}

// The trough's 10 stored XP with a 20 % premium bonus of its ground make 12; a 150 % food event
// adds 5 that the server grants itself, outside "client_xp".
TEST_F(EnclosureObjectHandlersTest, CollectingOwesThePremiumBonusAndGrantsTheEventBonus) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    rpc.WithState([&](ServerState& s) {
        // Index 1 is the trough. Its ground has to match the "grass" of the premium bonus below
        // for the 20 % to apply.
        s.documents["game_prototypes"]["enclosure_objects"][1]["allowed_enclosure_type"] = "grass";
        s.documents["premium_account_templates"] = json::parse(R"({"bonus_templates":[{"definitions":[
            {"level":0,"bonus":{"type":"PremiumAccountXpBonus","source":0,"xp_percent":20,"enclosure_type":"grass"}}]}]})");
        s.documents["accounts"]["acc-1"]["record"]["premium_account"] = {{"current_tier", "gold"},
                                                                         {"current_level", 1}};
        s.documents["accounts"]["acc-1"]["record"]["unlocked_objects"] = {"premiumaccount"};
        // The two percentages count differently: the premium account's 20 is added on top (10 x 20
        // % = 2), while the event's 150 is the total, so its extra is 50 % of the stored 10 = 5.
        // Taken from 12 it would be 6.
        s.documents["user_events"] = json::array({{{"type", "XpEvent"},
                                                   {"start_date", now - 60},
                                                   {"end_date", now + 3600},
                                                   {"xp_bonuses",
                                                    {{{"type", "AnimalNeedXpBonus"},
                                                      {"xp_percent", 150},
                                                      {"need", "Food"},
                                                      {"enclosure_type", "null"}}}}}});
    });
    // 10 leaves out the premium bonus and 17 includes the event's 5. Both have to fail without
    // emptying the trough, or the claim of 12 would find nothing.
    for (const int claimed : {10, 17}) {
        EXPECT_EQ(Run({{"command_name", "collectEnclosureObjectXp"},
                       {"instance_id", "trough"},
                       {"client_xp", claimed}})["success"],
                  false)
            << claimed;
    }
    EXPECT_EQ(Run({{"command_name", "collectEnclosureObjectXp"},
                   {"instance_id", "trough"},
                   {"client_xp", 12}})["success"],
              true);
    EXPECT_EQ(Object("trough")["Xp"], 0);
    EXPECT_EQ(Player()["current_xp"], 100 + 12 + 5);
}

TEST_F(EnclosureObjectHandlersTest, RefillsCostTheirPricesAndGiveTheirCharges) {
    struct Case {
        const char* name;
        json entry;
        bool paid;
    };
    // The cases run in order against one state, so their costs add up. The third sends
    // chargeEnclosureObject to an object whose prototype has no charge_price. In the last, 120 is
    // the species' food base_price, and 120 / 250 rounds up to 1, which makes the price 5.
    const Case cases[] = {
        {"toy below its price",
         {{"command_name", "chargeEnclosureObject"}, {"instance_id", "toy"}, {"price_payed", 3}},
         false},
        {"toy at its price",
         {{"command_name", "chargeEnclosureObject"}, {"instance_id", "toy"}, {"price_payed", 4}},
         true},
        {"a trough is not refilled for a price",
         {{"command_name", "chargeEnclosureObject"}, {"instance_id", "trough"}, {"price_payed", 0}},
         false},
        {"trough, premium at 5 x ceil(120 / 250)",
         {{"command_name", "chargeFeedingTrough"},
          {"instance_id", "trough"},
          {"price_payed", 5},
          {"food_type", "premium"}},
         true},
    };
    for (const Case& c : cases) {
        const json result = Run(c.entry);
        ASSERT_EQ(result["success"], true) << c.name;
        // A refused payment still answers with success true; the outcome is in "Result", where 0
        // means paid. The default of 1 makes a reply without "Result" count as unpaid.
        EXPECT_EQ(result["data"].value("Result", 1) == 0, c.paid) << c.name << ": " << result.dump();
    }
    // 3 is one enclosure_object_charge_gain: the refill refused at price 3 added nothing. The
    // trough's 5 charges and factor 3 are likewise the premium values of the constants.
    EXPECT_EQ(Object("toy")["Charges"], 3);
    EXPECT_EQ(Player()["balance"]["balance_premium"], 3) << "12 - 4 - 5";
    EXPECT_EQ(Object("trough")["Charges"], 5);
    EXPECT_EQ(Object("trough")["xp_factor"], 3);
    EXPECT_EQ(Object("trough")["charged_animal_id"], "animal_trex");
}

} // namespace
} // namespace mirelon::localserver
