/*
 * Checks what the server books when a story trigger is executed or a dialogue finished: balances,
 * unlocks, warehouse stacks, parks, tasks, animals and guild data. The fixture logs a session in
 * to one account prepared by hand. Tests send commands through that session and then read the
 * stored record, park or guild inside WithState(), so they judge the state and not only the reply.
 * The larger tests first add their own documents and push a trigger into the account's active
 * list, since one that is not active is refused.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Its two balance grants name the currency in different ways, as 0 and as "premium"; they go to
// balance_default and balance_premium.
const json kOnce = {{"_id", "t_once"},
                    {"conditions", json::array()},
                    {"actions",
                     {{{"type", "GrantBalanceAction"}, {"amount", 50}, {"currency", 0}},
                      {{"type", "GrantBalanceAction"}, {"amount", 2}, {"currency", "premium"}},
                      {{"type", "UnlockFeatureAction"}, {"feature", "shop"}},
                      {{"type", "PlayDialogueAction"}, {"dialogue_id", "d1"}}}},
                    {"repeating", false}};
// Spells its flag "Repeating" with a capital and has no "conditions", so both spellings and the
// missing key are covered.
const json kAgain = {{"_id", "t_again"},
                     {"actions", {{{"type", "GrantBalanceAction"}, {"amount", 5}, {"currency", 0}}}},
                     {"Repeating", true}};

// Each test gets a new dispatcher with its state in memory, so bookings do not carry over from one
// test to the next.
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
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // The caller states the repeating flag as well, because the server compares it with the
    // trigger's own and refuses a mismatch. No action parameters are sent.
    json Executed(const char* id, bool repeating) {
        return session.Run({{"command_name", "setTriggerExecuted"},
                            {"trigger_id", id},
                            {"action_params", json::array()},
                            {"condition_params", json::array()},
                            {"repeating", repeating}});
    }
    // Returns a copy made inside WithState(), so a test can hold it and compare it with the record
    // after later commands.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    // Declared before the session, which is built from it; members are initialized in this order.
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
    // The baseline for both refusals below: an unknown trigger and a wrong repeating flag must not
    // book anything, not even part of the rewards.
    const json before = Record();
    EXPECT_EQ(Executed("t_none", false)["success"], false) << "not active";
    EXPECT_EQ(Executed("t_once", true)["success"], false) << "repeating as the trigger does not";
    EXPECT_EQ(Record(), before);

    EXPECT_EQ(Executed("t_once", false)["success"], true);
    json record = Record();
    EXPECT_EQ(record["balance"]["balance_default"], 150);
    EXPECT_EQ(record["balance"]["balance_premium"], 3);
    EXPECT_EQ(record["unlocked_objects"], (json{"shop"}));
    // The braces make a JSON array. The parentheses around it are needed because the preprocessor
    // would otherwise split the macro's arguments at the comma.
    EXPECT_EQ(record["executed_triggers"], (json{"t_old", "t_once"}));
    // The executed trigger has left the active list and only t_again remains, which is why the
    // repeated call on the next line is refused.
    EXPECT_EQ(record["active_triggers"].size(), 1u);
    EXPECT_EQ(Executed("t_once", false)["success"], false) << "once only";

    EXPECT_EQ(Executed("t_again", true)["success"], true);
    EXPECT_EQ(Executed("t_again", true)["success"], true);
    record = Record();
    // Two runs of 5 each on top of 150.
    EXPECT_EQ(record["balance"]["balance_default"], 160);
    EXPECT_EQ(record["executed_triggers"], (json{"t_old", "t_once"})) << "a repeating trigger stays active";

    EXPECT_EQ(session.Run({{"command_name", "removeTrigger"}, {"trigger_id", "t_again"}})["success"], true);
    EXPECT_TRUE(Record()["active_triggers"].empty());
    // Removing is not repeatable: once the trigger has left the list, the same command fails.
    EXPECT_EQ(session.Run({{"command_name", "removeTrigger"}, {"trigger_id", "t_again"}})["success"], false);
}

TEST_F(StoryHandlersTest, AFinishedDialogueIsRecordedOnceAndOnlyWhenKnown) {
    // d9 is not among the dialogues, so the command fails and the list is not even created.
    EXPECT_EQ(session.Run({{"command_name", "dialogueFinished"}, {"dialogue_id", "d9"}})["success"], false);
    EXPECT_FALSE(Record().contains("dialogues_finished"));
    EXPECT_EQ(session.Run({{"command_name", "dialogueFinished"}, {"dialogue_id", "d1"}})["success"], true);
    // Finishing the same dialogue again still succeeds, unlike a trigger that has already run, but
    // adds no second entry.
    EXPECT_EQ(session.Run({{"command_name", "dialogueFinished"}, {"dialogue_id", "d1"}})["success"], true);
    EXPECT_EQ(Record()["dialogues_finished"], (json{"d1"}))
        << "the list is made when absent, the id kept once";
}

// The park, task and item effects a trigger's actions leave are booked where the next start reads
// them, under the ids the client reported for them.
TEST_F(StoryHandlersTest, TheServerBooksTheParkTaskAnimalQuestAndGuildEffectsOfATrigger) {
    // One trigger carries thirteen actions, so a single command shows that each is booked and none
    // stops those after it. The key "collection_id " ends in a space, and the trigger is meant to
    // be read with it; do not trim it.
    const json effects = {
        {"_id", "t_effects"},
        {"actions",
         {{{"type", "AddAnimalBabyAction"},
           {"animal_id", "product_animal_raptor"},
           {"amount", 1},
           {"level", 2}},
          {{"type", "AddFrozenAnimalAction"},
           {"product_id", "product_animal_trex"},
           {"amount", 1},
           {"is_baby", true}},
          {{"type", "AddRandomProductOfCategoryAction"},
           {"product_id", "product_deco_tree_palm"},
           {"amount", 2}},
          {{"type", "UnlockParkAction"}, {"template_id", "park_island"}, {"grant_park", true}},
          {{"type", "UnlockProductCollectionAction"}, {"collection_id ", "collection_swamp"}},
          {{"type", "TutorialFinishedAction"}},
          {{"type", "CreateTaskAction"}, {"task_template_id", "tt_1"}},
          {{"type", "UnlockParkExtensionAction"}, {"extension_id", "ext_south"}},
          {{"type", "ActivateNeedAction"}, {"animal_need_type", "food"}},
          {{"type", "ChangeToBabyAction"}, {"animal_id", "animal_stego"}},
          {{"type", "EndPmaQuestAction"}},
          {{"type", "IncreaseMaxMembersAction"}, {"amount", 2}},
          {{"type", "UnlockStickersAction"}, {"pack_id", "dino_pack"}}}},
        {"repeating", false}};
    rpc.WithState([&](ServerState& s) {
        s.documents["task_templates"] = json::parse(
            R"([{"_id":"tt_1","task_type":"task","provider":"ranger","conditions":[{"type":"CollectXpPinsCondition","target":5}]}])");
        // The stego takes 600 to grow up, which together with the cooldown of 3600 below gives the
        // time difference checked at the end.
        s.documents["game_prototypes"] = {{"animals", {{{"_id", "animal_stego"}, {"grow_duration", 600}}}}};
        // Every value that a trigger action should change starts out different from its result:
        // both needs lie far ahead, the animal grew up long ago with its reward granted, and
        // ext_south is available but not unlocked.
        s.documents["complete_park"] = {
            {"Enclosures", {{{"_id", "e1"}, {"food_time", 4102444800}, {"play_time", 4102444800}}}},
            {"Animals",
             {{{"_id", "a1"},
               {"animal_id", "animal_stego"},
               {"enclosure_instance_id", "e1"},
               {"adult_reward_granted", true},
               {"adult_time", 1}}}},
            {"unlocked_extensions", {"ext_north"}},
            {"available_extensions", {"ext_south"}}};
        s.documents["constants"] = {{"premium_account_task_cooldown", 3600}};
        s.documents["guilds"] = {{"g1",
                                  {{"_id", "g1"},
                                   {"max_members", 20},
                                   {"unlocked_stickers", {"start_pack"}},
                                   {"guild_members", {{{"user_id", "u1"}, {"Role", "Member"}}}}}}};
        json& record = s.documents["accounts"]["acc-1"]["record"];
        // Matches the user_id in the guild's member list, which is how the guild effects find the
        // guild of this account.
        record["_id"] = "u1";
        record["premium_account"] = {{"next_quest_time", nullptr}};
        record["active_triggers"].push_back(effects);
        record["available_parks"] = {"park_main"};
        record["unlocked_parks"] = {"park_main"};
    });
    const std::string babyStack = "0000000000000000000000b1";
    const std::string taskId = "0000000000000000000000c1";
    // The parameters go by position, entry n for action n: 0 names the baby's stack, 6 the new
    // task and 9 the animal to change. Empty objects hold the places between. The last three
    // actions have no entry, so a list shorter than the actions has to be accepted.
    const json params = {{{"user_product_id", babyStack}},
                         json::object(),
                         json::object(),
                         json::object(),
                         json::object(),
                         json::object(),
                         {{"instance_id", taskId}},
                         json::object(),
                         json::object(),
                         {{"animal_mongo", "a1"}}};
    ASSERT_EQ(session.Run({{"command_name", "setTriggerExecuted"},
                           {"trigger_id", "t_effects"},
                           {"action_params", params},
                           {"condition_params", json::array()},
                           {"repeating", false}})["success"],
              true);

    json record;
    json park;
    json guild;
    // Everything is copied out in one go, so the checks below all look at the same state.
    rpc.WithState([&](ServerState& s) {
        auto store = ParkStore::ForAccount("acc-1", s);
        record = store->Record();
        park = store->Park();
        guild = s.documents["guilds"]["g1"];
    });
    const json& warehouse = record["warehouse"];
    // One stack for each of the first three actions, in their order. An amount of 2 gives one
    // stack with count 2, not two stacks.
    ASSERT_EQ(warehouse.size(), 3u);
    EXPECT_EQ(warehouse[0]["_id"], babyStack);
    EXPECT_EQ(warehouse[0]["info"],
              (json{{"type", "AnimalUserProductInfo"}, {"is_baby", true}, {"level", 2}}));
    EXPECT_EQ(warehouse[1]["product_id"], "product_animal_trex");
    EXPECT_EQ(warehouse[1]["info"]["eisprinz"], true);
    EXPECT_EQ(warehouse[1]["info"]["is_baby"], true);
    EXPECT_EQ(warehouse[2]["product_id"], "product_deco_tree_palm");
    EXPECT_EQ(warehouse[2]["count"], 2);
    EXPECT_EQ(record["available_parks"], (json{"park_main", "park_island"}));
    EXPECT_EQ(record["unlocked_parks"], (json{"park_main", "park_island"}));
    EXPECT_EQ(record["available_collections"], (json{"collection_swamp"}));
    EXPECT_EQ(record["tutorial_finished"], true);
    ASSERT_EQ(record["Tasks"].size(), 1u);
    EXPECT_EQ(record["Tasks"][0]["_id"], taskId);
    EXPECT_EQ(record["Tasks"][0]["State"], "active") << "offered, not started";
    // The extension moves from one list to the other, so it cannot be offered again once unlocked.
    EXPECT_EQ(park["unlocked_extensions"], (json{"ext_north", "ext_south"}));
    EXPECT_TRUE(park["available_extensions"].empty());
    const json& enclosure = park["Enclosures"][0];
    EXPECT_LT(enclosure["food_time"].get<std::int64_t>(), 4102444800) << "the food need falls due now";
    EXPECT_EQ(enclosure["play_time"], 4102444800) << "another need keeps its time";
    const json& animal = park["Animals"][0];
    EXPECT_EQ(animal["adult_reward_granted"], false);
    // The animal's time started at 1; a result above 600 shows that the growing time was added to
    // the current time and not to the old value.
    EXPECT_GT(animal["adult_time"].get<std::int64_t>(), 600) << "grows up again from now";
    // The cooldown ends at now + 3600 and the animal grows up at now + 600, which leaves 3000. The
    // exact match also needs both to use the same now.
    EXPECT_EQ(record["premium_account"]["next_quest_time"].get<std::int64_t>() -
                  animal["adult_time"].get<std::int64_t>(),
              3000)
        << "the next quest a cooldown after now";
    // The guild starts at 20 and the action adds 2; the sticker pack joins the one already there.
    EXPECT_EQ(guild["max_members"], 22);
    EXPECT_EQ(guild["unlocked_stickers"], (json{"start_pack", "dino_pack"}));

    // The accepting action's "acceptTask" then finds the offered task and starts it.
    EXPECT_EQ(session.Run({{"command_name", "acceptTask"},
                           {"task_instance_id", taskId},
                           {"template_id", "tt_1"}})["success"],
              true);
}

// A granted park unlocks the feature its template names; a started guild event runs from now in
// every member's events list, under the guild's id, and starting it again while it runs adds none.
TEST_F(StoryHandlersTest, TheServerBooksAGrantedParksFeatureAndAStartedGuildEvent) {
    // Holds the same guild event twice, so the second start meets an event that is already
    // running.
    const json trigger = {
        {"_id", "t_guild"},
        {"actions",
         {{{"type", "UnlockParkAction"}, {"template_id", "park_jurassic"}, {"grant_park", true}},
          {{"type", "StartGuildEventAction"}, {"event_id", "guild_event_raptor"}},
          {{"type", "StartGuildEventAction"}, {"event_id", "guild_event_raptor"}}}},
        {"repeating", false}};
    rpc.WithState([&](ServerState& s) {
        // The name to unlock comes from the template's "Unlock", not from its id: park_jurassic
        // gives parkjurassic.
        s.documents["game_prototypes"] = {
            {"parks", {{{"_id", "park_jurassic"}, {"type", 6}, {"Unlock", "parkjurassic"}}}}};
        s.documents["guild_event_templates"] = json::parse(
            R"([{"_id":"guild_event_raptor","type":"GuildEvent.GuildDonationEvent","bonus_percent":20,"duration_days":3}])");
        s.documents["guilds"] = {{"g1",
                                  {{"_id", "g1"},
                                   {"news", {{"last_donations_update", 5}}},
                                   {"guild_members", {{{"user_id", "u1"}, {"Role", "Member"}}}}}}};
        json& record = s.documents["accounts"]["acc-1"]["record"];
        record["_id"] = "u1";
        record["active_triggers"].push_back(trigger);
    });
    ASSERT_EQ(Executed("t_guild", false)["success"], true);

    EXPECT_EQ(Record()["unlocked_objects"], (json{"parkjurassic"}));
    const json reply = session.Run({{"command_name", "fetchUserEvents"}});
    ASSERT_EQ(reply["success"], true) << reply.dump();
    const json& events = reply["data"]["events"];
    // Two start actions, one event: the second found it running and added nothing.
    ASSERT_EQ(events.size(), 1u) << events.dump();
    const json& event = events[0];
    EXPECT_EQ(event["_id"], "guild_event_raptor");
    EXPECT_EQ(event["type"], "GuildEvent.GuildDonationEvent");
    EXPECT_EQ(event["guild_event_id"], "g1");
    // The duration is turned into an end date, so it does not appear in the event itself.
    EXPECT_FALSE(event.contains("duration_days"));
    // Three days of 86400 seconds, from the template's duration_days of 3.
    EXPECT_EQ(event["end_date"].get<std::int64_t>() - event["start_date"].get<std::int64_t>(), 3 * 86400);
    json guild;
    rpc.WithState([&](ServerState& s) { guild = s.documents["guilds"]["g1"]; });
    // The stamp began at 5 and now equals the event's start, so both come from the same moment.
    EXPECT_EQ(guild["news"]["last_donations_update"], event["start_date"])
        << "the stamp the members' guild event trackers watch moves";
}

} // namespace
} // namespace mirelon::localserver
