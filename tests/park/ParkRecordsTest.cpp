/*
 * Reads park and prototype answers from JSON and checks the records that come out. Two large
 * fixture files cover the full range of lists and value forms, while short inline texts cover bad
 * input, key matching and defaults. Further tests take a read park and check the packages it hands
 * out for spawning, including the default entrance path. The last one writes templates and reads
 * them back.
 */
#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/BreedingRecords.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "park/records/ParkResponses.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "support/LogCapture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace mirelon::park {
namespace {

// A file that can't be opened gives an empty text, and the expectation then names it. EXPECT is
// used because an ASSERT can't return from a function with a result; the caller goes on with the
// empty text.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/" + name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// An empty time is reported and then returned as -1, so the caller's comparison fails as well
// instead of reading an empty optional.
std::int64_t Seconds(const std::optional<kernel::EpochTime>& time) {
    EXPECT_TRUE(time.has_value());
    return time ? time->ToLong() : -1;
}

TEST(ParkRecordFixture, CompleteParkReadsEveryListAndNestedRecord) {
    VOPark park = platform::json::ReadText<VOPark>(Fixture("complete_park.json"));

    EXPECT_EQ(park.ParkType, ParkType::main);
    EXPECT_EQ(park.TemplateId(), "park_main"); // {"$oid": ...}
    ASSERT_TRUE(park.last_sim_update().has_value());
    EXPECT_EQ(kernel::EpochTime(*park.last_sim_update()).ToLong(), 1798000000);
    EXPECT_EQ(park.last_sim_tick(), 4242);
    EXPECT_EQ(park.CurrentFood(), 17);
    EXPECT_EQ(park.MaxFood(), 90);
    EXPECT_EQ(park.MaySpawnExternalStoniesCounter, 2);
    EXPECT_EQ(park.CurrentPopulation, 55);
    EXPECT_FLOAT_EQ(park.PendingWaste(), 12.5f);

    // Exact counts matter because a bad object is dropped from its list with only a warning. A
    // single refused ground would make this 119.
    EXPECT_EQ(park.Grounds.size(), 120u);
    EXPECT_EQ(park.Enclosures.size(), 20u);
    EXPECT_EQ(park.Buildings.size(), 45u);
    EXPECT_EQ(park.Decorations.size(), 90u);
    EXPECT_EQ(park.EnclosureDecorations.size(), 40u);
    EXPECT_EQ(park.EnclosureObjects.size(), 48u);
    EXPECT_EQ(park.Animals.size(), 61u); // one of them standing outside its enclosure
    EXPECT_EQ(park.UnlockedExtensions(), (std::vector<std::string>{"ext_north", "ext_east"}));
    EXPECT_EQ(park.AvailableExtensions, (std::vector<std::string>{"ext_south"}));
    ASSERT_TRUE(park.PurchaseInfo().PurchaseTypes.is_array());
    EXPECT_EQ(park.PurchaseInfo().PurchaseTypes.size(), 2u);

    // Base64 terrain maps.
    ASSERT_EQ(park.Terrain().size(), 2u);
    // A leading 0, the rectangle count, then x, y (16 bits each) and the two sides per rectangle.
    EXPECT_EQ(park.Terrain().at("terrain_water").Data, std::string("\x00\x02\x00\x00\x00"
                                                                   "\x50\x00\x50\x00\x06\x04"
                                                                   "\x28\x00\x4e\x00\x03\x03",
                                                                   17));
    // The explicit length is needed because the data contains zero bytes. Without it the string
    // would end at the first one, which here is the very first byte, and the comparison would be
    // with an empty text.
    EXPECT_EQ(park.Terrain().at("terrain_grass").Data,
              std::string("\x00\x01\x00\x00\x00\x14\x00\x14\x00\x8c\x50", 11));

    ASSERT_EQ(park.EmployeeTeams.size(), 2u);
    // Teams are held through pointers, unlike the grounds or animals, hence the dereference. The
    // size check above makes the index valid.
    const VOEmployeeTeam& gardeners = *park.EmployeeTeams[0];
    EXPECT_EQ(gardeners.EmployeesTeamId, "team_gardeners");
    EXPECT_FALSE(gardeners.Expired);
    ASSERT_EQ(gardeners.Employees.size(), 1u);
    EXPECT_EQ(gardeners.Employees[0].employee_id, "employee_gardener");
    ASSERT_EQ(gardeners.Employees[0].WorkLog.size(), 1u);
    EXPECT_EQ(gardeners.Employees[0].WorkLog[0].WorkType, EmployeeWorkType::Water);
    EXPECT_EQ(gardeners.Employees[0].WorkLog[0].XPCollected, 4);
    EXPECT_EQ(park.EmployeeTeams[1]->Employees.at(0).employee_id, "employee_garbageman");
}

TEST(ParkRecordFixture, IdsAndTimesReadInEveryServerForm) {
    VOPark park = platform::json::ReadText<VOPark>(Fixture("complete_park.json"));
    // The fixture cycles ids through text, {"$oid"}, {"$id"} and a number, and times through
    // seconds, numeric text, a float and {"$numberLong": milliseconds}.
    EXPECT_EQ(park.Grounds[0].Id(), "000000005f00000000000000");
    EXPECT_EQ(park.Grounds[1].Id(), "000000005f00000000000001");
    EXPECT_EQ(park.Grounds[2].Id(), "000000005f00000000000002");
    // An id given as a plain number is kept as its decimal text; it isn't padded to the 24 digits
    // of the others.
    EXPECT_EQ(park.Grounds[3].Id(), "900003");

    // Upgrades every fifth object; i = 0 (seconds), 5 (text), 10 (float), 15 (milliseconds).
    const std::int64_t base = 1798000000;
    // Object i completes at base + i * 37 seconds. For i = 15 that is 1798000555, so the value
    // given in milliseconds must have been divided by 1000 to match. A wrong unit in any of the
    // four forms would show at once.
    EXPECT_EQ(Seconds(park.Grounds[0].Upgrades.at(0).CompletionTime), base);
    EXPECT_EQ(Seconds(park.Grounds[5].Upgrades.at(0).CompletionTime), base + 5 * 37);
    EXPECT_EQ(Seconds(park.Grounds[10].Upgrades.at(0).CompletionTime), base + 10 * 37);
    EXPECT_EQ(Seconds(park.Grounds[15].Upgrades.at(0).CompletionTime), base + 15 * 37);

    const VOUpgrade& upgrade = park.Grounds[0].Upgrades[0];
    EXPECT_EQ(upgrade.UpgradeId, "upgrade_stage_1");
    EXPECT_TRUE(upgrade.Finished);
    // The upgrade in the park carries its template nested inside it, so price and bonuses are
    // readable here without the prototypes.
    ASSERT_TRUE(upgrade.Template.has_value());
    EXPECT_EQ(upgrade.Template->Price.Currency(), server::Currency::Premium);
    ASSERT_EQ(upgrade.Template->UpgradeBoni.size(), 1u);
    EXPECT_FLOAT_EQ(upgrade.Template->UpgradeBoni[0].Amount, 1.5f);
}

// Goes through the fields that belong to one kind of object, with a present, a null or an absent
// value where the difference matters. The indexes follow the order of objects in the fixture file.
TEST(ParkRecordFixture, KindFieldsKeepTheirValuesAndWidths) {
    VOPark park = platform::json::ReadText<VOPark>(Fixture("complete_park.json"));

    const VOGround& ground = park.Grounds[1];
    EXPECT_EQ(ground.TemplateId(), "ground_path_gravel");
    EXPECT_EQ(ground.Rotation, 90);
    EXPECT_TRUE(ground.flipped());
    EXPECT_EQ(ground.UpgradeStage, 1);

    const VOEnclosure& enclosure = park.Enclosures[0];
    EXPECT_EQ(enclosure.TemplateId(), "enclosure_grass");
    EXPECT_FALSE(enclosure.cells.empty());
    EXPECT_EQ(enclosure.Space, 16);
    EXPECT_TRUE(enclosure.ConnectedToEntrance());
    // Each of the three times has to be present; the chain fails if one of them stays empty.
    EXPECT_TRUE(enclosure.FoodTime && enclosure.CareTime && enclosure.PlayTime);
    EXPECT_TRUE(enclosure.CompletionTime().has_value());
    EXPECT_FALSE(park.Enclosures[1].CompletionTime().has_value()); // null

    // Buildings cycle through every kind; money of a ticket office exceeds 32 bits.
    const VOBuilding& office = park.Buildings[0];
    EXPECT_EQ(office.BuildingId, "building_ticket_office");
    ASSERT_TRUE(office.TicketOfficeInfo.has_value());
    EXPECT_EQ(office.TicketOfficeInfo->Money, 3000000000);
    EXPECT_EQ(office.TicketOfficeInfo->MaxMoney, 4000000000);
    // Information for a kind of building is optional: a ticket office has its own block and no
    // store block. Code that uses one must test for it first.
    EXPECT_FALSE(office.StoreInfo.has_value());
    EXPECT_EQ(park.Buildings[1].CurrentWaste, 1);
    ASSERT_TRUE(park.Buildings[2].StoreInfo.has_value());
    EXPECT_EQ(park.Buildings[2].StoreInfo->MoneyCap, 50000);
    ASSERT_EQ(park.Buildings[3].EmployeeSlots.size(), 4u);
    EXPECT_TRUE(park.Buildings[3].EmployeeSlots[0].Unlocked);
    EXPECT_EQ(park.Buildings[3].EmployeeSlots[0].EmployeeTeamId, "000000005f00000000002328");
    EXPECT_TRUE(park.Buildings[3].EmployeeSlots[1].EmployeeTeamId.empty()) << "null is a free slot";
    ASSERT_EQ(park.Buildings[4].BreedingSlots.size(), 2u);
    // The slot itself exists whether or not something is bred in it. The first has a breeding and
    // the second, checked below, has none.
    ASSERT_TRUE(park.Buildings[4].BreedingSlots[0].CurrentBreeding.has_value());
    EXPECT_EQ(park.Buildings[4].BreedingSlots[0].CurrentBreeding->MaleID,
              std::string_view("000000005f0000000000016d"));
    EXPECT_FALSE(park.Buildings[4].BreedingSlots[1].CurrentBreeding.has_value());
    ASSERT_TRUE(park.Buildings[5].LotteryInfo.has_value());
    EXPECT_EQ(park.Buildings[5].LotteryInfo->TreasureChestsOpened, 5);

    EXPECT_EQ(park.Decorations[0].TemplateId(), "deco_flower_red");
    EXPECT_TRUE(park.Decorations[0].WaterTime.has_value());
    EXPECT_TRUE(park.Decorations[3].EventCurrencyDropTime.has_value());
    EXPECT_EQ(park.EnclosureDecorations[1].TemplateId(), "enclosure_deco_fern");
    EXPECT_FALSE(park.EnclosureDecorations[1].EnclosureInstanceId.empty());

    // Enclosure object template ids come as text and as id objects.
    EXPECT_EQ(park.EnclosureObjects[0].TemplateId(), "enclosure_object_water");
    EXPECT_EQ(park.EnclosureObjects[1].TemplateId(), "enclosure_object_feeder");
    EXPECT_EQ(park.EnclosureObjects[3].TemplateId(), "enclosure_object_lair");
    EXPECT_EQ(park.EnclosureObjects[1].ChargedAnimal, "animal_trex");
    EXPECT_EQ(park.EnclosureObjects[2].XpFactor, 3);

    const VOAnimal& animal = park.Animals[0];
    EXPECT_EQ(animal.TemplateId(), "animal_trex");
    EXPECT_EQ(animal.Level, 1);
    EXPECT_EQ(animal.Gender, "male");
    EXPECT_TRUE(animal.AdultTime && animal.BreedingCooldown && animal.CompletionTime());
    EXPECT_TRUE(animal.AdultRewardGranted);
    // Zero is a value here and differs from no value: this animal has the field with 0, while the
    // next one lacks it and stays empty. Treating both as 0 would lose that difference.
    EXPECT_EQ(animal.AdultTimeExtended, 0);
    EXPECT_EQ(animal.VariantId, "animal_trex_blue");
    EXPECT_TRUE(animal.Shiny);
    EXPECT_FALSE(park.Animals[1].AdultTimeExtended.has_value()); // absent
    EXPECT_FALSE(park.Animals[1].VariantId.has_value());         // null
}

// Shows what matching does and doesn't forgive. "ANIMALS" fills the animals, but the decorations
// are read from "decoration", so the list under "decorations" is passed over and just "kept"
// arrives. A key that belongs to no field is ignored.
TEST(ParkRecordReading, KeysWithoutADeclaredNameMatchInAnyCase) {
    const VOPark park = platform::json::ReadText<VOPark>(
        R"({"ANIMALS": [{"animal_id": "a"}], "decorations": [{"decoration_id": "ignored"}],
            "decoration": [{"decoration_id": "kept"}], "Type": "JURASSIC", "unknown_key": 3})");
    ASSERT_EQ(park.Animals.size(), 1u);
    ASSERT_EQ(park.Decorations.size(), 1u);
    EXPECT_EQ(park.Decorations[0].decoration_id, "kept");
    // The text of an enum value matches in upper case too.
    EXPECT_EQ(park.ParkType, ParkType::jurassic);
}

// The type and template name the park: a bad one fails the answer. Any other park field falls
// back alone to its default with a warning naming it.
TEST(ParkRecordReading, ABadTypeFailsTheAnswerAndAnyOtherBadParkFieldTakesItsDefault) {
    EXPECT_THROW(platform::json::ReadText<VOPark>(R"({"type": "atlantis"})"), platform::json::JsonError);
    mirelon::testing::LogCapture log;
    const VOPark park = platform::json::ReadText<VOPark>(
        R"({"pending_waste": "much", "last_sim_tick": 4294967296, "current_food": 3,
            "employee_teams": [7], "decoration": [{"decoration_id": "d"}]})");
    EXPECT_EQ(park.PendingWaste(), 0.0f);
    // The tick given, 4294967296, is 2 to the power of 32 and doesn't fit the field. Cutting it to
    // 32 bits would also give 0, the same as the default, so only the warning checked below proves
    // that it was refused.
    EXPECT_EQ(park.last_sim_tick(), 0);
    // A good field beside the bad ones keeps its value, so a refusal doesn't end the reading of
    // the park.
    EXPECT_EQ(park.CurrentFood(), 3);
    EXPECT_TRUE(park.EmployeeTeams.empty());
    EXPECT_EQ(park.Decorations.size(), 1u);
    EXPECT_TRUE(log.Contains("field pending_waste refused")) << log.Text();
    EXPECT_TRUE(log.Contains("field last_sim_tick refused")) << log.Text();
    // Inside a list the warning gives the index as well. The entry 7 is no team, so the list ends
    // up empty instead of holding a null.
    EXPECT_TRUE(log.Contains("field employee_teams[0] refused")) << log.Text();
}

// One bad field drops its object (or one terrain kind) with a warning naming it, and the rest of
// the park stays; the refusals go with a park read as an answer, for the spawn line.
TEST(ParkRecordReading, ABadObjectOrTerrainKindIsRefusedAloneWithAWarningNamingIt) {
    const char* text = R"({"Grounds": [{"_id": "00000000000000000000000a", "cell_x": 4294967296},
                                       {"_id": "00000000000000000000000b", "cell_x": 4, "ground_id": "g"}],
                           "Animals": [null, {"_id": 900123, "level": "high"}, {"animal_id": "kept"}],
                           "Buildings": {"not": "a list"},
                           "decoration": [{"decoration_id": "d"}],
                           "terrain": {"t": "not base64!", "terrain_water": "AAEAAAAFAAcAAgE="}})";
    // The same text is read twice, once as a park by itself and once as "new_park" inside an
    // answer. The surviving objects and the warnings must be the same both ways.
    for (const bool asAnswer : {false, true}) {
        SCOPED_TRACE(asAnswer ? "an answer" : "a stored text");
        // Made anew for each pass; otherwise the second could pass on the warnings of the first.
        testing::LogCapture log;
        VOPark park;
        if (asAnswer) {
            auto answer = platform::json::ReadText<GetChangedParkOfUserResponse>(
                std::string(R"({"park": null, "new_park": )") + text + "}");
            ASSERT_NE(answer.NewPark, nullptr);
            // The park is moved out because the answer that owns it ends with this block, while
            // the checks below run after it.
            park = std::move(*answer.NewPark);
            EXPECT_EQ(park.RefusedWhenRead.size(), 4u) << log.Text();
        } else {
            park = platform::json::ReadText<VOPark>(text);
        }
        // Of the two grounds the one with cell_x 4294967296 is dropped, as that is too large for a
        // cell. The other, with cell_x 4, stays and moves up to index 0.
        ASSERT_EQ(park.Grounds.size(), 1u);
        EXPECT_EQ(park.Grounds[0].GroundId, "g");
        ASSERT_EQ(park.Animals.size(), 1u);
        EXPECT_EQ(park.Animals[0].animal_id, "kept");
        // An object where a list belongs can't be split into good and bad entries, so nothing of
        // it is kept.
        EXPECT_TRUE(park.Buildings.empty());
        EXPECT_EQ(park.Decorations.size(), 1u);
        // Each terrain kind is decoded by itself: the text that isn't Base64 costs its own entry,
        // and "terrain_water" remains.
        EXPECT_EQ(park.Terrain().size(), 1u);
        EXPECT_TRUE(park.Terrain().contains("terrain_water"));
        EXPECT_TRUE(log.Contains("[Park] Grounds object 00000000000000000000000a refused: field cell_x"))
            << log.Text();
        // The warning names the object by id so that it can be found in the data. A null entry has
        // none and is shown as "?", and the numeric id 900123 is shown as its digits.
        EXPECT_TRUE(log.Contains("[Park] Animals object ? refused: parkobject is null"));
        EXPECT_TRUE(log.Contains("[Park] Animals object 900123 refused: field level"));
        EXPECT_TRUE(log.Contains("[Park] Buildings is no list: all of it refused"));
        EXPECT_TRUE(log.Contains("[Park] terrain t refused"));
    }
}

// Checks the answers that carry more than one park. A type may be given as text or as a number: 6
// reads as jurassic and 1 as quarternary.
TEST(ParkRecordReading, ParkAnswersHoldBothParks) {
    const auto changed = platform::json::ReadText<GetChangedParkOfUserResponse>(
        R"({"park": {"type": "main"}, "new_park": {"type": 6}})");
    ASSERT_TRUE(changed.OldPark && changed.NewPark);
    EXPECT_EQ(changed.NewPark->ParkType, ParkType::jurassic);
    const auto unlocked = platform::json::ReadText<GetUnlockedParkOfUserResponse>(
        R"({"park_current": {"type": "main"}, "park_unlocked": {"type": "triassic"}})");
    ASSERT_TRUE(unlocked.CurrentPark && unlocked.UnlockedPark);
    EXPECT_EQ(unlocked.UnlockedPark->ParkType, ParkType::triassic);
    const auto all = platform::json::ReadText<GetAllParksOfUserResponse>(R"({"Parks": [{}, {"type": 1}]})");
    ASSERT_EQ(all.Parks.size(), 2u);
    EXPECT_EQ(all.Parks[1]->ParkType, ParkType::quarternary);

    const auto half =
        platform::json::ReadText<GetChangedParkOfUserResponse>(R"({"park": null, "new_park": {}})");
    // Null and an empty object are different things: null leaves the pointer empty, while {} makes
    // a park with default values. Callers have to test the pointers before use.
    EXPECT_EQ(half.OldPark, nullptr);
    EXPECT_NE(half.NewPark, nullptr);
    // A bad type isn't confined to the nested park: it makes the whole answer fail, just as it
    // does for a park read alone.
    EXPECT_THROW(
        platform::json::ReadText<GetChangedParkOfUserResponse>(R"({"new_park": {"type": "atlantis"}})"),
        platform::json::JsonError);
    const auto mended =
        platform::json::ReadText<GetAllParksOfUserResponse>(R"({"Parks": [{"pending_waste": "x"}]})");
    ASSERT_EQ(mended.Parks.size(), 1u);
    // A field that fell back to its default is noted on the park itself, next to the warning in
    // the log. One bad field makes one entry, and the entry holds the text of the warning.
    ASSERT_EQ(mended.Parks[0]->DefaultedWhenRead.size(), 1u);
    EXPECT_NE(mended.Parks[0]->DefaultedWhenRead[0].find("[Park] park field pending_waste refused"),
              std::string::npos);
}

// The defaulted comparison lets whole vectors be compared, so both the cells and their order are
// checked.
struct CellXY {
    std::int32_t x;
    std::int32_t y;
    friend bool operator==(const CellXY&, const CellXY&) = default;
};

// Keeps the order of the package. The pointers are followed without a test, so a package must not
// contain null.
std::vector<CellXY> Cells(const std::vector<VOParkObject*>& package) {
    std::vector<CellXY> cells;
    for (const VOParkObject* o : package) {
        cells.push_back({o->cell_x(), o->cell_y()});
    }
    return cells;
}

// The default path has 15 tiles, 4 cells apart: eight going up from (36, 0) to (36, 28), then
// seven more that close a ring around (36, 32), which itself stays free.
TEST(ParkPackages, DefaultEntrancePathIsAddedOnceAndOnlyWithoutATileAtTheEntrance) {
    const std::vector<CellXY> defaults = {{36, 0},  {36, 4},  {36, 8},  {36, 12}, {36, 16},
                                          {36, 20}, {36, 24}, {36, 28}, {40, 28}, {40, 32},
                                          {40, 36}, {32, 28}, {32, 32}, {32, 36}, {36, 36}};
    struct Case {
        const char* json;
        std::vector<CellXY> expected;
    };
    // What counts is a tile exactly at (36, 0). An empty park gets the path, a park with that tile
    // gets nothing, and a tile at (36, 4) doesn't stop the path from being added.
    const Case cases[] = {
        {"{}", defaults},
        {R"({"Grounds": [{"cell_x": 36, "cell_y": 0}]})", {{36, 0}}},
        {R"({"Grounds": [{"cell_x": 36, "cell_y": 4}]})",
         [&] {
             // The park's own tile comes first and the 15 defaults follow, 16 in all. (36, 4) then
             // appears twice, because the defaults aren't checked against tiles already there.
             std::vector<CellXY> v{{36, 4}};
             v.insert(v.end(), defaults.begin(), defaults.end());
             return v;
         }()},
    };
    for (const Case& c : cases) {
        VOPark park = platform::json::ReadText<VOPark>(c.json);
        // Asking for the packages changes the park: missing path tiles are added to its grounds.
        // The second call finds the new tile at (36, 0) and adds nothing, so both calls give the
        // same cells.
        const auto first = park.GetAllObjectsPackageWise();
        // One package for each of the seven kinds, empty ones included. Grounds are the first,
        // which is why index 0 is compared below.
        ASSERT_EQ(first.size(), 7u);
        EXPECT_EQ(Cells(first[0]), c.expected) << c.json;
        const auto second = park.GetAllObjectsPackageWise();
        EXPECT_EQ(Cells(second[0]), c.expected) << "second enumeration of " << c.json;
        EXPECT_EQ(park.Grounds.size(), c.expected.size());
    }
    VOPark park;
    // Called for its effect on the park alone; the returned packages aren't needed.
    park.GetAllObjectsPackageWise();
    for (const VOGround& tile : park.Grounds) {
        EXPECT_EQ(tile.GroundId, "ground_path_sand");
        // Path tiles made by the client have no id, so code that looks grounds up by id can't
        // count on one being there.
        EXPECT_TRUE(tile.Id().IsNull());
        EXPECT_EQ(tile.Rotation, 0);
        EXPECT_FALSE(tile.flipped());
    }
}

// Holds one object of each kind, with template ids that tell them apart. The ground lies at (36,
// 0) on purpose: anywhere else the default path would be added and the first package would hold 16
// tiles instead of one.
TEST(ParkPackages, PackagesComeInSpawnOrder) {
    VOPark park = platform::json::ReadText<VOPark>(R"({
        "Grounds": [{"cell_x": 36, "cell_y": 0, "ground_id": "g"}], "Enclosures": [{"enclosure_id": "e"}],
        "Buildings": [{"building_id": "b"}], "enclosure_decos": [{"enclosure_deco_id": "ed"}],
        "enclosure_objects": [{"enclosure_object_id": "eo"}], "Animals": [{"animal_id": "a"}],
        "decoration": [{"decoration_id": "d"}]})");
    std::vector<std::string> order;
    for (const auto& package : park.GetAllObjectsPackageWise()) {
        ASSERT_EQ(package.size(), 1u);
        // The template id is optional; "?" would stand out in the comparison for an object without
        // one.
        order.push_back(package[0]->TemplateId().value_or("?"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"g", "e", "b", "ed", "eo", "a", "d"}));
}

// Reads the full prototype answer and samples each list. The sizes are asserted first, as the
// lines after them use fixed indexes, and the indexes follow the order in the fixture file.
TEST(PrototypesFixture, EveryTemplateKindReads) {
    const auto protos = platform::json::ReadText<GetGamePrototypesResponse>(Fixture("game_prototypes.json"));
    EXPECT_FALSE(protos.ChecksumMatches);
    EXPECT_EQ(protos.Checksum, "c0ffee");

    ASSERT_EQ(protos.Parks.size(), 2u);
    const VOParkTemplate& main = protos.Parks[0];
    EXPECT_EQ(main.Id(), "park_main");
    EXPECT_EQ(main.Type(), ParkType::main);
    EXPECT_EQ(main.SceneName(), "ZooMain");
    // No unlock feature is an empty optional and not an empty text, unlike the second park, which
    // names one.
    EXPECT_FALSE(main.Unlock().has_value());
    ASSERT_EQ(main.ExtensionTemplates().size(), 3u);
    EXPECT_EQ(main.ExtensionTemplates()[0].Width(), 32);
    EXPECT_EQ(main.ExtensionTemplates()[0].CellY(), 64);
    EXPECT_TRUE(main.ExtensionTemplates()[2].InitiallyUnlocked()) << "the park's ground open from the start";
    const VOParkTemplate& jurassic = protos.Parks[1];
    EXPECT_EQ(jurassic.Type(), ParkType::jurassic); // by number
    EXPECT_EQ(jurassic.Price(), 250u);
    EXPECT_EQ(jurassic.Currency(), server::Currency::Premium);
    EXPECT_EQ(jurassic.Level(), 20);
    EXPECT_EQ(jurassic.Unlock(), "parkjurassic") << "a feature the unlock manager knows";
    ASSERT_EQ(jurassic.ExtensionTemplates().size(), 1u);
    EXPECT_TRUE(jurassic.ExtensionTemplates()[0].InitiallyUnlocked());

    ASSERT_EQ(protos.Animals.size(), 3u);
    const VOAnimalTemplate& trex = protos.Animals[0];
    EXPECT_EQ(trex.Id, "animal_trex");
    EXPECT_EQ(trex.game_object_type, "object");
    ASSERT_EQ(trex.Upgrades.size(), 1u);
    EXPECT_EQ(trex.Upgrades[0].Stage, 1);
    // The at() call throws when the list is empty, so a lost bonus fails the test instead of
    // reading past the end.
    EXPECT_EQ(trex.Upgrades[0].UpgradeBoni.at(0).Type, UpgradeBonusType::Money_Cap);
    ASSERT_EQ(trex.NeedsInfo.size(), 3u);
    EXPECT_EQ(trex.NeedsInfo[0].NeedType, AnimalNeedType::Food);
    EXPECT_EQ(trex.NeedsInfo[1].NeedType, AnimalNeedType::Care);
    EXPECT_EQ(trex.NeedsInfo[2].NeedType, AnimalNeedType::Play); // lower-case keys
    EXPECT_EQ(trex.NeedsInfo[2].Duration, 1800);
    EXPECT_EQ(trex.FoodType, AnimalFoodType::Meat);
    EXPECT_EQ(trex.BreedingPrice.Price(), 20u);
    EXPECT_EQ(trex.ConstructionTime(), 60);
    EXPECT_TRUE(trex.DinoRun);
    // Larger than 2147483647, the highest signed 32-bit value, so a signed field would not hold
    // it.
    EXPECT_EQ(trex.BreedingCooldown, 4000000000u); // unsigned 32-bit
    ASSERT_EQ(trex.Variants.size(), 1u);
    EXPECT_EQ(trex.Variants[0].RandomChance, 10);
    EXPECT_TRUE(trex.IsNativeIn(ParkType::main));
    EXPECT_TRUE(trex.IsNativeIn(ParkType::jurassic));
    EXPECT_FALSE(trex.IsNativeIn(ParkType::triassic));
    EXPECT_FALSE(protos.Animals[1].IsNativeIn(ParkType::main)); // no "buffed_parks"

    ASSERT_EQ(protos.Enclosures.size(), 3u);
    EXPECT_EQ(protos.Enclosures[0].Type, "grass");
    EXPECT_EQ(protos.Enclosures[0].DecoSpaceIncrease, 2);
    EXPECT_EQ(protos.Enclosures[0].ExtensionPrice.Price(), 1000u);
    EXPECT_EQ(protos.Enclosures[0].ConstructionTime(), 300);
    EXPECT_EQ(protos.EnclosureDecorations.at(0).needed_space, 1);

    ASSERT_EQ(protos.Buildings.size(), 9u);
    EXPECT_EQ(protos.Buildings[0].BuildingType, BuildingType::TICKETOFFICE());
    EXPECT_EQ(protos.Buildings[8].BuildingType, BuildingType::TRANSPORT());
    EXPECT_EQ(protos.Buildings[1].WasteCap, 20);
    ASSERT_TRUE(protos.Buildings[2].StoreInfoTemplate.has_value());
    // The store data stays JSON and is looked up by key. As protos is const, the lookup can't add
    // a missing key.
    EXPECT_EQ(protos.Buildings[2].StoreInfoTemplate->Data["money_cap"], 500);
    EXPECT_FALSE(protos.Buildings[0].StoreInfoTemplate.has_value());
    EXPECT_EQ(protos.Buildings[3].EmployeeSlots.at(0).SlotId, "employee_slot_0");
    EXPECT_TRUE(protos.Buildings[4].BreedingSlots.at(0).InitiallyUnlocked);
    EXPECT_EQ(protos.Buildings[4].BreedingSlots.at(2).MinLevel, 20);
    EXPECT_EQ(protos.Buildings[4].BreedingSlots.at(2).UnlockPrice->Price(), 100u);

    ASSERT_EQ(protos.Decorations.size(), 4u);
    EXPECT_EQ(protos.Decorations[0].type, world::DecorationType::PLANT());
    EXPECT_EQ(protos.Decorations[0].water_duration, 3600);
    EXPECT_FALSE(protos.Decorations[0].EventInfo.has_value());
    EXPECT_EQ(protos.Decorations[1].subtype, DecorationSubType::Event);
    ASSERT_TRUE(protos.Decorations[1].EventInfo.has_value());
    EXPECT_EQ(protos.Decorations[1].EventInfo->Data["event_id"], "lantern_festival");

    ASSERT_EQ(protos.EnclosureObjects.size(), 4u);
    EXPECT_EQ(protos.EnclosureObjects[1].Type, EnclosureObjectTypes::Feeding);
    EXPECT_EQ(protos.EnclosureObjects[2].Type, EnclosureObjectTypes::Toy); // "toy"
    EXPECT_EQ(protos.EnclosureObjects[3].ChargePrice.Price(), 15u);

    ASSERT_EQ(protos.Grounds.size(), 3u);
    EXPECT_EQ(protos.Grounds[0].PathGroundType, PathGroundType::Gravel);
    // A ground without a path kind has an empty value rather than the first kind of the enum, so
    // the two can be told apart.
    EXPECT_FALSE(protos.Grounds[1].PathGroundType.has_value());
    ASSERT_EQ(protos.Employees.size(), 3u);
    EXPECT_EQ(protos.Employees[1].employee_type, EmployeeType::Zookeeper);
    EXPECT_EQ(protos.Employees[2].employee_type, EmployeeType::Garbageman);
}

// A building of an unknown kind is only left out (BuildingRecordsTest); a decoration's fails.
TEST(TemplateReading, KindTextsOutsideTheirListFailTheAnswer) {
    EXPECT_THROW(
        platform::json::ReadText<GetGamePrototypesResponse>(R"({"decorations": [{"type": "statue"}]})"),
        platform::json::JsonError);
}

// Covers a kind that is absent, one that is set and one that is null. The writer has to put out
// something for an empty kind that the reader accepts again.
TEST(TemplateReading, WrittenTemplatesReadBackWithAndWithoutKinds) {
    const char* cases[] = {
        R"({"buildings": [{"_id": "b"}], "decorations": [{"_id": "d"}]})",
        R"({"buildings": [{"building_type": "store"}], "decorations": [{"type": "plant"}]})",
        R"({"buildings": [{"building_type": null}], "decorations": [{"type": null}]})",
    };
    for (const char* text : cases) {
        const auto read = platform::json::ReadText<GetGamePrototypesResponse>(text);
        const std::string written = platform::json::WriteText(read);
        GetGamePrototypesResponse again;
        // This form of ReadText fills an existing object. A throw would mean that the writer
        // produced a kind text outside the list, and the message then shows what was written.
        ASSERT_NO_THROW(platform::json::ReadText(written, again)) << written;
        // The count matters as much as the missing throw: a building of an unknown kind is left
        // out silently, so a badly written kind would show here as an empty list.
        ASSERT_EQ(again.Buildings.size(), 1u);
        // Compares the kind with the one from the first reading and not with a fixed text, so the
        // same check serves all three inputs.
        EXPECT_EQ(again.Buildings[0].BuildingType.TypeString(), read.Buildings[0].BuildingType.TypeString())
            << written;
        EXPECT_EQ(again.Decorations[0].type.TypeString(), read.Decorations[0].type.TypeString()) << written;
    }
}

} // namespace
} // namespace mirelon::park
