/*
 * Builds task conditions from JSON records and checks what they count, which parameters they send
 * back and which texts, icons and tooltips they show. A Services object offers a real message bus,
 * recorded statistics and fake texts through the service locator, and its Set changes one counter
 * and announces the change, so that a registered condition recounts. That object has to exist
 * before a condition registers, because Register takes no arguments and has nowhere else to find
 * the bus and the counters. Some tests write a counter without a message on purpose, to tell which
 * message makes a condition read it again.
 */
#include "kernel/services/MessageBus.h"
#include "server/account/StatisticsMessages.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"
#include "tasks/conditions/ConditionReader.h"
#include "ui/testing/FakeTexts.h"
#include "world/seams/PinMessages.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// The constructor body runs after the members are built, so the locator is handed pointers to
// finished objects. A test declares its conditions after this object, so they are destroyed first
// and still find the bus and the statistics alive.
struct Services {
    Services() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<content::ILocalization>(&texts);
    }
    // Changes a counter the way a running game would. The old value has to be read before the
    // store, or the message would carry the new value twice; the store has to happen before
    // Publish, so that a condition which reads the statistics again inside its handler sees the
    // new number. Going from 1 to 2.9 publishes the value 2.9 with the old value 1.
    void Set(const std::string& key, float value) {
        const float old = stats.GetStatValue(key);
        stats.SetStat(key, value);
        const kernel::MessageSender sender(this);
        bus.Publish(server::StatisticChangedMessage(sender, key, value, old));
    }
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::RecordedStatistics stats;
    ui::testing::FakeTexts texts;
};

// Uses EXPECT because a gtest ASSERT can only return from a void function. A null condition
// therefore still reaches the caller after the failure is reported with its record, and the table
// test below asserts once more before it uses the pointer.
std::unique_ptr<VOCondition> Read(const json& record) {
    auto condition = ReadCondition(record);
    EXPECT_NE(condition, nullptr) << record.dump();
    return condition;
}

// Compares the reader's list of type names, with its registered flag, against a list written out
// by hand. A new condition type has to be added to that list, and both counts of 63 have to be
// raised with it.
TEST(ConditionReader, KnowsEveryTypeAndMarksWhatIsBuilt) {
    const auto names = ConditionTypeNames();
    ASSERT_EQ(names.size(), 63u);
    // A set drops repeated names, so the size check after the loop proves that no name is listed
    // twice; the size of the vector alone would not show it.
    std::set<std::string> unique;
    std::set<std::string> registered;
    for (const auto& n : names) {
        unique.insert(std::string(n.name));
        if (n.registered) {
            registered.insert(std::string(n.name));
        }
    }
    EXPECT_EQ(unique.size(), 63u);
    // These are 63 different names. As they must equal the registered ones, and the reader lists
    // 63 unique names in all, no listed name may be left unregistered.
    const std::set<std::string> built = {"AllEmployeesDaysHiredCondition",
                                         "MoneyCollectedFromStoreCondition",
                                         "ParkExtendedCondition",
                                         "PetAnimalCondition",
                                         "PetAnimalTimeCondition",
                                         "PhotosSharedCondition",
                                         "PlantsWateredCondition",
                                         "ProductCompletedCondition",
                                         "UpgradeBuildingTypeFinishedCondition",
                                         "UpgradesStartedCondition",
                                         "WasteCollectedCondition",
                                         "AnimalDefrostedCondition",
                                         "AnimalInParkCondition",
                                         "AnimalNeedFulfilledCondition",
                                         "AnimalsBredCondition",
                                         "AnimalsFreedCondition",
                                         "AnimalSpeciesBredCondition",
                                         "AnimalSpeciesInParkCondition",
                                         "BeInParkCondition",
                                         "BoosterOpenedCondition",
                                         "BuildingBuiltCondition",
                                         "CollectCashCondition",
                                         "CollectXpPinsCondition",
                                         "ReachedLevelCondition",
                                         "LevelPercentReachedCondition",
                                         "XpCollectedCondition",
                                         "NotEnoughMoneyCondition",
                                         "PinClickedCondition",
                                         "PortalAccountConnectedCondition",
                                         "ProfilePictureChangedCondition",
                                         "FeatureUnlockedCondition",
                                         "AnimalBuiltCondition",
                                         "EnclosureBuiltCondition",
                                         "ConstructionFinishedCondition",
                                         "DecorationBuiltCondition",
                                         "EntityBuiltCondition",
                                         "GroundBuiltCondition",
                                         "EntityInParkCondition",
                                         "DecorationVarietyInParkCondition",
                                         "CutsceneFinishedCondition",
                                         "DateCondition",
                                         "DaysPlayedCondition",
                                         "DialogueFinishedCondition",
                                         "EmployeesInParkCondition",
                                         "FirstGameStartCondition",
                                         "FriendsHelpedCondition",
                                         "FriendsInListCondition",
                                         "FriendsInvitedCondition",
                                         "GuildContestCardsDonatedCondition",
                                         "GuildJoinedCondition",
                                         "ItemSoldCondition",
                                         "VisitorCountCondition",
                                         "PmaLevelReachedCondition",
                                         "EnclosureConcernCondition",
                                         "EnclosureDecoBuiltCondition",
                                         "EnclosureExtendedCondition",
                                         "EnclosureObjectBuiltCondition",
                                         "EnclosureObjectVarietyInParkCondition",
                                         "EventActiveCondition",
                                         "EventRewardBoughtCondition",
                                         "AchievementLevelCompletedCondition",
                                         "TaskFinishedCondition",
                                         "TaskFailedCondition"};
    // Comparing whole sets catches both directions: a name that lost its registration and a
    // registered name that nobody added here.
    EXPECT_EQ(registered, built);
    // Each registered name builds its own class.
    for (const auto& name : built) {
        // The record carries nothing but the type, so this also proves that the other keys may be
        // left out without the build failing. Type() has to give the registry name back, which
        // would expose two names wired to the wrong classes.
        auto condition = ReadCondition(json{{"type", name}});
        ASSERT_NE(condition, nullptr) << name;
        EXPECT_EQ(condition->Type(), name);
    }
}

// A record that can't be built must not shift its neighbours: four records give four entries, with
// null at the places of the two unbuilt ones. Code that walks the result therefore has to expect
// null entries.
TEST(ConditionReader, AnUnknownTypeLeavesALoggedNullEntryInItsPlace) {
    // The capture has to be in place before the records are read, since the messages checked at
    // the end are logged during ReadConditions.
    testing::LogCapture log;
    const json records = json::array({{{"type", "PhotosSharedCondition"}, {"target", 2}},
                                      {{"type", "NoSuchCondition"}, {"target", 1}},
                                      {{"type", "TerrainEditedCondition"}},
                                      {{"type", "WasteCollectedCondition"}}});
    const auto conditions = ReadConditions(records);
    ASSERT_EQ(conditions.size(), 4u);
    ASSERT_NE(conditions[0], nullptr);
    // The target 2 belongs to the first record, which shows that entry 0 really came from record
    // 0.
    EXPECT_EQ(conditions[0]->Target(), 2);
    EXPECT_EQ(conditions[1], nullptr);
    // A member kept out of the registry is no member either.
    EXPECT_EQ(conditions[2], nullptr);
    ASSERT_NE(conditions[3], nullptr);
    // Each failing record leaves its own message with the type name in it, so one bad entry
    // doesn't silence the next.
    EXPECT_TRUE(log.Contains("no condition found for type NoSuchCondition"));
    EXPECT_TRUE(log.Contains("no condition found for type TerrainEditedCondition"));
}

// Mixes a capitalised, an upper-case and two lower-case keys in one record. The values differ from
// what an unread key would most likely leave behind: 4, 3 and true.
TEST(ConditionReader, ReadsTheCommonKeysInAnyCase) {
    const auto condition = Read(json{{"type", "UpgradesStartedCondition"},
                                     {"Target", 4},
                                     {"CALC_START_COUNT", true},
                                     {"start_count", 3},
                                     {"not_condition", true}});
    EXPECT_EQ(condition->Target(), 4);
    EXPECT_TRUE(condition->CalcStartCount());
    EXPECT_EQ(condition->StartCount(), 3);
    EXPECT_TRUE(condition->NotCondition());
}

// One row of the table below: a record, the counter that must drive the condition built from it,
// and what GetParams must return.
struct KeyCase {
    json record;
    std::string key; // the statistics value it counts
    // A parameter the record did not give is expected as a null entry and not as a missing key, so
    // the comparison with GetParams tells the two apart.
    json params;
};

// Takes each row through the whole life of a condition: the counter stands at 1 before
// registration, another key is ignored, a fraction is cut off, the target is met, and after
// DeRegister nothing moves the count any more.
TEST(StatisticMembers, CountTheirKeyTruncatedAndSendTheirParams) {
    // The key follows from the record. For AnimalsFreedCondition the age defaults to adult, giving
    // raptor_freed_adult, while age 2 gives raptor_freed without a suffix. Decoration and
    // enclosure types are lowered, so Tree gives decoration_tree_built, but a building type keeps
    // its case, as in building_type_Store_built. For AnimalBuiltCondition an empty template id
    // counts as none and comes back as null, whereas ItemSoldCondition sends its empty item id
    // back as an empty string. The enclosure sub type may also be a number: 1 gives
    // enclosure_forest_steppe_built.
    const std::vector<KeyCase> cases = {
        {{{"type", "AllEmployeesDaysHiredCondition"}}, "all_employees_days_hired", json::object()},
        {{{"type", "MoneyCollectedFromStoreCondition"}}, "money_collected_from_store", json::object()},
        {{{"type", "ParkExtendedCondition"}}, "park_extended", json::object()},
        {{{"type", "PetAnimalCondition"}}, "total_pet", {{"animal_id", nullptr}}},
        {{{"type", "PetAnimalCondition"}, {"animal_id", "trex"}}, "trex_pet", {{"animal_id", "trex"}}},
        {{{"type", "PetAnimalTimeCondition"}, {"animal_id", "trex"}},
         "trex_pet_time",
         {{"animal_id", "trex"}}},
        {{{"type", "PhotosSharedCondition"}}, "photos_shared", json::object()},
        {{{"type", "PlantsWateredCondition"}}, "plants_watered", json::object()},
        {{{"type", "UpgradeBuildingTypeFinishedCondition"}, {"building_type", "ticket_office"}},
         "ticket_office_type_upgraded",
         json::object()},
        {{{"type", "UpgradesStartedCondition"}}, "upgrades_started", json::object()},
        {{{"type", "WasteCollectedCondition"}}, "waste_collected", json::object()},
        {{{"type", "AnimalDefrostedCondition"}}, "frozen_finished", json::object()},
        {{{"type", "AnimalsBredCondition"}}, "animals_bred", {{"animal_id", nullptr}}},
        {{{"type", "AnimalsBredCondition"}, {"animal_id", "raptor"}},
         "raptor_bred",
         {{"animal_id", "raptor"}}},
        {{{"type", "AnimalsFreedCondition"}, {"animal_id", "raptor"}}, "raptor_freed_adult", json::object()},
        {{{"type", "AnimalsFreedCondition"}, {"animal_id", "raptor"}, {"animal_age_type", "Baby"}},
         "raptor_freed_baby",
         json::object()},
        {{{"type", "AnimalsFreedCondition"}, {"animal_id", "raptor"}, {"animal_age_type", 2}},
         "raptor_freed",
         json::object()},
        {{{"type", "BoosterOpenedCondition"}}, "booster_opened", json::object()},
        {{{"type", "BoosterOpenedCondition"}, {"booster_type", "gold"}},
         "booster_opened_gold",
         json::object()},
        {{{"type", "BuildingBuiltCondition"}}, "building_built", {{"sub_type", nullptr}}},
        {{{"type", "BuildingBuiltCondition"}, {"building_type", "Store"}},
         "building_type_Store_built",
         {{"sub_type", "Store"}}},
        {{{"type", "CollectCashCondition"}}, "money_collected_from_store", json::object()},
        {{{"type", "CollectXpPinsCondition"}}, "xp_pins_collected", json::object()},
        {{{"type", "AnimalBuiltCondition"}, {"animal_template_id", "trex"}},
         "trex_built",
         {{"animal_template_id", "trex"}, {"enclosure_type", nullptr}, {"is_frozen", false}}},
        {{{"type", "AnimalBuiltCondition"}},
         "animal_built",
         {{"animal_template_id", nullptr}, {"enclosure_type", nullptr}, {"is_frozen", false}}},
        {{{"type", "AnimalBuiltCondition"}, {"enclosure_type", "Forest_Steppe"}},
         "animal_forest_steppe_built",
         {{"animal_template_id", nullptr}, {"enclosure_type", "forest_steppe"}, {"is_frozen", false}}},
        {{{"type", "AnimalBuiltCondition"}, {"animal_template_id", "trex"}, {"is_frozen", true}},
         "animal_frozen_trex_built",
         {{"animal_template_id", "trex"}, {"enclosure_type", nullptr}, {"is_frozen", true}}},
        {{{"type", "AnimalBuiltCondition"}, {"animal_template_id", ""}, {"is_frozen", true}},
         "animal_frozen_built",
         {{"animal_template_id", nullptr}, {"enclosure_type", nullptr}, {"is_frozen", true}}},
        {{{"type", "AnimalBuiltCondition"}, {"enclosure_type", "Sand"}, {"is_frozen", true}},
         "animal_frozen_sand_built",
         {{"animal_template_id", nullptr}, {"enclosure_type", "sand"}, {"is_frozen", true}}},
        {{{"type", "EnclosureBuiltCondition"}}, "enclosure_built", json::object()},
        {{{"type", "EnclosureBuiltCondition"}, {"sub_type", 1}},
         "enclosure_forest_steppe_built",
         json::object()},
        {{{"type", "ConstructionFinishedCondition"}, {"object_id", "Big_Lab"}},
         "Big_Lab_finished",
         json::object()},
        {{{"type", "DecorationBuiltCondition"}}, "decoration_built", {{"sub_type", nullptr}}},
        {{{"type", "DecorationBuiltCondition"}, {"sub_type", "Tree"}},
         "decoration_tree_built",
         {{"sub_type", "tree"}}},
        {{{"type", "EntityBuiltCondition"}, {"template_id", "bench_1"}},
         "bench_1_built",
         {{"object_id", "bench_1"}}},
        {{{"type", "GroundBuiltCondition"}}, "ground_built", json::object()},
        {{{"type", "DaysPlayedCondition"}}, "days_played", json::object()},
        {{{"type", "FriendsHelpedCondition"}}, "friends_helped", json::object()},
        {{{"type", "GuildContestCardsDonatedCondition"}}, "guild_contest_cards_donated", json::object()},
        {{{"type", "ItemSoldCondition"}}, "_sold", {{"object_id", nullptr}}},
        {{{"type", "ItemSoldCondition"}, {"item_id", ""}}, "_sold", {{"object_id", ""}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // New services for each row, so that no counter or subscription of one row can reach the
        // next.
        Services services;
        // Written before Register and without a message: the count of 1 checked below can only
        // come from the condition reading the statistics as it registers.
        services.stats.SetStat(c.key, 1.0f);
        auto condition = Read(c.record);
        ASSERT_NE(condition, nullptr);
        // The target replaces whatever the record left and is set before Register, so the
        // condition already has its goal when it first counts.
        condition->Target(3);
        condition->Register();
        EXPECT_EQ(condition->Progress(), 1);
        // The other key begins with the whole expected key, so a condition that matched keys by
        // prefix would jump to 5 here.
        services.Set(c.key + "_other", 5.0f); // another key is not heard
        EXPECT_EQ(condition->Progress(), 1);
        // Cut to 2, which is below the target of 3. Rounding would give 3 and meet the condition
        // too early.
        services.Set(c.key, 2.9f);
        EXPECT_EQ(condition->Progress(), 2);
        EXPECT_FALSE(condition->Fulfilled());
        services.Set(c.key, 3.0f);
        EXPECT_TRUE(condition->Fulfilled());
        // Checked after the count has moved, so the parameters must depend on the record and not
        // on the progress.
        EXPECT_EQ(condition->GetParams(), c.params);
        condition->DeRegister();
        // The message is still published, but the condition has left the bus. Its last count of 3
        // stays and does not fall to 0.
        services.Set(c.key, 0.0f);
        EXPECT_EQ(condition->Progress(), 3);
    }
}

// A counter at or past 2^31 (as a float, 2^31 itself) counts as the largest count: a condition it
// meets stays met instead of wrapping below its target.
TEST(StatisticMembers, ACounterPastTheIntegerRangeClampsAndStaysMet) {
    // One counter value with the count and the outcome it must give against the target of 1000 set
    // below.
    struct Case {
        float value;
        std::int32_t progress;
        bool met;
    };
    // 2147483648 is one more than the largest 32-bit integer, so it and 1e12 end at INT32_MAX. A
    // float can't hold INT32_MAX itself; the largest float below 2^31 is 2147483520, and that one
    // has to pass through unchanged. The negative value ends at INT32_MIN and so stays below the
    // target.
    const Case cases[] = {
        {2147483648.0f, INT32_MAX, true},
        {1e12f, INT32_MAX, true},
        {-1e12f, INT32_MIN, false},
        {2147483520.0f, 2147483520, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Services services;
        // The counter starts at 0, below the target, so the outcome checked later comes from the
        // published value alone.
        services.stats.SetStat("waste_collected", 0.0f);
        auto condition = Read(json{{"type", "WasteCollectedCondition"}});
        // Any clamped large value lies above 1000 and any wrapped negative one below it, so the
        // outcome shows which of the two happened.
        condition->Target(1000);
        condition->Register();
        services.Set("waste_collected", c.value);
        EXPECT_EQ(condition->Progress(), c.progress);
        EXPECT_EQ(condition->Fulfilled(), c.met);
        condition->DeRegister();
    }
}

// Checks which counter or sum of counters a need condition reads, and then which message makes the
// sum be taken again.
TEST(StatisticMembers, NeedCountsAddTheSpeciesKeysAndFollowTheTotal) {
    Services services;
    services.stats.SetStat("animal_need_trex_care_complete", 2);
    services.stats.SetStat("animal_need_trex_food_complete", 3);
    services.stats.SetStat("animal_need_trex_play_complete", 4);
    services.stats.SetStat("animal_need_care_complete", 7);
    services.stats.SetStat("animal_need_complete", 11);
    // Without an animal and a need the total of 11 counts; with a need alone its own counter, 7
    // for care; with both the single key, 3 for food. An animal without a need adds its three
    // keys: 2 + 3 + 4 = 9. The need is written with a capital in one row and still finds the
    // lower-case key.
    const std::vector<std::pair<json, std::int32_t>> table = {
        {{{"type", "AnimalNeedFulfilledCondition"}}, 11},
        {{{"type", "AnimalNeedFulfilledCondition"}, {"need", "Care"}}, 7},
        {{{"type", "AnimalNeedFulfilledCondition"}, {"animal_id", "trex"}, {"need", "food"}}, 3},
        {{{"type", "AnimalNeedFulfilledCondition"}, {"animal_id", "trex"}}, 9},
    };
    for (const auto& [record, count] : table) {
        SCOPED_TRACE(record.dump());
        auto condition = Read(record);
        // 50 lies above all the counts in the table, so no row is met and the plain count is
        // compared.
        condition->Target(50);
        condition->Register();
        EXPECT_EQ(condition->Progress(), count);
    }
    // The species keys are raised before the total, which alone recounts.
    auto sum = Read(json{{"type", "AnimalNeedFulfilledCondition"}, {"animal_id", "trex"}, {"target", 50}});
    sum->Register();
    // The sum would now be 2 + 3 + 5 = 10, but the species key alone triggers no recount, so the
    // condition still reports 9.
    services.Set("animal_need_trex_play_complete", 5);
    EXPECT_EQ(sum->Progress(), 9);
    // The change of the total is the signal: the species keys are read again and give 10. The new
    // total of 12 itself is not what the condition shows.
    services.Set("animal_need_complete", 12);
    EXPECT_EQ(sum->Progress(), 10);
}

// Counts the species whose bred key is there. animals_bred ends in the same way but is the total
// over all species, and raptor_freed belongs to another counter, so neither may add to the count.
TEST(StatisticMembers, SpeciesBredCountsPresentKeysButNotTheTotal) {
    Services services;
    services.stats.SetStat("animals_bred", 9);
    services.stats.SetStat("trex_bred", 0);
    services.stats.SetStat("raptor_bred", 2);
    services.stats.SetStat("raptor_freed", 2);
    auto condition = Read(json{{"type", "AnimalSpeciesBredCondition"}, {"target", 5}});
    condition->Register();
    // The two species keys, trex_bred and raptor_bred, give 2. The 9 of animals_bred must not show
    // up in it.
    EXPECT_EQ(condition->Progress(), 2);
    // This key did not exist when the condition registered, so the condition can't rely on a list
    // of keys drawn up at that moment.
    services.Set("stego_bred", 1);
    EXPECT_EQ(condition->Progress(), 3);
}

// Checks the wording and pictures of a task row without registering anything, so the conditions
// stand at a progress of 0.
TEST(StatisticMembers, TextsIconsAndTooltips) {
    Services services;
    struct Row {
        json record;
        std::string text;
        std::string icon;
        std::string tooltip;
    };
    // The fake texts spell out the key and its arguments, as in T(key|amount=4), and an argument
    // can be a text itself. The 4 is the target set in the loop. With calc_start_count many keys
    // end in _startcount, but AnimalsBredCondition switches to another key instead.
    // AnimalsFreedCondition wraps the animal in the adult text by default and leaves it bare for
    // Both. An empty string means the condition has nothing to show there.
    const std::vector<Row> rows = {
        {{{"type", "AllEmployeesDaysHiredCondition"}}, "", "achievements_staff_time", ""},
        {{{"type", "ParkExtendedCondition"}},
         "T(task_park_extended_text|amount=4)",
         "icon_extend_park",
         "T(task_park_extended_text|amount=4)"},
        {{{"type", "PetAnimalCondition"}}, "T(task_animals_pet_text|amount=4)", "quest_dinos_big", ""},
        {{{"type", "UpgradeBuildingTypeFinishedCondition"}, {"building_type", "store"}},
         "T(task_finish_upgrade_building_type_store_text)",
         "quest_upgrades",
         ""},
        {{{"type", "UpgradesStartedCondition"}},
         "T(task_upgrades_started_text)",
         "quest_upgrades_big",
         "T(simple_progress_text|current=0|target=4)"},
        {{{"type", "WasteCollectedCondition"}}, "T(waste_collected_condition_text|amount=4)", "clean", ""},
        {{{"type", "AnimalNeedFulfilledCondition"}, {"need", "Play"}},
         "T(task_animal_need_play_complete_text|amount=4)",
         "icon_need_play",
         ""},
        {{{"type", "AnimalNeedFulfilledCondition"}, {"animal_id", "trex"}},
         "T(task_animal_type_need_complete_text|amount=4|identifier=T(product_product_trex_name))",
         "zookeeper_tasks",
         ""},
        {{{"type", "AnimalsBredCondition"}, {"calc_start_count", true}},
         "T(task_new_animals_bred_text|amount=4)",
         "quest_dinos_big",
         ""},
        {{{"type", "AnimalsFreedCondition"}, {"animal_age_type", "Both"}},
         "T(task_free_animals_text|animal=T(shop_category_animal)|amount=4)",
         "",
         ""},
        {{{"type", "AnimalsFreedCondition"}},
         "T(task_free_animals_text|animal=T(animal_adult|animal=T(shop_category_animal))|amount=4)",
         "",
         ""},
        {{{"type", "AnimalSpeciesInParkCondition"}, {"rarity", "Epic"}, {"calc_start_count", true}},
         "T(task_species_rarity_in_park_text_startcount|amount=4|rarity=epic)",
         "quest_dinos",
         ""},
        {{{"type", "AnimalInParkCondition"}, {"level", 3}},
         "T(task_animal_of_level_in_park_text|amount=4|level=3)",
         "achievements_dinos",
         ""},
        {{{"type", "BeInParkCondition"}, {"park_id", "desert"}},
         "T(be_in_park_condition_text|park=T(desert_name))",
         "icon_desert",
         "T(be_in_park_condition_tooltip)"},
        {{{"type", "BoosterOpenedCondition"}, {"booster_type", "gold"}},
         "T(task_booster_of_type_opened_text|amount=4|type=T(gold))",
         "achievements_booster",
         ""},
        {{{"type", "BuildingBuiltCondition"}, {"building_type", "Store"}, {"calc_start_count", true}},
         "T(task_build_building_of_type_text_startcount|amount=4|building=T(building_type_store))",
         "buildings_v2",
         ""},
        {{{"type", "CollectCashCondition"}},
         "T(collect_cash_condition_text|amount=4)",
         "cash",
         "T(collect_cash_condition_text|amount=4)"},
        {{{"type", "CollectXpPinsCondition"}},
         "T(task_collect_xp_pins_text|amount=4)",
         "xp_big",
         "T(task_collect_xp_pins_tt)"},
        {{{"type", "AnimalBuiltCondition"}, {"enclosure_type", "Sand"}, {"is_frozen", true}},
         "T(task_build_animal_frozen_enclosure_text|amount=4|name=T(product_enclosure_sand_name))",
         "quest_dinos",
         ""},
        {{{"type", "AnimalBuiltCondition"}, {"calc_start_count", true}},
         "T(task_build_any_animal_text_startcount|amount=4)",
         "quest_dinos",
         ""},
        {{{"type", "EnclosureBuiltCondition"}, {"sub_type", "Ice"}},
         "T(task_build_enclosure_of_type|object=T(product_enclosure_ice_name)|amount=4)",
         "achievements_ice",
         ""},
        {{{"type", "EnclosureBuiltCondition"}}, "T(task_build_enclosure_text|amount=4)", "extend_park", ""},
        {{{"type", "DecorationBuiltCondition"}}, "T(task_build_decoration_text|amount=4)", "deco", ""},
        // Without a product there is nothing to name or show.
        {{{"type", "EntityBuiltCondition"}, {"template_id", "unknown"}}, "", "", ""},
        {{{"type", "ConstructionFinishedCondition"}, {"object_id", "unknown"}}, "", "", ""},
        {{{"type", "GroundBuiltCondition"}, {"calc_start_count", true}},
         "T(task_build_path_text_startcount)",
         "deco",
         ""},
        {{{"type", "DecorationVarietyInParkCondition"}, {"sub_type", "Flower"}},
         "T(task_decoration_distinct_flower_in_park_text|amount=4)",
         "deco",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record.dump());
        auto condition = Read(row.record);
        // Set after reading, so the texts have to be put together when they are asked for; a text
        // built while the record was read would not know the 4.
        condition->Target(4);
        // The condition is held by its base class, while icon and tooltip belong to
        // ITaskCondition. The cast gives null for a class that doesn't implement that interface,
        // and the assertion stops the test before the pointer is used.
        auto* shown = dynamic_cast<ui::ITaskCondition*>(condition.get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(condition->GetTaskText(), row.text);
        EXPECT_EQ(shown->GetIcon(), row.icon);
        EXPECT_EQ(shown->GetTooltip(), row.tooltip);
    }
}

// These two conditions have a second trigger besides the change of their counter. The test changes
// the counters silently and sends only the second message, so a recount can't have come from
// anything else.
TEST(StatisticMembers, CollectCashAndXpPinsRecountOnTheirExtraMessage) {
    Services services;
    const kernel::MessageSender sender(&services);
    auto cash = Read(json{{"type", "CollectCashCondition"}, {"target", 9}});
    auto pins = Read(json{{"type", "CollectXpPinsCondition"}, {"target", 9}});
    cash->Register();
    pins->Register();
    // Raised without their own messages: the balance change and the pin click re-read them.
    services.stats.SetStat("money_collected_from_store", 4);
    services.stats.SetStat("xp_pins_collected", 2);
    // The balance in the message is empty, so the 4 must come from the statistics and not from the
    // money reported. The pins stay at 0, because this message is not theirs.
    services.bus.Publish(server::BalanceChangedMessage(sender, server::Balance(), std::nullopt));
    EXPECT_EQ(cash->Progress(), 4);
    EXPECT_EQ(pins->Progress(), 0);
    // The pin click brings no number with it; the condition takes the 2 from the statistics.
    services.bus.Publish(world::PinClickedMessage(sender, "xp"));
    EXPECT_EQ(pins->Progress(), 2);
    // DeRegister has to drop the extra subscription as well as the one for the counter. If it
    // stayed, the two messages below would lift the counts to 6.
    cash->DeRegister();
    pins->DeRegister();
    services.stats.SetStat("money_collected_from_store", 6);
    services.stats.SetStat("xp_pins_collected", 6);
    services.bus.Publish(server::BalanceChangedMessage(sender, server::Balance(), std::nullopt));
    services.bus.Publish(world::PinClickedMessage(sender, "xp"));
    EXPECT_EQ(cash->Progress(), 4);
    EXPECT_EQ(pins->Progress(), 2);
}

} // namespace
} // namespace mirelon::tasks
