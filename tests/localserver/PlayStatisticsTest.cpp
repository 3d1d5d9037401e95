/*
 * Checks how play is counted and how rewards are booked on a player's record. The first tests call
 * the statistic and reward functions directly on small JSON records. The later ones load a fixture
 * player and send commands through a session with a fixed clock: watering and sweeping raise
 * statistics, and redeeming a task compares those with its conditions before it pays. Payments in
 * premium are followed the same way, by reading the record before and after the command.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/MoneyHandlers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/RewardActions.h"
#include "localserver/handlers/TaskHandlers.h"
#include "localserver/handlers/UpkeepHandlers.h"
#include "localserver/handlers/UserHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// An animal_id in the condition narrows the count to that animal: animals_bred becomes
// animal_stego_bred. For freed animals the age picks the ending: no age gives adult, 1 gives baby
// and "Both" leaves the ending off. A concern type may be a name or a number, where 1 reads as
// care. Conditions without a counter give nullopt.
TEST(PlayerStatisticsTest, AConditionReadsTheKeyTheClientCounts) {
    struct Case {
        json condition;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {{{"type", "PlantsWateredCondition"}}, "plants_watered"},
        {{{"type", "WasteCollectedCondition"}}, "waste_collected"},
        {{{"type", "CollectXpPinsCondition"}}, "xp_pins_collected"},
        {{{"type", "AnimalsBredCondition"}}, "animals_bred"},
        {{{"type", "AnimalsBredCondition"}, {"animal_id", "animal_stego"}}, "animal_stego_bred"},
        {{{"type", "PetAnimalCondition"}}, "total_pet"},
        {{{"type", "PetAnimalCondition"}, {"animal_id", "animal_trex"}}, "animal_trex_pet"},
        {{{"type", "AnimalsFreedCondition"}, {"animal_id", "animal_trex"}}, "animal_trex_freed_adult"},
        {{{"type", "AnimalsFreedCondition"}, {"animal_id", "animal_trex"}, {"animal_age_type", 1}},
         "animal_trex_freed_baby"},
        {{{"type", "AnimalsFreedCondition"}, {"animal_id", "animal_trex"}, {"animal_age_type", "Both"}},
         "animal_trex_freed"},
        {{{"type", "BoosterOpenedCondition"}, {"booster_type", "booster_ingame"}},
         "booster_opened_booster_ingame"},
        {{{"type", "UpgradeBuildingTypeFinishedCondition"}, {"building_type", "store"}},
         "store_type_upgraded"},
        {{{"type", "EnclosureConcernCondition"}, {"concern_type", "Play"}}, "animal_need_play_complete"},
        {{{"type", "EnclosureConcernCondition"}, {"concern_type", 1}}, "animal_need_care_complete"},
        {{{"type", "BuildAnythingCondition"}}, std::nullopt},
        {{{"type", "ProductCompletedCondition"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConditionStatistic(c.condition), c.key) << c.condition.dump();
    }
}

TEST(PlayerStatisticsTest, RaisingKeepsAWholeTotalWhole) {
    json record = {{"statistics", {{"waste_collected", 2}}}};
    // Covers three starts: an existing total, 2 + 3 = 5, a missing key raised by the default step
    // of 1, and a missing key raised by a fraction.
    RaiseStatistic(record, "waste_collected", 3);
    RaiseStatistic(record, "plants_watered");
    RaiseStatistic(record, "cashback", 0.5);
    // The type needs its own check, because nlohmann compares 5 and 5.0 as equal and the next line
    // would pass for either.
    EXPECT_TRUE(record["statistics"]["waste_collected"].is_number_integer());
    EXPECT_EQ(record["statistics"]["waste_collected"], 5);
    EXPECT_EQ(record["statistics"]["plants_watered"], 1);
    EXPECT_DOUBLE_EQ(StatisticValue(record, "cashback"), 0.5);
    // A record without any statistics reads as 0, so callers need not create the object first.
    EXPECT_DOUBLE_EQ(StatisticValue(json::object(), "cashback"), 0.0);
}

// Each reward the client executes on an answer lands on the record the next start reads.
TEST(RewardActionsTest, EachRewardIsBookedWhereTheNextStartReadsIt) {
    // There is no balance_premium here on purpose of the cases below: a grant of 5 has to create
    // it and start from 0.
    const json before = json::parse(R"({
        "current_xp": 10, "zoo_level": 2, "balance": {"balance_default": 100},
        "premium_account": {"current_xp": 150},
        "warehouse": [{"_id": "5f00000000000000000000c1", "product_id": "hay", "count": 10, "xp_count": 0}],
        "boosters": [], "unlocked_objects": ["shop", "photomode"]})");
    struct Case {
        const char* what;
        json action;
        json param;
        // A JSON pointer into the record after the reward: "/warehouse/1" is the second stack, and
        // the empty pointer is the whole record, which lets a case demand that nothing changed.
        const char* pointer;
        json expected;
    };
    // The stack id in the param decides where a product lands. If it names a stack of that
    // product, the count grows, 10 + 4 = 14. If it is unknown, a stack is opened under it, with
    // xp_count equal to the amount. If it names a stack of another product, that stack stays at
    // 10, and with null the product still arrives in a second stack.
    const Case cases[] = {
        {"coins",
         {{"type", "GrantBalanceAction"}, {"amount", 50}, {"currency", "default"}},
         nullptr,
         "/balance/balance_default",
         150},
        {"premium by number",
         {{"type", "GrantBalanceAction"}, {"amount", 5}, {"currency", 1}},
         nullptr,
         "/balance/balance_premium",
         5},
        {"premium under member-name keys, as level templates write them",
         {{"type", "GrantBalanceAction"}, {"Currency", "Premium"}, {"Amount", 3}},
         nullptr,
         "/balance/balance_premium",
         3},
        {"XP", {{"type", "GrantXpAction"}, {"amount", 25}}, nullptr, "/current_xp", 35},
        {"premium account XP",
         {{"type", "GrantPmaXpAction"}, {"amount", 10}},
         nullptr,
         "/premium_account/current_xp",
         160},
        {"park level", {{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", 3}}, nullptr, "/zoo_level", 3},
        {"a product into the client's stack of it",
         {{"type", "AddProductAction"}, {"product_id", "hay"}, {"amount", 4}},
         {{"user_product_id", "5f00000000000000000000c1"}},
         "/warehouse/0/count",
         14},
        {"a product into a fresh stack the client named",
         {{"type", "AddProductAction"}, {"product_id", "deco_flower_red"}, {"amount", 2}},
         {{"user_product_id", "5f00000000000000000000c2"}},
         "/warehouse/1",
         {{"_id", "5f00000000000000000000c2"},
          {"product_id", "deco_flower_red"},
          {"count", 2},
          {"xp_count", 2},
          {"buy_count", 0}}},
        {"a product whose named stack holds another product leaves that stack alone",
         {{"type", "AddProductAction"}, {"product_id", "deco_flower_red"}, {"amount", 1}},
         {{"user_product_id", "5f00000000000000000000c1"}},
         "/warehouse/0/count",
         10},
        {"a product named by no stack id goes to a stack of the server's",
         {{"type", "AddProductAction"}, {"product_id", "deco_flower_red"}, {"amount", 1}},
         {{"user_product_id", nullptr}},
         "/warehouse/1/count",
         1},
        {"boosters under the client's ids",
         {{"type", "AddBoosterAction"}, {"booster_id", "booster_ingame"}, {"amount", 1}},
         {{"booster_ids", {"5f00000000000000000000d1"}}},
         "/boosters/0",
         {{"_id", "5f00000000000000000000d1"},
          {"template_id", "booster_ingame"},
          {"level", 0},
          {"opened", false}}},
        {"a feature",
         {{"type", "UnlockFeatureAction"}, {"feature", "guild"}},
         nullptr,
         "/unlocked_objects/2",
         "guild"},
        {"a feature locked again",
         {{"type", "LockFeatureAction"}, {"feature", "shop"}},
         nullptr,
         "/unlocked_objects",
         {"photomode"}},
        {"the client's own effect changes nothing",
         {{"type", "PlayDialogueAction"}, {"dialogue_id", "x"}},
         nullptr,
         "",
         before},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so the rewards do not add up across the table.
        json record = before;
        // Actions and params are parallel arrays: the param at an index belongs to the action at
        // the same index.
        ApplyRewardActions(json::array({c.action}), json::array({c.param}), record);
        // at() throws when the pointer leads nowhere, so a reward that was booked in another place
        // fails the test instead of reading as null.
        EXPECT_EQ(record.at(json::json_pointer(c.pointer)), c.expected) << c.what;
    }
    // A player at the top level gains no XP, as the client grants none.
    json top = before;
    top["MaxLevelReached"] = true;
    // The params may be null as a whole when no action needs one.
    ApplyRewardActions(json::parse(R"([{"type": "GrantXpAction", "amount": 25}])"), nullptr, top);
    EXPECT_EQ(top["current_xp"], 10);
}

// The fixture player's daily task needs one watered plant; it is finished by play alone.
class PlayedTaskTest : public ::testing::Test {
protected:
    // Upkeep and money handlers share this time and it never advances, so a plant watered once
    // stays watered for the rest of the test.
    static constexpr std::int64_t Now = 1800000000;
    static constexpr const char* DailyTask = "5f1a2b3c4d5e6f7a8b9c0e21";
    static constexpr const char* Plant = "000000005f000000000000b9";

    // All handlers are registered and the account is stored before the login, which then works on
    // the prepared record.
    PlayedTaskTest() : rpc(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)) {
        RegisterUserHandlers(rpc);
        RegisterCommandHandlers(rpc);
        RegisterTaskHandlers(rpc);
        RegisterUpkeepHandlers(rpc, [] { return Now; });
        RegisterMoneyHandlers(rpc, [] { return Now; });
        rpc.WithState([](ServerState& s) {
            // This is a copy of the fixture player; changes to it count only once it is stored
            // under acc-1 below.
            json record = s.documents["player"];
            // Emptied so that every count starts at 0, whatever the fixture player has done
            // before.
            record["statistics"] = json::object();
            // The daily task as the park data hands it over, with a bin to empty besides the plant.
            record["pending_daily_tasks"][0]["Conditions"].push_back(
                {{"type", "WasteCollectedCondition"}, {"target", 1}});
            // The extra condition has to be added before this call, while the task is still in the
            // pending list.
            TakeDailyTasks(record);
            s.documents["accounts"]["acc-1"] = {{"record", record}};
            // Leaves enough waste lying about for the collectWaste command of the test.
            s.documents["complete_park"]["pending_waste"] = 100;
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Returns a copy, so a record read before a command keeps the old values for comparison.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }
    // Sends the same entry every time; whether it succeeds depends only on what was played before.
    json Redeem() {
        return session.Run({{"command_name", "redeemTask"},
                            {"task_instance_id", DailyTask},
                            {"template_id", "daily_plants"},
                            {"action_params", json::array({json::object()})},
                            {"condition_params", json::array()}});
    }

    // Declared before session, which is constructed from it.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(PlayedTaskTest, WateringAndSweepingFinishTheDailyTask) {
    ASSERT_TRUE(session.Run(
        {{"command_name", "acceptTask"}, {"task_instance_id", DailyTask}, {"template_id", ""}})["success"]);
    // Redeeming too early has to name the unmet count and must leave the task in place, since the
    // same entry succeeds further down.
    const json early = Redeem();
    EXPECT_FALSE(early["success"]);
    EXPECT_NE(early.dump().find("plants_watered is 0"), std::string::npos) << early.dump();

    const json watered =
        session.Run({{"command_name", "waterPlant"}, {"instance_id", Plant}, {"client_xp", 1}});
    ASSERT_TRUE(watered["success"]) << watered.dump();
    const json swept =
        session.Run({{"command_name", "collectWaste"}, {"collected_waste", 1}, {"client_xp", 1}});
    ASSERT_TRUE(swept["success"]) << swept.dump();
    // Read after both chores, so XP they may have brought is not mistaken for the reward; the
    // difference of 10 checked below belongs to the task alone.
    const double xp = Record()["current_xp"].get<double>();

    const json redeemed = Redeem();
    ASSERT_TRUE(redeemed["success"]) << redeemed.dump();
    const json record = Record();
    EXPECT_EQ(record["statistics"]["plants_watered"], 1);
    EXPECT_EQ(record["statistics"]["waste_collected"], 1);
    EXPECT_DOUBLE_EQ(record["current_xp"].get<double>(), xp + 10);
    EXPECT_FALSE(Redeem()["success"]) << "a redeemed task is gone";
    // A refused watering (the plant drinks again only after its duration) counts nothing.
    EXPECT_FALSE(
        session.Run({{"command_name", "waterPlant"}, {"instance_id", Plant}, {"client_xp", 1}})["success"]);
    EXPECT_EQ(Record()["statistics"]["plants_watered"], 1);
}

// Premium paid counts as "cashback_premium_count" by the amount paid; a refused payment counts
// nothing.
TEST_F(PlayedTaskTest, PremiumPaidCountsByTheAmountPaid) {
    // The default is an int64 so that value() returns that type even if the player has no premium
    // entry.
    const std::int64_t held = Record()["balance"].value("balance_premium", std::int64_t{0});
    // The first case spends 5, so with less the test would fail for want of money and not for a
    // wrong count; ASSERT stops it here.
    ASSERT_GE(held, 5) << "the fixture player needs premium to spend";
    struct Case {
        const char* what;
        std::int64_t amount;
        std::int64_t paid;
        double counted;
    };
    // held was read before the first exchange. After 5 are paid, held is 5 more than the player
    // has left, so the second case is refused. The third offers 2 for an amount of 1 and fails on
    // the mismatch.
    const Case cases[] = {
        {"an exchange", 5, 5, 5},
        {"more than the player holds", held, held, 0},
        {"a price that does not match", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the growth per case, because the total carries over from one case to the next.
        const double before = StatisticValue(Record(), "cashback_premium_count");
        // The answer is not looked at: the counter alone shows whether the payment went through.
        session.Run(
            {{"command_name", "exchangeDiamonds"}, {"diamond_amount", c.amount}, {"price_payed", c.paid}});
        EXPECT_DOUBLE_EQ(StatisticValue(Record(), "cashback_premium_count") - before, c.counted);
    }
}

} // namespace
} // namespace mirelon::localserver
