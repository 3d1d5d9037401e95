/*
 * Moves a newborn from its mother's cell to a random inner cell of an enclosure and checks what is
 * left behind on success and on failure. The fake enclosure decides per cell whether the baby may
 * stand there, the random picks come from the test, and a counting data provider shows whether the
 * move was committed. A successful move must also publish one message with the old and the new
 * cell, while a failed one must leave no trace.
 */
#include "features/breeding/BabyPlacement.h"

#include "kernel/services/MessageBus.h"
#include "park/objects/IGameEntityDataProvider.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/NotPlaceableReason.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/CellSet.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <vector>

namespace mirelon::features {
namespace {

// An enclosure that refuses the cells the test names, asked at the baby's current cell.
class Enclosure : public world::IEnclosureContainerModule {
public:
    // Judges the cell the baby stands on at the moment of the call, so the code under test has to
    // move the baby there before it asks. The cell is noted in asked first, which lets a test
    // count refused tries too.
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity& entity,
                                             std::vector<world::NotPlaceableReason>& reasons) override {
        const world::Cell at = entity.Spatial()->GetCell();
        asked.push_back(at);
        if (refused.count({at.X(), at.Y()}) > 0) {
            reasons.push_back(world::NotPlaceableReason::PlaceOccupied());
            return {at};
        }
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return cells; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return {}; }
    void RegisterContainedEntity(const world::GameEntityPtr&) override {}
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}

    // Four cells in one row, (10,10) to (13,10). A pick is an index into this row.
    world::CellSet cells{10, 10, 4, 1};
    std::set<std::pair<std::int32_t, std::int32_t>> refused;
    std::vector<world::Cell> asked;
};

class Record : public park::IGameEntityDataProvider {
public:
    // Counts commits, so a test can tell a move that was kept from one that was only tried.
    void CommitUpdate(bool) override { ++commits; }
    int commits = 0;
};

struct BabyPlacementTest : ::testing::Test {
    BabyPlacementTest() {
        // The baby starts at (12,10), which stands for the mother's cell and is itself one of the
        // inner cells.
        spatial = std::make_shared<world::SpatialModule>(baby.get());
        baby->SetSpatial(spatial);
        spatial->Init(12.0f, 10.0f, world::CellSet(0, 0, 1, 1));
        baby->AddModule(record);
    }

    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    Enclosure enclosure;
    std::shared_ptr<world::GameEntity> baby = world::GameEntity::Create();
    std::shared_ptr<world::SpatialModule> spatial;
    std::shared_ptr<Record> record = std::make_shared<Record>();
};

TEST_F(BabyPlacementTest, TheFirstAcceptedRandomCellIsCommittedAndAnnounced) {
    enclosure.refused = {{10, 10}};
    std::optional<std::pair<std::optional<world::Cell>, world::Cell>> moved;
    auto token = bus.Subscribe<world::EntityMovedMessage>(
        [&](const world::EntityMovedMessage& m) { moved.emplace(m.Old(), m.New()); });
    // Cells in order (10,10) (11,10) (12,10) (13,10): the first pick is refused, the second taken.
    std::vector<std::size_t> picks{0, 3};
    // Two picks are all there is: a third call would read past the end of the vector, so the move
    // has to stop at index 3.
    std::size_t next = 0;
    EXPECT_TRUE(MoveBabyToBetterSpot(
        *baby, enclosure, [&](std::size_t) { return picks[next++]; }, &bus, sender));
    EXPECT_EQ(spatial->GetCell(), world::Cell::GetCell(13, 10));
    EXPECT_EQ(record->commits, 1);
    EXPECT_EQ(baby->CurrentState(), world::GameEntityState::Default);
    ASSERT_TRUE(moved);
    // The old cell is the one before the first try, not the refused (10,10) the baby was moved to
    // in between.
    EXPECT_EQ(moved->first, world::Cell::GetCell(12, 10)) << "the mother's cell it came from";
    EXPECT_EQ(moved->second, world::Cell::GetCell(13, 10));
}

TEST_F(BabyPlacementTest, TenRefusalsLeaveTheBabyAtItsMothersCellUncommitted) {
    // With all four cells refused, the constant pick 1 asks for (11,10) again and again until the
    // limit of ten tries ends the search.
    enclosure.refused = {{10, 10}, {11, 10}, {12, 10}, {13, 10}};
    int published = 0;
    auto token = bus.Subscribe<world::EntityMovedMessage>([&](const auto&) { ++published; });
    EXPECT_FALSE(MoveBabyToBetterSpot(
        *baby, enclosure, [](std::size_t) { return 1u; }, &bus, sender));
    EXPECT_EQ(enclosure.asked.size(), 10u);
    // The failed tries moved the baby, so it has to be put back explicitly.
    EXPECT_EQ(spatial->GetCell(), world::Cell::GetCell(12, 10));
    EXPECT_EQ(record->commits, 0);
    EXPECT_EQ(published, 0);
}

} // namespace
} // namespace mirelon::features
