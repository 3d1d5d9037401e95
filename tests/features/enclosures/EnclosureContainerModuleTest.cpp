/*
 * Checks the container that holds an enclosure's animals, objects and decorations: what it refuses
 * and why, how many animals it can take, and how its contents follow it. The fixture makes
 * entities through the park's own factories from records it keeps, so a test can change a record
 * afterwards and see the container answer differently. Making an entity adds it to the own park
 * but not to a container; a test does that with RegisterContainedEntity, or with
 * InitializeContainedEntities, which takes in what the records assign to the enclosure. Placement
 * questions go to GetInvalidCells, which returns cells and appends reasons, and to CanHost, which
 * gives a plain yes or no.
 */
#include "features/enclosures/EnclosureContainerModule.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureServices.h"
#include "kernel/values/DateUtils.h"
#include "park/PlacementFakes.h"
#include "park/factories/FactoryRig.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/NotPlaceableReason.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using world::Cell;
using world::NotPlaceableReason;

// Seconds since the Unix epoch. The fixture's clock stands still at this moment, and a new pen's
// three need times are set to it.
constexpr std::int64_t kNow = 1'767'225'600;

// Real enclosures, animals, objects and decorations as the park's factories make them with this
// area's providers: a 10 x 10 "grass" pen at (20, 30) in the own park.
class EnclosureContainerTest : public ::testing::Test {
protected:
    // Templates are set on each factory together with a definition of the same id, which gives the
    // size in cells: 10 x 10 for the pen, 1 x 1 for animals and the rock, 2 x 1 for objects.
    EnclosureContainerTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        pen.Space = 12;
        pen.DecoSpace = 3;
        trex.Id = "animal_trex";
        trex.AllowedEnclosureType = "grass";
        trex.NeededSpace = 4;
        trex.MaxMates = 3;
        // The Play need names the one toy this species accepts. It is set before the copies below,
        // so stego and raptor want toy_ball too.
        trex.NeedsInfo = {park::AnimalNeedInfo{park::AnimalNeedType::Play, 1800, 2, "toy_ball"}};
        stego = trex;
        stego.Id = "animal_stego";
        stego.NeededSpace = 2;
        raptor = trex;
        raptor.Id = "animal_raptor";
        // The capital letter is deliberate test data: the reason key built from this type is
        // expected in lower case, as wrong_enclosuretype_sand.
        raptor.AllowedEnclosureType = "Sand";
        shy = trex;
        shy.Id = "animal_shy";
        // Without any need this species has no Play entry, so even toy_ball is wrong for it.
        shy.NeedsInfo.clear();
        std::vector<park::VOAnimalTemplate> species{trex, stego, raptor, shy};
        // Species for the capacity test, named after their numbers: space 3 and 5 mates become
        // cap_3_5. The space of 0 tests the division by needed space, and INT32_MAX takes the
        // mates limit out of play.
        for (auto [space, mates] :
             {std::pair{3, 5}, std::pair{2, 4}, std::pair{0, 4}, std::pair{1, INT32_MAX}, std::pair{1, 4}}) {
            park::VOAnimalTemplate sized = trex;
            sized.Id = "cap_" + std::to_string(space) + "_" + std::to_string(mates);
            sized.NeededSpace = space;
            sized.MaxMates = mates;
            species.push_back(sized);
        }
        for (const char* id : {"toy_ball", "toy_bone", "trough", "trough_b"}) {
            park::VOEnclosureObjectTemplate object;
            object.Id = id;
            object.AllowedEnclosureType = "grass";
            // The id's prefix decides the type, so there are two toys and two feeding objects. Two
            // of each are needed to show that a second object of the same type is refused even
            // when its id differs.
            object.Type = std::string(id).starts_with("toy") ? park::EnclosureObjectTypes::Toy
                                                             : park::EnclosureObjectTypes::Feeding;
            objectTemplates.push_back(object);
        }
        park::VOEnclosureDecorationTemplate rock;
        rock.Id = "rock";
        rock.allowed_enclosure_type = "grass";
        // One rock fits the pen's decoration space of 3, two need 4 and do not.
        rock.needed_space = 2;
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        animals.Templates().SetTemplates(species);
        for (const park::VOAnimalTemplate& templ : species) {
            animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(templ.Id, 1, 1));
        }
        objects.Templates().SetTemplates(objectTemplates);
        for (const auto& object : objectTemplates) {
            objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(object.Id, 2, 1));
        }
        decorations.Templates().SetTemplates(std::vector<park::VOEnclosureDecorationTemplate>{rock});
        decorations.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("rock", 1, 1));
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
    }

    // Also called by the member initialisers of the factories, so rig and providers must be
    // declared before them.
    park::FactoryServices Services() {
        park::FactoryServices services = rig.Services();
        services.DataProviders = &providers;
        return services;
    }

    // Makes a pen and adds it to the own park. Its record becomes enclosureRecords.back(), which
    // tests use right after the call to change space or connection. The id is what contents name
    // in EnclosureInstanceId to belong to this pen.
    world::GameEntityPtr Pen(const std::string& id = "e1", Cell at = Cell::GetCell(20, 30)) {
        // Each record has its own allocation, so this reference and the ones tests keep stay valid
        // when the vector grows.
        auto& record = *enclosureRecords.emplace_back(std::make_unique<park::VOEnclosure>());
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId(id);
        record.CellX = at.X();
        record.CellY = at.Y();
        record.Space = 12;
        record.IsConnectedToEntrance = true;
        record.CareTime = kernel::EpochTime(kNow);
        record.FoodTime = kernel::EpochTime(kNow);
        record.PlayTime = kernel::EpochTime(kNow);
        world::GameEntityPtr entity = enclosures.CreateEntity(record, {});
        Own().AddEntity(entity, false);
        return entity;
    }
    world::IEntityManager& Own() { return rig.parks.own->EntityManager(); }

    // The enclosureId only goes into the record. Whether the container accepts the animal is
    // settled later, when it is registered and the two ids are compared.
    world::GameEntityPtr Animal(const std::string& species, Cell at, const std::string& enclosureId = "e1") {
        auto& record = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        // One counter serves animals, objects and decorations, so no two contents of a test share
        // a number: a1, o2, d3.
        record.InstanceId = kernel::MongoId("a" + std::to_string(++made));
        record.animal_id = species;
        record.CellX = at.X();
        record.CellY = at.Y();
        record.EnclosureInstanceId = enclosureId;
        record.Gender = "male";
        return Finish(animals.CreateEntity(record, {}));
    }
    world::GameEntityPtr Object(const std::string& id, Cell at, const std::string& enclosureId = "e1") {
        auto& record = *objectRecords.emplace_back(std::make_unique<park::VOEnclosureObject>());
        record.InstanceId = kernel::MongoId("o" + std::to_string(++made));
        record.EnclosureObjectId = kernel::MongoId(id);
        record.CellX = at.X();
        record.CellY = at.Y();
        record.EnclosureInstanceId = enclosureId;
        return Finish(objects.CreateEntity(record, {}));
    }
    world::GameEntityPtr Rock(Cell at, const std::string& enclosureId = "e1") {
        auto& record = *decorationRecords.emplace_back(std::make_unique<park::VOEnclosureDecoration>());
        record.InstanceId = kernel::MongoId("d" + std::to_string(++made));
        record.EnclosureDecorationId = "rock";
        record.CellX = at.X();
        record.CellY = at.Y();
        record.EnclosureInstanceId = enclosureId;
        return Finish(decorations.CreateEntity(record, {}));
    }
    // Puts the entity into the own park and leaves the containers alone, so a test can ask about a
    // content that is not registered yet.
    world::GameEntityPtr Finish(world::GameEntityPtr entity) {
        Own().AddEntity(entity, false);
        return entity;
    }

    // The result is dereferenced without a check, so the enclosure must carry the real module; the
    // first test covers that.
    static EnclosureContainerModule& Container(const world::GameEntityPtr& enclosure) {
        return *enclosure->GetModule<EnclosureContainerModule>();
    }
    // Strips the common prefix from each reason's text and keeps the order, so tests can compare
    // short keys and their sequence at once.
    static std::vector<std::string> Keys(const std::vector<NotPlaceableReason>& reasons) {
        std::vector<std::string> keys;
        for (const NotPlaceableReason& reason : reasons) {
            keys.push_back(reason.Display().substr(NotPlaceableReason::KeyPrefix.size()));
        }
        return keys;
    }
    // An inner cell of the pen, counted from its lower left inner corner.
    Cell Inside(const world::GameEntityPtr& enclosure, int dx, int dy) {
        // Offsets count from the inner area and not from the pen's own cell, so tests need not
        // know how wide the border is.
        const world::Rectangle2D bounds = Container(enclosure).GetInnerCells().Bounds();
        return Cell::GetCell(bounds.X + dx, bounds.Y + dy);
    }

    // Declared first, as the factories, the batch manager and the own park all draw on it; it is
    // therefore destroyed last.
    testing::FactoryRig rig;
    // The commands' services: a stray's new place goes out through the batch.
    testing::FakeServiceLocator locator;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    // Both functions return constants, so nothing here depends on when the test runs.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // The second argument is a constant as well, which keeps the results repeatable.
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(clock), [] { return 0.5f; }};
    park::VOEnclosureTemplate pen;
    park::VOAnimalTemplate trex, stego, raptor, shy;
    std::vector<park::VOEnclosureObjectTemplate> objectTemplates;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::EnclosureObjectFactory objects{Services(), nullptr};
    park::EnclosureDecorationFactory decorations{Services()};
    // Held for the whole test, because the entities are made from these records and tests read
    // them back to see what the container wrote.
    std::vector<std::unique_ptr<park::VOEnclosure>> enclosureRecords;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    std::vector<std::unique_ptr<park::VOEnclosureObject>> objectRecords;
    std::vector<std::unique_ptr<park::VOEnclosureDecoration>> decorationRecords;
    int made = 0;
};

TEST_F(EnclosureContainerTest, TheFactoryGivesEveryEnclosureARealContainer) {
    const world::GameEntityPtr enclosure = Pen();
    // One module has to answer to all of these interfaces, since other areas look it up by the
    // interface they know and not by its class.
    EXPECT_NE(enclosure->GetModule<world::IEnclosureContainerModule>(), nullptr);
    EXPECT_NE(enclosure->GetModule<park::IEnclosureContainerModule>(), nullptr);
    EXPECT_NE(enclosure->GetModule<movement::IEnclosurePathCells>(), nullptr);
    EXPECT_NE(enclosure->GetModule<park::IAddAnimalPin>(), nullptr);
    EXPECT_FALSE(Container(enclosure).GetInnerCells().Empty());
}

// The animal rules in order, each case on a fresh pen; "the others" never include the animal.
TEST_F(EnclosureContainerTest, AnimalRulesGiveTheirReasonsInOrderAndCanHostReadsThemInBothModes) {
    struct Case {
        const char* name;
        const char* species;
        std::vector<const char*> residents; // animals already inside
        bool connected;
        const char* toy; // a toy already inside, or none
        // True places the animal one cell left of the pen. That gives place_occupied from
        // GetInvalidCells but does not affect CanHost, which judges the enclosure and not the
        // spot.
        bool outside;    // the animal reaches past the inner cells
        std::vector<std::string> keys;
        bool canHost; // entrance counted
        bool canHostIgnoringEntrance;
        std::int32_t space = 12;
    };
    // With trex needing 4, two residents and the newcomer need 12: that just fits a space of 12
    // and fails at 11. The room mates case stays within space, 4 x 2 = 8, but would make four
    // animals where three are allowed. A missing entrance path is the one reason that CanHost can
    // be told to ignore.
    const Case cases[] = {
        {"fits", "animal_trex", {"animal_trex"}, true, nullptr, false, {}, true, true},
        {"not connected", "animal_trex", {}, false, nullptr, false, {"no_path"}, false, true},
        {"not connected, outside",
         "animal_trex",
         {},
         false,
         nullptr,
         true,
         {"no_path", "place_occupied"},
         false,
         true},
        {"outside only", "animal_trex", {}, true, nullptr, true, {"place_occupied"}, true, true},
        {"no space",
         "animal_trex",
         {"animal_trex", "animal_trex"},
         true,
         nullptr,
         false,
         {"not_enough_room"},
         false,
         false,
         11},
        {"space just left",
         "animal_trex",
         {"animal_trex", "animal_trex"},
         true,
         nullptr,
         false,
         {},
         true,
         true},
        {"wrong species",
         "animal_stego",
         {"animal_trex"},
         true,
         nullptr,
         false,
         {"wrong_species"},
         false,
         false},
        {"not connected, wrong species",
         "animal_stego",
         {"animal_trex"},
         false,
         nullptr,
         false,
         {"no_path", "wrong_species"},
         false,
         false},
        {"room mates",
         "animal_stego",
         {"animal_stego", "animal_stego", "animal_stego"},
         true,
         nullptr,
         false,
         {"too_many_animals"},
         false,
         false},
        {"wrong type", "animal_raptor", {}, true, nullptr, false, {"wrong_enclosuretype_sand"}, false, false},
        {"wrong toy", "animal_trex", {}, true, "toy_bone", false, {"wrong_toy"}, false, false},
        {"its toy", "animal_trex", {}, true, "toy_ball", false, {}, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "case" + std::to_string(++n);
        // Pens are 10 wide and start 20 apart, at x = 40, 60, 80 and so on, so the cases cannot
        // touch each other in the shared park.
        const world::GameEntityPtr enclosure = Pen(id, Cell::GetCell(20 + 20 * n, 30));
        // Changed after the entity exists, which works because the container's answers follow the
        // record.
        enclosureRecords.back()->IsConnectedToEntrance = c.connected;
        enclosureRecords.back()->Space = c.space;
        for (std::size_t i = 0; i < c.residents.size(); ++i) {
            // Residents stand side by side in the bottom row, at most three of them, which leaves
            // the newcomer's cell at (3, 2) free.
            Container(enclosure).RegisterContainedEntity(
                Animal(c.residents[i], Inside(enclosure, static_cast<int>(i), 0), id));
        }
        if (c.toy != nullptr) {
            Container(enclosure).RegisterContainedEntity(Object(c.toy, Inside(enclosure, 0, 4), id));
        }
        // The pen's left edge is at 20 + 20 * n, so one less is just outside, in the gap between
        // two pens.
        const Cell at = c.outside ? Cell::GetCell(20 + 20 * n - 1, 32) : Inside(enclosure, 3, 2);
        const world::GameEntityPtr animal = Animal(c.species, at, id);

        std::vector<NotPlaceableReason> reasons;
        const std::vector<Cell> cells = Container(enclosure).GetInvalidCells(*animal, reasons);
        EXPECT_EQ(Keys(reasons), c.keys) << c.name;
        // Cells come back for every kind of refusal, also for those that have nothing to do with
        // the spot, so an empty list alone means the place is allowed.
        EXPECT_EQ(cells.empty(), c.keys.empty()) << c.name;
        EXPECT_EQ(Container(enclosure).CanHost(*animal, false), c.canHost) << c.name;
        EXPECT_EQ(Container(enclosure).CanHost(*animal, true), c.canHostIgnoringEntrance) << c.name;

        // Moved within its enclosure, the animal is no other of its own.
        if (c.residents.empty() && c.toy == nullptr && !c.outside && c.connected &&
            std::string(c.species) != "animal_raptor") {
            Container(enclosure).RegisterContainedEntity(animal);
            reasons.clear();
            EXPECT_TRUE(Container(enclosure).GetInvalidCells(*animal, reasons).empty()) << c.name;
        }
    }
}

TEST_F(EnclosureContainerTest, AWrongTypeIsAFreshReasonEachTimeSoItNeverPassesForTheCatalogueOne) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr animal = Animal("animal_raptor", Inside(enclosure, 1, 1));
    std::vector<NotPlaceableReason> first;
    std::vector<NotPlaceableReason> second;
    // Two separate lists, because the method appends to what it is given and the two reasons must
    // be compared with each other.
    Container(enclosure).GetInvalidCells(*animal, first);
    Container(enclosure).GetInvalidCells(*animal, second);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].Display(), std::string(NotPlaceableReason::KeyPrefix) + "wrong_enclosuretype_sand");
    EXPECT_EQ(first[0].Display(), second[0].Display());
    // Equal text does not make two reasons equal. Code that wants to recognise this refusal by
    // comparing it with WrongEnclosureType() will not find it.
    EXPECT_FALSE(first[0] == second[0]);
    EXPECT_FALSE(first[0] == NotPlaceableReason::WrongEnclosureType());
}

TEST_F(EnclosureContainerTest, ContentCellsOutsideOrOnObjectsAreRefusedExactlyAnimalsMayShare) {
    const world::GameEntityPtr enclosure = Pen();
    EnclosureContainerModule& container = Container(enclosure);
    // Two cells wide, so it covers (2, 2) and (3, 2); the animal below is put on the second one to
    // show that the whole footprint counts.
    const world::GameEntityPtr trough = Object("trough", Inside(enclosure, 2, 2));
    const world::GameEntityPtr resident = Animal("animal_trex", Inside(enclosure, 5, 5));
    container.RegisterContainedEntity(trough);
    container.RegisterContainedEntity(resident);

    std::vector<NotPlaceableReason> reasons;
    const world::GameEntityPtr onAnimal = Animal("animal_trex", Inside(enclosure, 5, 5));
    EXPECT_TRUE(container.GetInvalidCells(*onAnimal, reasons).empty());
    EXPECT_TRUE(reasons.empty());

    const world::GameEntityPtr onTrough = Animal("animal_trex", Inside(enclosure, 3, 2));
    // The list can be reused without clearing, as the check above left it empty.
    EXPECT_EQ(container.GetInvalidCells(*onTrough, reasons), std::vector<Cell>{Inside(enclosure, 3, 2)});
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{"place_occupied"});

    // A 2 x 1 trough reaching one cell past the inner area: exactly that cell.
    const world::CellSet& inner = container.GetInnerCells();
    // The last inner column, so the second cell of the 2 x 1 object falls outside. Row 4 keeps it
    // clear of the trough in row 2 and of the animal in row 5.
    const Cell lastInner = Cell::GetCell(inner.Bounds().X + inner.Bounds().Width - 1, inner.Bounds().Y + 4);
    // A different id but the same feeding type as the registered trough, which is why
    // already_placed comes before place_occupied.
    const world::GameEntityPtr edge = Object("trough_b", lastInner);
    reasons.clear();
    const std::vector<Cell> cells = container.GetInvalidCells(*edge, reasons);
    EXPECT_EQ(Keys(reasons), (std::vector<std::string>{"already_placed", "place_occupied"}));
    EXPECT_TRUE(std::find(cells.begin(), cells.end(), Cell::GetCell(lastInner.X() + 1, lastInner.Y())) !=
                cells.end());
}

TEST_F(EnclosureContainerTest, ToysSecondObjectsAndDecorationSpace) {
    const world::GameEntityPtr enclosure = Pen();
    EnclosureContainerModule& container = Container(enclosure);
    std::vector<NotPlaceableReason> reasons;

    // A toy the species does not want: fine in an empty pen, refused once the animal lives there.
    const world::GameEntityPtr bone = Object("toy_bone", Inside(enclosure, 0, 0));
    EXPECT_TRUE(container.GetInvalidCells(*bone, reasons).empty());
    container.RegisterContainedEntity(Animal("animal_trex", Inside(enclosure, 6, 6)));
    container.GetInvalidCells(*bone, reasons);
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{"wrong_toy"});

    // A second toy is AlreadyPlaced; the first moved inside the pen is not.
    const world::GameEntityPtr ball = Object("toy_ball", Inside(enclosure, 0, 2));
    container.RegisterContainedEntity(ball);
    reasons.clear();
    container.GetInvalidCells(*bone, reasons);
    EXPECT_EQ(Keys(reasons), (std::vector<std::string>{"already_placed", "wrong_toy"}));
    reasons.clear();
    // The ball is registered here, so the check has to leave it out when it looks for another toy;
    // otherwise no toy could be moved within its pen.
    EXPECT_TRUE(container.GetInvalidCells(*ball, reasons).empty());

    // A species without a Play need takes no toy.
    const world::GameEntityPtr pen2 = Pen("e2", Cell::GetCell(60, 30));
    Container(pen2).RegisterContainedEntity(Animal("animal_shy", Inside(pen2, 6, 6), "e2"));
    reasons.clear();
    // The pen holds no toy yet, so wrong_toy comes from the resident's missing Play need alone.
    Container(pen2).GetInvalidCells(*Object("toy_ball", Inside(pen2, 0, 0), "e2"), reasons);
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{"wrong_toy"});

    // Decorations: 2 + 2 exceeds a deco space of 3.
    const world::GameEntityPtr rock = Rock(Inside(enclosure, 4, 0));
    reasons.clear();
    EXPECT_TRUE(container.GetInvalidCells(*rock, reasons).empty());
    container.RegisterContainedEntity(rock);
    reasons.clear();
    EXPECT_TRUE(container.GetInvalidCells(*rock, reasons).empty()) << "a decoration counts once";
    // The second rock is the one that goes over: 2 already used and 2 more make 4.
    container.GetInvalidCells(*Rock(Inside(enclosure, 4, 2)), reasons);
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{"not_enough_room"});
}

// Capacity is the smaller of the mates limit and space divided by needed space, rounded down. For
// cap_3_5 in a space of 10 that is 10 / 3, so 3; for cap_2_4 the space would allow 5 but the mates
// limit gives 4. An empty pen has no species to go by and gives 0.
TEST_F(EnclosureContainerTest, CapacityIsTheLesserOfRoomMatesAndFlooredSpace) {
    struct Case {
        const char* species; // needed space and room mates in the name
        bool withAnimal;
        std::int32_t capacity;
        std::int32_t space = 10;
    };
    // With a needed space of 0 the division is skipped, the mates limit stands and a log line is
    // written. The last case shows that a negative space is not raised to zero: -5 / 1 stays -5.
    const Case cases[] = {
        {"cap_3_5", false, 0},
        {"cap_3_5", true, 3},
        {"cap_2_4", true, 4},
        {"cap_0_4", true, 4},
        // The largest space rounds up in single precision past the 32-bit range.
        {"cap_1_2147483647", true, INT32_MAX, INT32_MAX},
        {"cap_1_4", true, 4, INT32_MAX},
        {"cap_1_2147483647", true, -5, -5},
    };
    for (const Case& c : cases) {
        // Animal() raises the same counter, so the numbers have gaps but the pen ids stay
        // distinct.
        const std::string id = "cap" + std::to_string(++made);
        // The pens of all cases stand on the same cells, which does no harm here because only the
        // capacity is asked for.
        const world::GameEntityPtr enclosure = Pen(id, Cell::GetCell(100, 100));
        enclosureRecords.back()->Space = c.space;
        if (c.withAnimal) {
            Container(enclosure).RegisterContainedEntity(Animal(c.species, Inside(enclosure, 1, 1), id));
        }
        // Opened for each case and just before the question, so a log line from an earlier case
        // cannot count for this one.
        testing::LogCapture log;
        EXPECT_EQ(Container(enclosure).GetMaxAnimals(), c.capacity)
            << c.species << " " << c.withAnimal << " space " << c.space;
        EXPECT_EQ(log.Contains("needs no space"), c.withAnimal && std::string(c.species) == "cap_0_4")
            << c.species;
    }
}

TEST_F(EnclosureContainerTest, RegisteringLinksOnceAndTheLastAnimalClearsTheNeedTimes) {
    const world::GameEntityPtr enclosure = Pen();
    EnclosureContainerModule& container = Container(enclosure);
    park::VOEnclosure& record = *enclosureRecords.back();
    EXPECT_FALSE(container.ContainsAnimals());

    const world::GameEntityPtr rock = Rock(Inside(enclosure, 0, 0));
    container.RegisterContainedEntity(rock);
    // Registering again must change nothing, as the same content can be announced more than once.
    container.RegisterContainedEntity(rock);
    EXPECT_EQ(container.ContainedEntities().size(), 1u);
    EXPECT_FALSE(container.ContainsAnimals()) << "a decoration brings no animal";

    const world::GameEntityPtr animal = Animal("animal_trex", Inside(enclosure, 3, 3));
    container.RegisterContainedEntity(animal);
    EXPECT_TRUE(container.ContainsAnimals());
    // Registering also sets the way back, from the animal's data provider to its enclosure.
    EXPECT_EQ(animal->GetModule<AnimalDataProvider>()->EnclosureEntity(), enclosure);

    // The animal is still inside at this point, so the need times have an owner and must survive.
    container.UnregisterContainedEntity(rock);
    EXPECT_TRUE(record.CareTime.has_value()) << "a decoration leaving keeps the need times";
    container.UnregisterContainedEntity(animal);
    // The second call finds nothing to remove and has to pass quietly.
    container.UnregisterContainedEntity(animal);
    EXPECT_FALSE(container.ContainsAnimals());
    EXPECT_EQ(animal->GetModule<AnimalDataProvider>()->EnclosureEntity(), nullptr);
    // The need times belong to the animals, so they are emptied together when the last one leaves,
    // not set to the current time.
    EXPECT_FALSE(record.CareTime || record.FoodTime || record.PlayTime);

    // A record naming another enclosure is not taken in.
    testing::LogCapture log;
    // The animal stands inside this pen, yet its record names e9. The record decides and not the
    // position, so it is refused with a log line and gets no link to an enclosure.
    const world::GameEntityPtr elsewhere = Animal("animal_trex", Inside(enclosure, 4, 4), "e9");
    container.RegisterContainedEntity(elsewhere);
    EXPECT_TRUE(container.ContainedEntities().empty());
    EXPECT_TRUE(log.Contains("Animal in wrong Enclosure!"));
    EXPECT_EQ(elsewhere->GetModule<AnimalDataProvider>()->EnclosureEntity(), nullptr);
}

TEST_F(EnclosureContainerTest, ContainedModulesFollowTheContentsAndTheirModuleLists) {
    const world::GameEntityPtr enclosure = Pen();
    EnclosureContainerModule& container = Container(enclosure);
    const world::GameEntityPtr first = Animal("animal_trex", Inside(enclosure, 3, 3));
    const world::GameEntityPtr rock = Rock(Inside(enclosure, 0, 0));
    const world::GameEntityPtr second = Animal("animal_trex", Inside(enclosure, 5, 5));
    // Builds the expected list in the given order, which also pins that modules come back in the
    // order their entities were registered.
    const auto animalsOf = [](std::initializer_list<const world::GameEntityPtr*> held) {
        std::vector<AnimalDataProvider*> found;
        for (const world::GameEntityPtr* entity : held) {
            found.push_back((*entity)->GetModule<AnimalDataProvider>());
        }
        return found;
    };
    // Asking while the pen is empty matters: an answer remembered from here would be wrong after
    // the first registration.
    EXPECT_TRUE(container.GetContainedModules<AnimalDataProvider>().empty());

    container.RegisterContainedEntity(first);
    container.RegisterContainedEntity(rock);
    EXPECT_EQ(container.GetContainedModules<AnimalDataProvider>(), animalsOf({&first}));
    container.RegisterContainedEntity(second);
    EXPECT_EQ(container.GetContainedModules<AnimalDataProvider>(), animalsOf({&first, &second}))
        << "a new content is seen though the type was asked for before";
    // Asked for by this more general type, the rock's provider counts along with those of the two
    // animals.
    EXPECT_EQ(container.GetContainedModules<park::ParkObjectDataProvider>().size(), 3u);

    // A content's own module list changing is seen as well.
    second->RemoveModules<AnimalDataProvider>();
    EXPECT_EQ(container.GetContainedModules<AnimalDataProvider>(), animalsOf({&first}));
    EXPECT_EQ(container.GetContainedModules<park::ParkObjectDataProvider>().size(), 2u);

    // The second animal is still contained, but without its module it adds nothing, so the result
    // is empty.
    container.UnregisterContainedEntity(first);
    EXPECT_TRUE(container.GetContainedModules<AnimalDataProvider>().empty());
}

TEST_F(EnclosureContainerTest, ContentsFollowAMoveAndATurn) {
    const world::GameEntityPtr enclosure = Pen();
    EnclosureContainerModule& container = Container(enclosure);
    const world::GameEntityPtr animal = Animal("animal_trex", Inside(enclosure, 1, 1));
    const world::GameEntityPtr trough = Object("trough", Inside(enclosure, 3, 1));
    const world::GameEntityPtr rock = Rock(Inside(enclosure, 5, 5));
    // Turned before they are registered, at angles that need wrapping once 90 is added, so a plain
    // sum of 360 would be noticed.
    rock->Spatial()->SetRotation(270);
    trough->Spatial()->SetRotation(-90);
    for (const auto& entity : {animal, trough, rock}) {
        container.RegisterContainedEntity(entity);
    }
    // The cells are noted before the move, in the same order as the loop that compares them.
    std::vector<Cell> before;
    for (const auto& entity : {animal, trough, rock}) {
        before.push_back(entity->Spatial()->GetCell());
    }
    int moved = 0;
    // Subscribed after everything is set up, so only messages caused by the move are counted: one
    // for each of the three contents.
    auto token = rig.bus.Subscribe<world::EntityMovedMessage>([&](const auto&) { ++moved; });

    // From (20, 30) to (23, 28), a shift of +3 and -2 that each content must repeat exactly.
    enclosure->Spatial()->MoveTo(Cell::GetCell(23, 28));
    int i = 0;
    for (const auto& entity : {animal, trough, rock}) {
        EXPECT_EQ(entity->Spatial()->GetCell(), Cell::GetCell(before[i].X() + 3, before[i].Y() - 2));
        ++i;
    }
    EXPECT_EQ(moved, 3);

    const world::CellSet penBefore = enclosure->Spatial()->OccupiedCells();
    const Cell centre = enclosure->Spatial()->GetCell();
    enclosure->Spatial()->RotateAround(static_cast<float>(centre.X()), static_cast<float>(centre.Y()), 90.0f);
    EXPECT_EQ(rock->Spatial()->Rotation(), 0) << "270 + 90";
    EXPECT_EQ(trough->Spatial()->Rotation(), 0) << "-90 + 90";
    for (const auto& entity : {animal, trough, rock}) {
        // Every occupied cell is checked and not just the entity's own one, because the trough
        // covers two and could stick out with its second.
        for (const Cell cell : entity->Spatial()->OccupiedCells()) {
            EXPECT_TRUE(enclosure->Spatial()->OccupiedCells().Contains(cell))
                << "a content left the turned pen at " << cell.X() << "," << cell.Y();
        }
    }
    // If the turn left the pen on the same cells, the loop above would also pass with contents
    // that never moved; this rules that out.
    EXPECT_NE(enclosure->Spatial()->OccupiedCells(), penBefore);
}

TEST_F(EnclosureContainerTest, AfterLoadTheRecordsContentsAreTakenInOnceAndAStrayIsBroughtBack) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr other = Pen("e2", Cell::GetCell(60, 30));
    const world::GameEntityPtr animal = Animal("animal_trex", Inside(enclosure, 2, 2));
    // Its record names this pen, but it stands five cells to the left of it, so it belongs here
    // and is in the wrong place.
    const world::GameEntityPtr stray = Animal("animal_trex", Cell::GetCell(15, 33));
    const world::GameEntityPtr trough = Object("trough", Inside(enclosure, 4, 4));
    const world::GameEntityPtr rock = Rock(Inside(enclosure, 6, 6));
    const world::GameEntityPtr foreign = Animal("animal_trex", Inside(other, 1, 1), "e2");
    int moved = 0;
    // Counts messages about the stray alone, so those of other entities cannot hide a missing or
    // doubled one.
    auto token = rig.bus.Subscribe<world::EntityMovedMessage>(
        [&](const world::EntityMovedMessage& m) { moved += m.Entity() == stray ? 1 : 0; });

    testing::LogCapture log;
    Container(enclosure).InitializeContainedEntities();
    // The second call must neither take the contents in again nor move the stray or send its place
    // once more; the counts below would show it.
    Container(enclosure).InitializeContainedEntities();

    const world::EntitySequence held = Container(enclosure).ContainedEntities();
    // The animal, the stray, the trough and the rock; the foreign animal's record names e2.
    EXPECT_EQ(held.size(), 4u);
    EXPECT_EQ(std::count(held.begin(), held.end(), foreign), 0);
    EXPECT_TRUE(enclosure->Spatial()->OccupiedCells().Contains(stray->Spatial()->GetCell()));
    // The pen starts at x = 20 and row 33 lies within it, so the shortest way in from (15, 33) is
    // straight to the right.
    EXPECT_EQ(stray->Spatial()->GetCell(), Cell::GetCell(20, 33)) << "the nearest cell of the pen";
    EXPECT_EQ(animal->Spatial()->GetCell(), Inside(enclosure, 2, 2)) << "an animal inside stays";
    EXPECT_EQ(moved, 1);
    ASSERT_EQ(service.sent.size(), 1u) << "the stray's new place is sent, once";
    ASSERT_EQ(service.sent[0].texts.size(), 1u);
    EXPECT_NE(service.sent[0].texts[0].find("updateAnimal"), std::string::npos) << service.sent[0].texts[0];
    // Index 1 is the stray, the second animal made in this test. The record must agree with the
    // entity, or the next load would find it outside again.
    EXPECT_EQ(animalRecords[1]->CellX, 20) << "and recorded";
    // The figures follow from the fixture: 10 x 10 cells, and a capacity of 12 / 4 = 3, which
    // equals the mates limit. The stray is counted among the two animals.
    EXPECT_TRUE(log.Contains("[Enclosures] pen e1 (grass, 100 cells, rotation 0, space 12): 2 animals of "
                             "animal_trex, capacity 3, 1 objects, 1 decorations"))
        << log.Text();
}

} // namespace
} // namespace mirelon::features
