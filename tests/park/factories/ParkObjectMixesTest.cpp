/*
 * Checks what the park object factories put on an entity, in which order and with which details,
 * and what they write back into the record they are given. A test takes services from the shared
 * rig, hands a factory its templates and matching definitions, and then creates an entity either
 * by template id or from a record it has filled itself. The result is read back as module names,
 * details of pending modules, render states, occupied cells and the changed record. Own or foreign
 * park is a flag on the rig that takes effect when an entity is created, so it must be set before
 * the create call and holds until it is set again.
 */
#include "park/construction/ConstructionModule.h"
#include "park/decorations/DecorationSeams.h"
#include "park/factories/FactoryRig.h"
#include "park/factories/ModuleNames.h"
#include "park/factories/ParkObjectFactories.h"
#include "park/factories/PendingDataProvider.h"
#include "park/records/BreedingRecords.h"
#include "park/records/BuildingType.h"
#include "park/records/EmployeeRecords.h"
#include "world/entities/MeshRenderModule.h"
#include "world/factories/PendingModule.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using Names = std::vector<std::string>;
using testing::MakeDefinition;
using testing::ModuleNames;
using world::Cell;

// The detail of the first pending module with that name; "-" when there is none.
std::string Detail(const world::GameEntity& entity, const std::string& name) {
    for (const auto* pending : entity.GetModules<world::PendingModule>()) {
        if (pending->Name() == name) {
            return pending->Detail();
        }
    }
    // The dash keeps a missing module apart from one that is present with an empty detail. The
    // lair test needs that difference: it expects "" for EnclosureObjectLairModule but "-" for a
    // path blocker that is not there.
    return "-";
}

// Joins name and detail of each behaviour, in the agent module's order, so one comparison covers
// both: the name AnimalStrollBehaviour with the detail "group 8, walks" becomes
// "AnimalStrollBehaviour (group 8, walks)". The entity must have an agent module, and its
// behaviours must still be pending ones, because the strings are read straight from the cast.
std::vector<std::string> BehaviourNames(const world::GameEntity& entity) {
    std::vector<std::string> names;
    for (auto* behaviour : entity.GetModule<world::IAgentModule>()->Behaviours()) {
        auto* pending = dynamic_cast<world::PendingBehaviour*>(behaviour);
        names.push_back(pending->Name() + " (" + pending->Detail() + ")");
    }
    return names;
}

// Prepares a factory for exactly one template. The definition takes its id from the template, so
// the two match, and gives the object 2 by 2 cells. A test that needs two templates in one
// factory, another size or colour and model variants makes these two calls itself, also with the
// templates first.
template <class Factory, class Template> void Provide(Factory& factory, const Template& templ) {
    factory.Templates().SetTemplates(std::vector<Template>{templ});
    factory.ConditionallyAddGameObjectDefinition(MakeDefinition(templ.Id, 2, 2));
}

// The test framework builds a new fixture, and with it a new rig, for each test. Flags set on the
// rig therefore don't reach the next test, but they do carry over from one loop round to the next
// within a test.
class ParkObjectMixesTest : public ::testing::Test {
protected:
    // Works for factories that already exist: the module order test builds its factories once and
    // then flips this flag between two entities made by the same factory.
    void ShowForeignPark(bool foreign) { rig.parks.showForeign = foreign; }

    testing::FactoryRig rig;
};

// The id is fixed, so callers ask for "raptor". With a time of 1 or 60 seconds the tests expect a
// ConstructionModule on the animal; with 0 the grown animal has none.
VOAnimalTemplate AnimalTemplate(std::int32_t constructionTime) {
    VOAnimalTemplate templ;
    templ.Id = "raptor";
    templ.ConstructionTimeSeconds = constructionTime;
    return templ;
}

// Derives the id from the type, so a record finds its template through the same "b_" prefix plus
// type string. The treasure chest test relies on this when it writes "b_treasure_chest" out by
// hand.
VOBuildingTemplate BuildingTemplate(const BuildingType& type, std::int32_t constructionTime = 0) {
    VOBuildingTemplate templ;
    templ.Id = "b_" + type.TypeString();
    templ.BuildingType = type;
    templ.ConstructionTimeSeconds = constructionTime;
    return templ;
}

// The module sequence of every kind in the own and in a foreign park.
TEST_F(ParkObjectMixesTest, ModuleOrderOfEveryKindInTheOwnAndAForeignPark) {
    // Pairs a kind and a park with the modules expected in creation order. The lists leave out
    // OwnedRecord, which the loop adds to each of them.
    struct Case {
        const char* kind;
        bool foreign;
        Names modules;
    };
    // Serves both animal cases, since an animal gets the same modules in either park. Its
    // ConstructionModule depends on the 60 seconds given to the template below.
    const Names animal = {"GameObjectDefinition",  "SoundModule",        "PinModule",  "AnimalDataProvider",
                          "AnimalPlaceableModule", "ConstructionModule", "AgentModule"};
    const Names decoration = {"GameObjectDefinition",
                              "SoundModule",
                              "PinModule",
                              "DecorationDataProvider",
                              "OutsideEntityPlaceableModule",
                              "BorderModule",
                              "EnclosureInfluenceModule",
                              "RangedJobProviderModule"};
    const Names enclosureDecoration = {"GameObjectDefinition",
                                       "SoundModule",
                                       "EnclosureDecorationDataProvider",
                                       "EnclosureDecorationPlaceableModule",
                                       "BorderModule",
                                       "EnclosureDecorationPathBlockerModule"};
    // The foreign enclosure is the shorter form, and the own one starts with the same 12 modules.
    // The list for the own park can therefore be a copy with four more at the end, which makes 16.
    const Names enclosureForeign = {"GameObjectDefinition",
                                    "SoundModule",
                                    "EnclosureDataProvider",
                                    "GroundModule",
                                    "BorderModule",
                                    "PinModule",
                                    "EnclosureContainerModule",
                                    "EnclosurePlaceableModule",
                                    "EnclosurePathUnblockerModule",
                                    "EnclosureInfluenceModule",
                                    "RangedJobProviderModule",
                                    "ConstructionModule"};
    Names enclosureOwn = enclosureForeign;
    enclosureOwn.insert(enclosureOwn.end(), {"EnclosureCareModule", "EnclosureFeedModule",
                                             "EnclosurePlayModule", "EntranceConnectionModule"});
    const Names objectForeign = {"GameObjectDefinition",
                                 "SoundModule",
                                 "PinModule",
                                 "EnclosureObjectDataProvider",
                                 "EnclosureObjectPlaceableModule",
                                 "BorderModule",
                                 "EnclosureObjectFoodModule"};
    // An own enclosure object differs by one module at the very end, the path blocker. A foreign
    // one has no blocker as long as the rig isn't switching parks.
    Names objectOwn = objectForeign;
    objectOwn.push_back("EnclosureObjectPathBlockerModule");
    const Names path = {"GameObjectDefinition",
                        "SoundModule",
                        "PinModule",
                        "PathUnblockerModule",
                        "PathDataProviderModule",
                        "GroundPathPlaceableModule",
                        "OutsideEntityPlaceableModule"};
    // The own store is written out in full instead of being extended from this list, because its
    // two extra modules, EntranceConnectionModule and GenericEntityPlaceableModule, sit in the
    // middle: one before and one after ConstructionModule.
    const Names storeForeign = {"GameObjectDefinition", "SoundModule", "PinModule",
                                "BuildingDataProvider", "StoreModule", "ConstructionModule",
                                "BorderModule"};
    const Names storeOwn = {"GameObjectDefinition",
                            "SoundModule",
                            "PinModule",
                            "BuildingDataProvider",
                            "StoreModule",
                            "EntranceConnectionModule",
                            "ConstructionModule",
                            "GenericEntityPlaceableModule",
                            "BorderModule"};

    // Covers seven kinds twice, once per park. Kinds that use the same list in both rows are the
    // ones whose modules must not depend on who owns the park.
    const Case cases[] = {
        {"animal", false, animal},
        {"animal", true, animal},
        {"store", false, storeOwn},
        {"store", true, storeForeign},
        {"decoration", false, decoration},
        {"decoration", true, decoration},
        {"enclosure decoration", false, enclosureDecoration},
        {"enclosure decoration", true, enclosureDecoration},
        {"enclosure", false, enclosureOwn},
        {"enclosure", true, enclosureForeign},
        {"enclosure object", false, objectOwn},
        {"enclosure object", true, objectForeign},
        {"ground path", false, path},
        {"ground path", true, path},
    };

    // The second argument switches to low graphics, as the render state test shows; it is off
    // here.
    AnimalFactory animals(rig.Services(), false);
    Provide(animals, AnimalTemplate(60));
    BuildingFactory buildings(rig.Services());
    VOBuildingTemplate store = BuildingTemplate(BuildingType::STORE(), 30);
    // The store info brings the StoreModule. A store template without it gets no such module,
    // which the store row of BuildingModulesByType checks.
    store.StoreInfoTemplate = StoreInfoTemplate{nlohmann::json{{"money_cap", 500}}};
    Provide(buildings, store);
    DecorationFactory decorations(rig.Services());
    VODecorationTemplate deco;
    deco.Id = "tree";
    Provide(decorations, deco);
    EnclosureDecorationFactory enclosureDecorations(rig.Services());
    VOEnclosureDecorationTemplate enclosureDeco;
    enclosureDeco.Id = "rock";
    Provide(enclosureDecorations, enclosureDeco);
    EnclosureFactory enclosures(rig.Services());
    VOEnclosureTemplate enclosure;
    enclosure.Id = "pen";
    Provide(enclosures, enclosure);
    EnclosureObjectFactory objects(rig.Services(), nullptr);
    VOEnclosureObjectTemplate trough;
    trough.Id = "trough";
    // The type selects the module that stands after BorderModule: Feeding gives
    // EnclosureObjectFoodModule here, while the lair test finds EnclosureObjectLairModule for the
    // type Lair.
    trough.Type = EnclosureObjectTypes::Feeding;
    Provide(objects, trough);
    GroundPathFactory paths(rig.Services());
    VOGroundTemplate ground;
    ground.Id = "ground_path_sand";
    Provide(paths, ground);

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.foreign ? " in a foreign park" : " in the own park"));
        // Has to come before the entity is created below, since the factories are shared by both
        // parks and choose the modules at creation.
        ShowForeignPark(c.foreign);
        const std::string kind = c.kind;
        std::shared_ptr<world::GameEntity> entity;
        if (kind == "animal") {
            entity = animals.CreateNewEntityByTemplateId("raptor", {});
        } else if (kind == "store") {
            entity = buildings.CreateNewEntityByTemplateId(store.Id, {});
        } else if (kind == "decoration") {
            entity = decorations.CreateNewEntityByTemplateId("tree", {});
        } else if (kind == "enclosure decoration") {
            entity = enclosureDecorations.CreateNewEntityByTemplateId("rock", {});
        } else if (kind == "enclosure") {
            entity = enclosures.CreateNewEntityByTemplateId("pen", {});
        } else if (kind == "enclosure object") {
            // Takes "ground path" in the final else below, so a new kind in the table needs its
            // own branch here or it would be built as a path.
            entity = objects.CreateNewEntityByTemplateId("trough", {});
        } else {
            entity = paths.CreateNewEntityByTemplateId("ground_path_sand", {});
        }
        // An ASSERT leaves the whole test, so the remaining cases are not run after a null entity.
        // That is needed because the next checks dereference it.
        ASSERT_NE(entity, nullptr);
        Names expected = c.modules;
        expected.push_back("OwnedRecord"); // a new object holds its fresh record last
        EXPECT_EQ(ModuleNames(*entity), expected);
        // Holds for the timed kinds too: an animal or store with a ConstructionModule still starts
        // in the Default state.
        EXPECT_EQ(entity->CurrentState(), world::GameEntityState::Default);
        ASSERT_NE(entity->Data(), nullptr);
    }
}

// The type modules, the construction module and the placement rule of every building type, own park.
TEST_F(ParkObjectMixesTest, BuildingModulesByType) {
    struct Case {
        const BuildingType& type;
        Names modules;
    };
    // Each row lists just the modules between BuildingDataProvider and BorderModule. The ticket
    // office has no ConstructionModule although its template gets 45 seconds like the others.
    // WasteBinModule and LotteryModule stand before ConstructionModule, while the employee,
    // breeding, guild, information and transport modules follow it. The first three types use the
    // generic placement rule, the rest the outside one.
    const Case cases[] = {
        {BuildingType::TICKETOFFICE(), {"TicketOfficeModule", "GenericEntityPlaceableModule"}},
        {BuildingType::WASTEBIN(), {"WasteBinModule", "ConstructionModule", "GenericEntityPlaceableModule"}},
        {BuildingType::STORE(), {"ConstructionModule", "GenericEntityPlaceableModule"}}, // no store_info
        {BuildingType::EMPLOYEE(),
         {"ConstructionModule", "EmployeeBuildingModule", "OutsideEntityPlaceableModule"}},
        {BuildingType::BREEDING(),
         {"ConstructionModule", "BreedingBuildingModule", "OutsideEntityPlaceableModule"}},
        {BuildingType::TREASURECHEST(),
         {"LotteryModule", "ConstructionModule", "OutsideEntityPlaceableModule"}},
        {BuildingType::GUILD(),
         {"ConstructionModule", "GuildBuildingModule", "OutsideEntityPlaceableModule"}},
        {BuildingType::INFORMATION(),
         {"ConstructionModule", "InformationBuildingModule", "OutsideEntityPlaceableModule"}},
        {BuildingType::TRANSPORT(),
         {"ConstructionModule", "TransportBuildingModule", "OutsideEntityPlaceableModule"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.TypeString());
        BuildingFactory factory(rig.Services());
        Provide(factory, BuildingTemplate(c.type, 45));
        VOBuilding record;
        // Must be the same string that BuildingTemplate builds, because the record names its
        // template by this id.
        record.BuildingId = "b_" + c.type.TypeString();
        const auto entity = factory.CreateEntity(record, {});
        // These four open every building's list and BorderModule closes it. No OwnedRecord is
        // expected, unlike in the test above, because this entity is made from a record the test
        // owns and not by template id.
        Names expected = {"GameObjectDefinition", "SoundModule", "PinModule", "BuildingDataProvider"};
        expected.insert(expected.end(), c.modules.begin(), c.modules.end());
        expected.push_back("BorderModule");
        EXPECT_EQ(ModuleNames(*entity), expected);
    }
}

TEST_F(ParkObjectMixesTest, AnimalRenderStatesInNormalAndLowGraphics) {
    struct Case {
        bool low;
        std::vector<std::optional<std::string>> states;
    };
    // The null state of the definition is spread over three looks, plain, "_red" and "_big", each
    // grown and as a baby, which gives six names. "idle" is passed through once at the end, so two
    // states become seven. In low graphics the six get "_low" appended, and the null state turns
    // into plain "_low", while "idle" stays as it is.
    const Case cases[] = {
        {false, {std::nullopt, "_baby", "_red", "_red_baby", "_big", "_big_baby", "idle"}},
        {true, {"_low", "_baby_low", "_red_low", "_red_baby_low", "_big_low", "_big_baby_low", "idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low ? "low graphics" : "normal graphics");
        AnimalFactory factory(rig.Services(), c.low);
        factory.Templates().SetTemplates(std::vector<VOAnimalTemplate>{AnimalTemplate(0)});
        auto def = MakeDefinition("raptor", 2, 2, {std::nullopt, "idle"});
        def->ColorVariants = {"_red"};
        def->ModelVariants = {"_big"};
        factory.ConditionallyAddGameObjectDefinition(def);
        const auto entity = factory.CreateNewEntityByTemplateId("raptor", {});
        auto* renderer = dynamic_cast<world::MeshRenderModule*>(entity->Renderer());
        EXPECT_EQ(renderer->RenderStates(), c.states);
        // A new animal without a variant starts in the first state of the list, which is null in
        // normal graphics and "_low" in low graphics.
        EXPECT_EQ(renderer->State(), c.low ? std::optional<std::string>("_low") : std::nullopt);
    }
}

TEST_F(ParkObjectMixesTest, AnimalRecordShapeAndBehaviours) {
    AnimalFactory factory(rig.Services(), false);
    factory.Templates().SetTemplates(std::vector<VOAnimalTemplate>{AnimalTemplate(0)});
    // Uses 3 by 3 cells instead of the 2 by 2 from Provide, so the count for the grown animal, 9,
    // can be told from the single cell of the baby.
    auto def = MakeDefinition("raptor", 3, 3);
    def->ColorVariants = {"_red"};
    factory.ConditionallyAddGameObjectDefinition(def);

    VOAnimal adult;
    adult.animal_id = "raptor";
    adult.CellX = 10;
    adult.CellY = 12;
    // Level 0 is below the range the factory accepts and is raised to 1 in the record itself. The
    // baby's level 3 further down is left alone.
    adult.Level = 0;
    adult.VariantId = "raptor_red";
    // CreateEntity changes the record it is given, which is why the next checks read adult and not
    // the entity. The entry "shiny" sets the Shiny flag; "gold" by itself doesn't, as the second
    // animal shows.
    const auto grown = factory.CreateEntity(adult, {"gold", "shiny"});
    EXPECT_EQ(adult.Level, 1);
    EXPECT_TRUE(adult.Shiny);
    EXPECT_FALSE(grown->HasModule<ConstructionModule>());
    EXPECT_EQ(grown->Spatial()->Rotation(), 180);
    EXPECT_EQ(grown->Spatial()->OccupiedCells().Count(), 9);
    // Comes from the variant id: "raptor_red" matches the colour variant "_red" of the definition.
    // The baby has no variant id and so shows plain "_baby".
    EXPECT_EQ(grown->Renderer()->State(), std::optional<std::string>("_red"));
    EXPECT_EQ(BehaviourNames(*grown),
              (Names{"AnimalPossibilityJobBehaviour (group 8)", "AnimalStrollBehaviour (group 8, walks)"}));
    EXPECT_EQ(grown->Data()->TemplateName(), "animals");

    VOAnimal baby;
    baby.animal_id = "raptor";
    baby.CellX = 10;
    baby.CellY = 12;
    baby.Level = 3;
    // The adult record has no such time. With it the animal counts as a baby, so it shows the baby
    // state and takes up just its own cell (10, 12) instead of nine.
    baby.AdultTime = kernel::EpochTime(1'800'000'000);
    // The flag is changed after the grown animal was made, so from here on the tests look at a
    // foreign park. The second animal is a baby and foreign at once, and its single, idle-only
    // behaviour is the outcome of both together.
    ShowForeignPark(true);
    const auto young = factory.CreateEntity(baby, {"gold"});
    EXPECT_EQ(baby.Level, 3);
    EXPECT_FALSE(baby.Shiny);
    EXPECT_EQ(young->Spatial()->OccupiedCells().Count(), 1);
    EXPECT_TRUE(young->Spatial()->Occupies(Cell::GetCell(10, 12)));
    EXPECT_EQ(young->Renderer()->State(), std::optional<std::string>("_baby"));
    EXPECT_EQ(BehaviourNames(*young), (Names{"AnimalStrollBehaviour (group 8, idle only)"}));
}

TEST_F(ParkObjectMixesTest, TimedAnimalsAndEnclosuresGetTheirNamedConstruction) {
    AnimalFactory animals(rig.Services(), false);
    // One second is enough for an animal to get a construction.
    Provide(animals, AnimalTemplate(1));
    const auto animal = animals.CreateNewEntityByTemplateId("raptor", {});
    ASSERT_TRUE(animal->HasModule<ConstructionModule>());
    EXPECT_EQ(animal->GetModule<ConstructionModule>()->CommandName(), "Animal");
    EXPECT_TRUE(animal->GetModule<ConstructionModule>()->IsAnimalConstruction());

    EnclosureFactory enclosures(rig.Services());
    // No construction time is set, yet the enclosure must have a ConstructionModule. For animals
    // the module depends on the time; for enclosures it doesn't. The command names "Animal" and
    // "Enclosure" then tell the two constructions apart.
    VOEnclosureTemplate untimed;
    untimed.Id = "pen";
    Provide(enclosures, untimed);
    const auto enclosure = enclosures.CreateNewEntityByTemplateId("pen", {});
    ASSERT_TRUE(enclosure->HasModule<ConstructionModule>());
    EXPECT_EQ(enclosure->GetModule<ConstructionModule>()->CommandName(), "Enclosure");
    EXPECT_FALSE(enclosure->GetModule<ConstructionModule>()->IsAnimalConstruction());
}

TEST_F(ParkObjectMixesTest, StoreInfoIsSeededOnlyWhenTheRecordHasNone) {
    BuildingFactory factory(rig.Services());
    VOBuildingTemplate store = BuildingTemplate(BuildingType::STORE());
    store.StoreInfoTemplate = StoreInfoTemplate{nlohmann::json{{"money_cap", 500}}};
    Provide(factory, store);

    // The record has no store info, so the factory fills it from the template: the cap of 500 is
    // taken over and the money starts at 0.
    VOBuilding fresh;
    fresh.BuildingId = store.Id;
    factory.CreateEntity(fresh, {});
    ASSERT_TRUE(fresh.StoreInfo);
    EXPECT_EQ(fresh.StoreInfo->Money, 0);
    EXPECT_EQ(fresh.StoreInfo->MoneyCap, 500);

    // An existing store info is kept as a whole. The cap stays at 300 and is not raised to the
    // template's 500, and the 120 already earned is not reset.
    VOBuilding earning;
    earning.BuildingId = store.Id;
    earning.StoreInfo = StoreInfo{120, 300};
    factory.CreateEntity(earning, {});
    EXPECT_EQ(earning.StoreInfo->Money, 120);
    EXPECT_EQ(earning.StoreInfo->MoneyCap, 300);
}

TEST_F(ParkObjectMixesTest, TreasureChestGetsAnEmptyLotteryRecord) {
    BuildingFactory factory(rig.Services());
    Provide(factory, BuildingTemplate(BuildingType::TREASURECHEST()));
    VOBuilding chest;
    chest.BuildingId = "b_treasure_chest";
    factory.CreateEntity(chest, {});
    // The lottery info is optional and the time inside it is too, so both are asserted before they
    // are read. An empty record still has a time for the last chest; it is not left unset.
    ASSERT_TRUE(chest.LotteryInfo);
    EXPECT_EQ(chest.LotteryInfo->TreasureChestsOpened, 0);
    ASSERT_TRUE(chest.LotteryInfo->LastTreasureChest);
    EXPECT_EQ(chest.LotteryInfo->LastTreasureChest->ToLong(), -62135596800);
}

TEST_F(ParkObjectMixesTest, SlotsAreSeededFromTheTemplateUnlessTheRecordHasSome) {
    BuildingFactory factory(rig.Services());
    VOBuildingTemplate office = BuildingTemplate(BuildingType::EMPLOYEE());
    // Slots of an employee building are copied whether unlocked or not, so two template slots give
    // two record slots with their flags preserved. Each gets an id of its own and no team.
    office.EmployeeSlots = {{true, "slot_a"}, {false, "slot_b"}};
    VOBuildingTemplate hatchery = BuildingTemplate(BuildingType::BREEDING());
    // The second value says whether the slot is unlocked from the start. nest_1 is not, so three
    // template slots become two in the record, nest_2 and nest_3, in template order.
    hatchery.BreedingSlots = {{"nest_1", false, 0, std::nullopt},
                              {"nest_2", true, 0, std::nullopt},
                              {"nest_3", true, 0, std::nullopt}};
    // Both templates go in with one call, since Provide would hand over a list with one template
    // only. Each still needs its own definition.
    factory.Templates().SetTemplates(std::vector<VOBuildingTemplate>{office, hatchery});
    factory.ConditionallyAddGameObjectDefinition(MakeDefinition(office.Id, 2, 2));
    factory.ConditionallyAddGameObjectDefinition(MakeDefinition(hatchery.Id, 2, 2));

    VOBuilding staff;
    staff.BuildingId = office.Id;
    factory.CreateEntity(staff, {});
    ASSERT_EQ(staff.EmployeeSlots.size(), 2u);
    EXPECT_EQ(staff.EmployeeSlots[0].TemplateId, "slot_a");
    EXPECT_TRUE(staff.EmployeeSlots[0].Unlocked);
    EXPECT_EQ(staff.EmployeeSlots[1].TemplateId, "slot_b");
    EXPECT_FALSE(staff.EmployeeSlots[1].Unlocked);
    EXPECT_TRUE(staff.EmployeeSlots[0].EmployeeTeamId.empty());
    EXPECT_NE(staff.EmployeeSlots[0].Id, staff.EmployeeSlots[1].Id);

    VOBuilding breeding;
    breeding.BuildingId = hatchery.Id;
    factory.CreateEntity(breeding, {});
    ASSERT_EQ(breeding.BreedingSlots.size(), 2u); // only the slots unlocked from the start
    EXPECT_EQ(breeding.BreedingSlots[0].TemplateId, "nest_2");
    EXPECT_EQ(breeding.BreedingSlots[1].TemplateId, "nest_3");
    EXPECT_EQ(breeding.BreedingSlots[0].CleaningTime->ToLong(), 0);

    VOBuilding kept;
    kept.BuildingId = hatchery.Id;
    // nest_1 is the slot that seeding would leave out. Finding it alone afterwards shows that one
    // existing slot is enough to stop the seeding, and that nothing is merged in from the
    // template.
    kept.BreedingSlots.push_back(
        VOBreedingSlot{kernel::MongoId("kept"), "nest_1", std::nullopt, std::nullopt, false});
    factory.CreateEntity(kept, {});
    ASSERT_EQ(kept.BreedingSlots.size(), 1u);
    EXPECT_EQ(kept.BreedingSlots[0].TemplateId, "nest_1");
}

TEST_F(ParkObjectMixesTest, EnclosureObjectPathBlockerFollowsOwnParkAndSwitching) {
    struct Case {
        bool foreign;
        bool switching;
        bool blocker;
    };
    // All four combinations are listed. The blocker is there when both flags are equal: own park
    // without switching, or foreign park while switching.
    const Case cases[] = {
        {false, false, true}, {true, false, false}, {true, true, true}, {false, true, false}};
    EnclosureObjectFactory factory(rig.Services(), nullptr);
    VOEnclosureObjectTemplate lair;
    lair.Id = "lair";
    lair.Type = EnclosureObjectTypes::Lair;
    Provide(factory, lair);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.foreign) + " " + std::to_string(c.switching));
        ShowForeignPark(c.foreign);
        // Both flags are set in each round because the rig keeps them; a value left from the round
        // before would change the outcome.
        rig.parks.switching = c.switching;
        const auto entity = factory.CreateNewEntityByTemplateId("lair", {});
        EXPECT_TRUE(entity->HasModule<world::PendingModule>());
        EXPECT_EQ(Detail(*entity, "EnclosureObjectPathBlockerModule"), c.blocker ? "group 16" : "-");
        // An empty string means the lair module is present and has no detail; if it were missing,
        // Detail would answer "-". It must be there in all four cases.
        EXPECT_EQ(Detail(*entity, "EnclosureObjectLairModule"), "");
    }
}

TEST_F(ParkObjectMixesTest, PathTilesBeyondTheEntranceStripOpenTheParkPaths) {
    GroundPathFactory factory(rig.Services());
    VOGroundTemplate sand;
    sand.Id = "ground_path_sand";
    Provide(factory, sand);
    // Rows 32 and 33 lie on either side of the border: up to 32 a tile opens group 4, from 33 on
    // it opens group 1. Row 0 checks the far end of the strip.
    for (const auto& [y, group] :
         std::vector<std::pair<int, std::string>>{{33, "group 1"}, {32, "group 4"}, {0, "group 4"}}) {
        SCOPED_TRACE(y);
        VOGround tile;
        tile.GroundId = "ground_path_sand";
        tile.CellY = y;
        const auto entity = factory.CreateEntity(tile, {});
        EXPECT_EQ(Detail(*entity, "PathUnblockerModule"), group);
        EXPECT_EQ(entity->Renderer()->Layer(), "Path");
        EXPECT_EQ(entity->Data()->TemplateName(), "paths");
    }
}

TEST_F(ParkObjectMixesTest, EventDecorationsGetTheirEventModuleLast) {
    DecorationFactory factory(rig.Services());
    VODecorationTemplate lantern;
    lantern.Id = "lantern";
    lantern.EventInfo = VOEventDecorationInfo{nlohmann::json::object()};
    Provide(factory, lantern);
    const auto entity = factory.CreateNewEntityByTemplateId("lantern", {});
    const Names names = ModuleNames(*entity);
    // The index below is unsigned, so with fewer than two names the subtraction would wrap around.
    // The event module is second to last because an object created by template id has OwnedRecord
    // after all others.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "EventDecorationModule");
}

// The UI layer's menu follows the data provider it asks.
TEST_F(ParkObjectMixesTest, DecorationsGetTheMenuOfTheUiLayerAfterTheirDataProvider) {
    // The two types are empty because just their class names matter. They are not pending modules,
    // so ModuleName takes the name from the type and cuts off everything up to the last "::",
    // which also removes the enclosing test function.
    struct DecorationMenu : world::EntityModule {};
    struct EnclosureDecorationMenu : world::EntityModule {};
    struct Menus : IDecorationMenus {
        std::shared_ptr<world::EntityModule> MakeDecorationMenu() const override {
            return std::make_shared<DecorationMenu>();
        }
        std::shared_ptr<world::EntityModule> MakeEnclosureDecorationMenu() const override {
            return std::make_shared<EnclosureDecorationMenu>();
        }
    } menus;
    // This is a copy, so the menus are known to these two factories but not to the rig. The copy
    // holds the address of a local object, which must live as long as entities are being created.
    FactoryServices services = rig.Services();
    services.DecorationMenus = &menus;
    DecorationFactory decorations(services);
    VODecorationTemplate palm;
    palm.Id = "palm";
    Provide(decorations, palm);
    EnclosureDecorationFactory enclosureDecorations(services);
    VOEnclosureDecorationTemplate rock;
    rock.Id = "rock";
    Provide(enclosureDecorations, rock);
    struct Case {
        Names names;
        const char* provider;
        const char* menu;
    };
    // The entities are built while the table is filled, and only their names are kept as strings,
    // so the table doesn't depend on them afterwards.
    const Case cases[] = {
        {ModuleNames(*decorations.CreateNewEntityByTemplateId("palm", {})), "DecorationDataProvider",
         "DecorationMenu"},
        {ModuleNames(*enclosureDecorations.CreateNewEntityByTemplateId("rock", {})),
         "EnclosureDecorationDataProvider", "EnclosureDecorationMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        const auto provider = std::find(c.names.begin(), c.names.end(), c.provider);
        // The order of the two assertions matters: stepping one past the provider is valid only
        // once it is known to be in the list. The second then makes sure there is an element to
        // compare with the menu.
        ASSERT_NE(provider, c.names.end());
        ASSERT_NE(provider + 1, c.names.end());
        EXPECT_EQ(provider[1], c.menu);
    }
}

} // namespace
} // namespace mirelon::park
