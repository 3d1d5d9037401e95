/*
 * Checks which jobs are offered at which grid cells and where a visitor may stand to take them. A
 * provider is entered in a registry cell by cell, either directly or by a module attached to an
 * entity. The module tests take that entity through its states and then read the registry back, so
 * they see the effect of a state change and not just the module's own list. The ranged tests add a
 * path network, because there the offered cells depend on the paths around the entity. The world
 * and queue spot tests run on a scene graph, since those spots are components of scene objects.
 */
#include "movement/PathNetwork.h"
#include "movement/jobs/ActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobProviderModule.h"
#include "movement/jobs/JobProviderRegistry.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/QueueActionSpot.h"
#include "movement/jobs/RangedJobProviderModule.h"
#include "movement/jobs/WorldActionSpot.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace platform = mirelon::platform;
namespace world = mirelon::world;
using movement::JobType;
using world::Cell;
using world::Vector3;

namespace {

// Gives fixed answers to the job questions. The registry tests need no more than its address, and
// the module tests look only at its reservations.
class FakeProvider : public movement::IJobProvider {
public:
    bool HasJob(const JobType&) const override { return true; }
    void DoJob(const JobType&, mirelon::park::VOEmployee*) override {}
    Cell GetJobDirection(Cell) const override { return Cell::GetCell(0, 0); }
    Cell ClosestCell(Cell from) const override { return from; }
    movement::JobreservationHandler& GetJobreservationHandler() override { return reservations; }
    std::vector<movement::IActionSpot*> ActionSpots() override { return {}; }
    void ResetActionSpots() override {}

    // GetJobreservationHandler hands this out by reference, so a release made through the
    // interface is visible here to the test.
    movement::JobreservationHandler reservations;
};

// Orders by x, then by y, so two lists compare equal whatever order their cells were found in:
// (11, 9), (8, 10), (10, 9) becomes (8, 10), (10, 9), (11, 9). It works on its own copy and leaves
// the caller's list alone.
std::vector<Cell> Sorted(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end(),
              [](Cell a, Cell b) { return a.X() != b.X() ? a.X() < b.X() : a.Y() < b.Y(); });
    return cells;
}

// Sorts the expected cells the same way as the found ones, so a test may write them side by side
// in reading order.
std::vector<Cell> Cells(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Cell> cells;
    for (const auto& [x, y] : list) {
        cells.push_back(Cell::GetCell(x, y));
    }
    return Sorted(cells);
}

// The local cells are offsets from (x, y): a 2 x 2 set at (10, 10) covers (10..11, 10..11). The
// state is set last, so a module added to the returned entity meets one that is already placed and
// has its cells.
std::shared_ptr<world::GameEntity> PlacedEntity(int x, int y, world::CellSet local) {
    auto entity = world::GameEntity::Create();
    entity->SetSpatial(std::make_shared<world::SpatialModule>(entity.get()));
    entity->Spatial()->Init(static_cast<float>(x), static_cast<float>(y), std::move(local));
    entity->SetCurrentState(world::GameEntityState::Default);
    return entity;
}

TEST(JobTypeTest, IdsAreFixedInDeclarationOrderAndAnUnknownIdIsRefused) {
    // The comparison with this list also covers the order, so a new or moved job type has to be
    // entered here at the same place.
    const std::vector<std::string> ids = {"plant",     "care",       "trash",      "cashier",
                                          "enclosure", "decoration", "shops",      "toilets",
                                          "wastebins", "animalEat",  "animalPlay", "any"};
    std::vector<std::string> seen;
    for (const JobType* type : JobType::All()) {
        seen.push_back(type->ToString());
        // Compares addresses, not ids: each job type is one shared object, and a lookup must
        // return that object instead of an equal copy.
        EXPECT_EQ(&JobType::FromId(type->Id()), type);
    }
    EXPECT_EQ(seen, ids);
    EXPECT_EQ(&JobType::FromId("animalEat"), &JobType::AnimalEat());
    // A try block is used because the message is checked too, which EXPECT_THROW would not do.
    try {
        JobType::FromId("feed");
        FAIL() << "an unknown id must be refused";
    } catch (const movement::InvalidJobTypeCast& e) {
        EXPECT_STREQ(e.what(), "Cannot cast feed to JobType!");
    }
}

TEST(JobreservationHandlerTest, TheFirstReservationWinsAndTheHolderIsNeverBlockedByIt) {
    const auto first = world::GameEntity::Create();
    const auto second = world::GameEntity::Create();
    movement::JobreservationHandler handler;
    handler.SetReserved(JobType::AnimalEat(), first.get());
    // The second request for the same job is dropped without an error, so a caller has to ask
    // IsReserved to learn whether it got the job.
    handler.SetReserved(JobType::AnimalEat(), second.get());

    struct Case {
        const world::GameEntity* asking;
        bool reserved;
    };
    // The holder itself is let through, another entity is blocked, and asking with null means
    // asking for nobody, which a held reservation blocks as well.
    for (const Case& c : {Case{first.get(), false}, Case{second.get(), true}, Case{nullptr, true}}) {
        EXPECT_EQ(handler.IsReserved(JobType::AnimalEat(), c.asking), c.reserved);
    }
    EXPECT_FALSE(handler.IsReserved(JobType::AnimalPlay(), nullptr));

    handler.SetReserved(JobType::AnimalPlay(), second.get());
    handler.ReleaseReservation(JobType::AnimalPlay());
    EXPECT_FALSE(handler.IsReserved(JobType::AnimalPlay(), nullptr));
    // Giving up one job leaves the other in place: AnimalEat still belongs to the first entity and
    // so blocks the second.
    EXPECT_TRUE(handler.IsReserved(JobType::AnimalEat(), second.get()));

    handler.SetReserved(JobType::AnimalPlay(), second.get());
    // Without a job type the release clears the whole handler, here two jobs held by two different
    // entities.
    handler.ReleaseReservation();
    EXPECT_FALSE(handler.IsReserved(JobType::AnimalEat(), nullptr));
    EXPECT_FALSE(handler.IsReserved(JobType::AnimalPlay(), nullptr));
}

TEST(JobProviderRegistryTest, ListsEachProviderOncePerCellInRegistrationOrder) {
    movement::JobProviderRegistry registry;
    FakeProvider a;
    FakeProvider b;
    const Cell cell = Cell::GetCell(3, 4);
    // b goes in before a, so the expected list {b, a} differs from the order of declaration. The
    // third call repeats b and must add no second entry.
    registry.RegisterJobProviderAt(b, cell);
    registry.RegisterJobProviderAt(a, cell);
    registry.RegisterJobProviderAt(b, cell);
    EXPECT_EQ(registry.GetJobProvidersAt(cell, "any enclosure"),
              (std::vector<movement::IJobProvider*>{&b, &a}));

    // One call removes b although it was registered twice, because the repeat was not counted.
    registry.DeregisterJobProviderFrom(b, cell);
    // Provider a was not registered at (9, 9). The call must neither touch its entry at (3, 4) nor
    // leave something behind at (9, 9).
    registry.DeregisterJobProviderFrom(a, Cell::GetCell(9, 9));
    EXPECT_EQ(registry.GetJobProvidersAt(cell), (std::vector<movement::IJobProvider*>{&a}));
    EXPECT_TRUE(registry.GetJobProvidersAt(Cell::GetCell(9, 9)).empty());
}

// The entities are locals of the test bodies, so their modules are destroyed while the registry
// and provider they refer to still exist.
struct ProviderModuleFixture : ::testing::Test {
    movement::JobProviderRegistry registry;
    FakeProvider provider;

    std::vector<Cell> RegisteredAt(std::initializer_list<Cell> probes) {
        std::vector<Cell> found;
        for (const Cell cell : probes) {
            if (!registry.GetJobProvidersAt(cell).empty()) {
                found.push_back(cell);
            }
        }
        return Sorted(found);
    }
};

TEST_F(ProviderModuleFixture, RegistersAtItsCellsOnlyWhileLiveAndReleasesReservationsWhenPickedUp) {
    // Built step by step instead of through PlacedEntity, because the module has to be added while
    // the entity has not yet been given a state.
    auto entity = world::GameEntity::Create();
    entity->SetSpatial(std::make_shared<world::SpatialModule>(entity.get()));
    entity->Spatial()->Init(5, 5, world::CellSet(0, 0, 1, 1));
    // The module's own cell set is empty, so the registered cell comes from the entity: local cell
    // (0, 0) at (5, 5) gives (5, 5).
    auto module = std::make_shared<movement::JobProviderModule>(registry, world::CellSet(), provider);
    entity->AddModule(module);
    EXPECT_TRUE(module->RegisteredCells().empty()) << "a character's entity in Undefined offers nothing";

    entity->SetCurrentState(world::GameEntityState::Default);
    // The entity is initialised a second time on the same cell. The cell must still be listed
    // once, so repeated registration must not pile up.
    entity->Spatial()->Init(5, 5, world::CellSet(0, 0, 1, 1));
    EXPECT_EQ(module->RegisteredCells(), Cells({{5, 5}}));

    const auto animal = world::GameEntity::Create();
    // Held by another entity, so that asking with null below shows whether the pick-up released
    // it.
    provider.reservations.SetReserved(JobType::Decorations(), animal.get());
    entity->SetCurrentState(world::GameEntityState::Placing);
    // Moving while in Placing must not register the new cell either; that waits until the entity
    // is back in Default.
    entity->Spatial()->MoveTo(Cell::GetCell(7, 7));
    EXPECT_TRUE(module->RegisteredCells().empty());
    EXPECT_TRUE(registry.GetJobProvidersAt(Cell::GetCell(5, 5)).empty());
    EXPECT_FALSE(provider.reservations.IsReserved(JobType::Decorations(), nullptr));

    entity->SetCurrentState(world::GameEntityState::Default);
    entity->Spatial()->Init(7, 7, world::CellSet(0, 0, 1, 1));
    EXPECT_EQ(module->RegisteredCells(), Cells({{7, 7}}));

    // The local pointer still keeps the module alive here, so the registration has to go when the
    // module is removed and not first in its destructor.
    entity->RemoveModules<movement::JobProviderModule>();
    EXPECT_TRUE(registry.GetJobProvidersAt(Cell::GetCell(7, 7)).empty());
}

// A 2 x 2 decoration at (10..11, 10..11) with a path row below it (y = 9) and, on its left, grass
// at x = 9 and a path column at x = 8 and x = 7.
struct RangedProviderFixture : ProviderModuleFixture {
    std::unique_ptr<movement::PathNetwork> network;

    void SetUp() override {
        network = std::make_unique<movement::PathNetwork>([] { return std::optional<std::string>(); }, 1u);
        network->Init();
        // The sets are given as x, y, width and height: a row from x = 6 to 15 at y = 9, the
        // single cells (8, 10) and (7, 10), and a row from x = 7 to 14 at y = 14.
        world::CellSet paths(6, 9, 10, 1);
        paths.Add(8, 10, 1, 1);
        paths.Add(7, 10, 1, 1);
        paths.Add(7, 14, 8, 1); // a path two cells above the top border: out of range
        network->SetAccessibleCells(&paths, movement::PathGroups::ParkPaths);
    }
    // The module gets a function that returns the current network and not the network itself,
    // which lets a test pass null for the case that there is none.
    std::shared_ptr<movement::RangedJobProviderModule> Ranged(movement::PathNetwork* current) {
        return std::make_shared<movement::RangedJobProviderModule>([current] { return current; }, registry,
                                                                   world::CellSet(), 2, provider);
    }
    // Reads the registry over x = 5..15 and y = 7..15. That window holds the decoration, its
    // border and the paths from SetUp; a registration outside it would go unnoticed, so widen it
    // when a test places something further out.
    std::vector<Cell> Probes() {
        std::vector<Cell> all;
        for (int x = 5; x < 16; ++x) {
            for (int y = 7; y < 16; ++y) {
                if (!registry.GetJobProvidersAt(Cell::GetCell(x, y)).empty()) {
                    all.push_back(Cell::GetCell(x, y));
                }
            }
        }
        return Sorted(all);
    }
};

TEST_F(RangedProviderFixture, ABorderCellRegistersItselfOnAPathOrTheNextCellOutwardAndNothingFurther) {
    auto decoration = PlacedEntity(10, 10, world::CellSet(0, 0, 2, 2));
    auto module = Ranged(network.get());
    decoration->AddModule(module);

    // The bottom border cells (10, 9) and (11, 9) lie on the path and register themselves. The
    // left one (9, 10) is grass, so the next cell outward, (8, 10), stands in for it, and (7, 10)
    // behind that is left out. (9, 11) has grass at (8, 11) too and gives nothing, as do the right
    // side and the top.
    EXPECT_EQ(Probes(), Cells({{10, 9}, {11, 9}, {8, 10}}));
    // Two cells on each of four sides and no corners. The corner (9, 9) lies on the path row, so
    // counting corners would add a registered cell to the list above.
    EXPECT_EQ(Sorted(std::vector<Cell>(module->BorderCells().begin(), module->BorderCells().end())),
              Cells({{9, 10}, {9, 11}, {12, 10}, {12, 11}, {10, 9}, {11, 9}, {10, 12}, {11, 12}}));
}

TEST_F(RangedProviderFixture, APickedUpDecorationOffersNothingUntilPutDownAtItsNewBorder) {
    auto decoration = PlacedEntity(10, 10, world::CellSet(0, 0, 2, 2));
    decoration->AddModule(Ranged(network.get()));
    ASSERT_FALSE(Probes().empty());

    decoration->SetCurrentState(world::GameEntityState::Placing);
    // The new place touches the path at y = 14, yet nothing may be offered there while the
    // decoration is still being placed.
    decoration->Spatial()->MoveTo(Cell::GetCell(10, 12));
    EXPECT_TRUE(Probes().empty());

    decoration->SetCurrentState(world::GameEntityState::Default);
    // It now covers (10..11, 12..13). Left and right of it both the border and the next cell
    // outward are grass, so the sides add nothing.
    decoration->Spatial()->Init(10, 12, world::CellSet(0, 0, 2, 2));
    // The bottom border (y = 11) is grass with grass below; the top border (y = 14) is a path.
    EXPECT_EQ(Probes(), Cells({{10, 14}, {11, 14}}));
}

TEST_F(RangedProviderFixture, WithoutACurrentPathNetworkNothingIsRegistered) {
    auto decoration = PlacedEntity(10, 10, world::CellSet(0, 0, 2, 2));
    // Same place as in the test that finds three cells, so the empty result comes from the missing
    // network alone.
    decoration->AddModule(Ranged(nullptr));
    EXPECT_TRUE(Probes().empty());
}

TEST(ActionSpotTest, StandsAtItsOwnersCellPlusTheOffsetAndAtTheOriginWithoutOne) {
    movement::ActionSpot spot;
    auto owner = PlacedEntity(4, 6, world::CellSet(0, 0, 1, 1));
    spot.OwnerEntity(owner.get());
    EXPECT_EQ(spot.Cell(), Cell::GetCell(0, 0)) << "no offset yet";
    // The owner stands at (4, 6), so the offset (1, -1) gives cell (5, 5), and Position is the
    // middle of that cell, (5.5, 0, 5.5).
    spot.Cell(Cell::GetCell(1, -1));
    EXPECT_EQ(spot.Cell(), Cell::GetCell(5, 5));
    EXPECT_EQ(spot.Position(), (Vector3{5.5f, 0.0f, 5.5f}));
    // The offset is still set, but without an owner it has nothing to be added to, and the spot
    // falls back to the origin.
    spot.OwnerEntity(nullptr);
    EXPECT_EQ(spot.Cell(), Cell::GetCell(0, 0));
}

// The graph is built with the loop, so the loop must stay declared first; it is then also
// destroyed last.
struct SpotSceneFixture : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
};

TEST_F(SpotSceneFixture, AWorldSpotFreedOrDisabledForgetsWhoStoodThere) {
    platform::SceneObject& object = graph.CreateObject("spot");
    auto& spot = object.AddComponent<movement::WorldActionSpot>();
    // The cell is found by dropping the fractions, and its second coordinate comes from z: 3.7 and
    // 8.2 give (3, 8).
    object.SetPosition({3.7f, 0.0f, 8.2f});
    EXPECT_EQ(spot.Cell(), Cell::GetCell(3, 8));
    const auto animal = world::GameEntity::Create();

    spot.Occupied(true);
    spot.OccupyingEntity(animal.get());
    // Freeing the spot must also clear the entity, or the spot would go on naming someone who has
    // left.
    spot.Occupied(false);
    EXPECT_EQ(spot.OccupyingEntity(), nullptr);

    spot.Occupied(true);
    spot.OccupyingEntity(animal.get());
    // Disabling the object has to do both steps itself, as nobody calls Occupied(false) here.
    object.SetActive(false);
    EXPECT_FALSE(spot.Occupied());
    EXPECT_EQ(spot.OccupyingEntity(), nullptr);
}

struct QueueSpotFixture : SpotSceneFixture {
    platform::SceneObject& object = graph.CreateObject("counter");
    movement::QueueActionSpot& queue = object.AddComponent<movement::QueueActionSpot>();

    void SetUp() override {
        // The middle of cell (10, 10). Slots lie one unit apart, so slot 1 is at x = 11.5 and slot
        // 2 at x = 12.5.
        object.SetPosition({10.5f, 0.0f, 10.5f});
        // Facing -x: the line extends towards +x.
        object.SetRotation(platform::Quaternion::Euler(0.0f, -90.0f, 0.0f));
    }
    std::shared_ptr<world::GameEntity> Visitor(int x, int y) {
        auto entity = world::GameEntity::Create();
        entity->SetSpatial(std::make_shared<world::SimpleSpatialModule>(entity.get()));
        entity->Spatial()->MoveTo(Cell::GetCell(x, y));
        return entity;
    }
    // Slots are computed through a rotation, hence the tolerance; height is not compared. The
    // ASSERT leaves just this helper, which keeps an empty optional from being read.
    static void ExpectNear(std::optional<Vector3> actual, Vector3 expected) {
        ASSERT_TRUE(actual.has_value());
        EXPECT_NEAR(actual->x, expected.x, 1e-4f);
        EXPECT_NEAR(actual->z, expected.z, 1e-4f);
    }
};

TEST_F(QueueSpotFixture, SlotsRunBackwardsFromTheSpotAndANearerVisitorIsPlacedAhead) {
    const auto far = Visitor(14, 10);
    const auto farther = Visitor(16, 10);
    const auto near = Visitor(11, 10);
    queue.Enqueue(far);
    queue.Enqueue(farther);
    // With two visitors in line this is slot 2, the place the next one at the back would take:
    // 10.5 + 2 = 12.5.
    ExpectNear(queue.LastPositionInQueue(), {12.5f, 0.0f, 10.5f});
    // Standing at x = 11, this visitor is closer than those at 14 and 16 and goes to the front,
    // moving each of them back by one. The second call finds it already in line and changes
    // nothing.
    queue.Enqueue(near);
    queue.Enqueue(near);

    EXPECT_EQ(queue.QueueLength(), 3);
    EXPECT_TRUE(queue.QueueHasSpace());
    // The fourth visitor fills the line. Its entity is destroyed at the end of this statement, but
    // the place still counts until the next Enqueue.
    queue.Enqueue(Visitor(20, 10));
    EXPECT_FALSE(queue.QueueHasSpace());
    ExpectNear(queue.CurrentPositionInQueue(near), {10.5f, 0.0f, 10.5f});
    ExpectNear(queue.CurrentPositionInQueue(far), {11.5f, 0.0f, 10.5f});
    ExpectNear(queue.CurrentPositionInQueue(farther), {12.5f, 0.0f, 10.5f});
    EXPECT_FALSE(queue.CurrentPositionInQueue(Visitor(12, 10)).has_value()) << "not queued is not a slot";
}

TEST_F(QueueSpotFixture, DequeueRemovesTheVisitorThatLeavesNotTheOneBeingServed) {
    const auto head = Visitor(11, 10);
    const auto waiting = Visitor(12, 10);
    const auto last = Visitor(13, 10);
    for (const auto& v : {head, waiting, last}) {
        queue.Enqueue(v);
    }
    // The one in the middle leaves, so the last visitor moves from slot 2 at x = 12.5 to slot 1 at
    // x = 11.5, while the head keeps its place.
    queue.Dequeue(waiting);
    EXPECT_TRUE(queue.IsEnqueued(head));
    EXPECT_FALSE(queue.IsEnqueued(waiting));
    ExpectNear(queue.CurrentPositionInQueue(last), {11.5f, 0.0f, 10.5f});
    // No longer in line, so this second call must not take out somebody else.
    queue.Dequeue(waiting);
    EXPECT_EQ(queue.QueueLength(), 2);
}

TEST_F(QueueSpotFixture, GoneVisitorsLeaveOnTheNextEnqueueAndADisposedHeadIsDropped) {
    const auto head = Visitor(11, 10);
    auto gone = Visitor(12, 10);
    const auto last = Visitor(13, 10);
    for (const auto& v : {head, gone, last}) {
        queue.Enqueue(v);
    }
    // Drops the last owning pointer and destroys the entity, which works because the queue does
    // not keep its visitors alive.
    gone.reset();
    EXPECT_EQ(queue.QueueLength(), 3) << "the line changes only when someone enqueues";
    // The disposed head still exists as an object, so a check for destroyed entities would not be
    // enough to remove it.
    head->Dispose();
    const auto newcomer = Visitor(15, 10);
    // Both the destroyed and the disposed visitor go now: 3 - 2 + 1 = 2. The last one becomes the
    // head, and the newcomer, further away at x = 15, lines up behind it.
    queue.Enqueue(newcomer);
    EXPECT_EQ(queue.QueueLength(), 2);
    ExpectNear(queue.CurrentPositionInQueue(last), {10.5f, 0.0f, 10.5f});
    ExpectNear(queue.CurrentPositionInQueue(newcomer), {11.5f, 0.0f, 10.5f});
}

// A registry that counts its calls and can be told it has gone.
class CountingRegistry : public movement::JobProviderRegistry {
public:
    // Counts the call and still passes it on, so lookups behave as in the base class.
    void DeregisterJobProviderFrom(movement::IJobProvider& provider, Cell cell) override {
        ++deregistrations;
        JobProviderRegistry::DeregisterJobProviderFrom(provider, cell);
    }
    // Resetting alive makes this pointer expire although the registry object still exists, so a
    // module that wrongly called it would be counted instead of touching freed memory.
    std::weak_ptr<const void> Liveness() const override { return alive; }
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    int deregistrations = 0;
};

TEST(JobProviderModuleLifetimeTest, AModuleOutlivingTheRegistryLeavesItAloneWhenDestroyed) {
    for (const bool registryGone : {false, true}) {
        CountingRegistry registry;
        FakeProvider provider;
        {
            // Covers (5, 5) and (6, 5), so a module that cleans up makes two calls. The inner
            // block destroys entity and module before the count is read.
            auto entity = PlacedEntity(5, 5, world::CellSet(0, 0, 2, 1));
            entity->AddModule(
                std::make_shared<movement::JobProviderModule>(registry, world::CellSet(), provider));
            // Makes sure there was something to deregister; otherwise a count of 0 would prove
            // nothing.
            ASSERT_EQ(registry.GetJobProvidersAt(Cell::GetCell(6, 5)).size(), 1u);
            if (registryGone) {
                registry.alive.reset();
            }
        }
        EXPECT_EQ(registry.deregistrations, registryGone ? 0 : 2);
    }
}

} // namespace
