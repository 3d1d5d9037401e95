/*
 * Checks that blocker modules close the cells under an object and a one-cell ring around it, and
 * later give each cell back the groups it had. The fixture lays an enclosure floor with a strip of
 * path border beside it, so two different former groups can be told apart. State changes drive the
 * blockers: an object closes its cells when it is put down in Default, and a move goes through
 * Placing and back. Most checks compare whole group masks, so a leftover bit shows up as well as a
 * missing one.
 */
#include "movement/PathNetwork.h"
#include "movement/blockers/PathBlockerModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::movement {
namespace {

// Bit values as Mask returns them; a cell that an object has closed carries that object's bit
// alone, without the floor's 8.
constexpr std::uint32_t Borders = 2;
constexpr std::uint32_t Enclosure = 8;
constexpr std::uint32_t Objects = 16;
constexpr std::uint32_t Decos = 32;

// An enclosure floor (50..59 x 50..59) whose left neighbour column 49 is a path tile's rim.
class EnclosureFloor : public ::testing::Test {
protected:
    EnclosureFloor() {
        network.Init();
        const world::CellSet floor(50, 50, 10, 10);
        network.SetAccessibleCells(&floor, PathGroups::Enclosure);
        const world::CellSet rim(49, 50, 1, 10);
        network.SetAccessibleCells(&rim, PathGroups::PathBorders);
    }

    // The entity covers size x size cells with (x, y) as its lowest corner. No state is set here,
    // so the caller decides when the blocker acts.
    template <class Blocker>
    std::shared_ptr<world::GameEntity> Object(std::int32_t x, std::int32_t y, std::int32_t size) {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, size, size));
        entity->AddModule(std::make_shared<Blocker>(&network));
        return entity;
    }

    static void PutDown(world::GameEntity& entity) {
        entity.SetCurrentState(world::GameEntityState::Default);
    }
    // Goes through Placing so that putting the object down is a real change of state and not a
    // repeat of Default.
    static void MoveTo(world::GameEntity& entity, std::int32_t x, std::int32_t y) {
        entity.SetCurrentState(world::GameEntityState::Placing);
        entity.Spatial()->MoveTo(world::Cell::GetCell(x, y));
        PutDown(entity);
    }

    // Moves first and then sets Placing again without ever reaching Default, as in a drag that has
    // not ended.
    static void MoveToWhilePlacing(world::GameEntity& entity, std::int32_t x, std::int32_t y) {
        entity.Spatial()->MoveTo(world::Cell::GetCell(x, y));
        entity.SetCurrentState(world::GameEntityState::Placing);
    }

    // Collects the groups the cell is open for, testing one bit at a time. A result of 16 means
    // open for Objects and no longer for Enclosure.
    std::uint32_t Mask(std::int32_t x, std::int32_t y) const {
        std::uint32_t mask = 0;
        for (std::uint32_t bit = 1; bit <= Bits(PathGroups::All); bit <<= 1) {
            if (!network.IsCellBlocked(world::Cell::GetCell(x, y), static_cast<PathGroups>(bit))) {
                mask |= bit;
            }
        }
        return mask;
    }

    // The floor as it was made, cell by cell over 48..61 x 48..61.
    void ExpectUntouchedFloor() const {
        // The area reaches past the floor and the rim on each side, so cells wrongly opened
        // outside them are caught too; (49, 49), for example, must be 0.
        for (std::int32_t y = 48; y < 62; ++y) {
            for (std::int32_t x = 48; x < 62; ++x) {
                const bool floor = x >= 50 && x < 60 && y >= 50 && y < 60;
                const bool rim = x == 49 && y >= 50 && y < 60;
                EXPECT_EQ(Mask(x, y), floor ? Enclosure : rim ? Borders : 0u) << x << ", " << y;
            }
        }
    }

    PathNetwork network{[] { return std::optional<std::string>(); }, 3u};
};

TEST_F(EnclosureFloor, AFeederNextToThePathClosesItsRingAndGivesEveryCellItsGroupsBackWhenMoved) {
    // The feeder covers 50..51 x 52..53, so with its ring it closes 49..52 x 51..54. Column 49 is
    // the rim, which puts cells of two different former groups under one object.
    const auto feeder = Object<EnclosureObjectPathBlockerModule>(50, 52, 2);
    PutDown(*feeder);
    for (std::int32_t y = 51; y <= 54; ++y) {
        for (std::int32_t x = 49; x <= 52; ++x) {
            EXPECT_EQ(Mask(x, y), Objects) << x << ", " << y;
        }
    }
    // The first column beyond the ring, which must keep its floor.
    EXPECT_EQ(Mask(53, 52), Enclosure);

    MoveTo(*feeder, 55, 55);
    // The rim cell keeps its path border; only floor cells become floor again.
    EXPECT_EQ(Mask(49, 52), Borders);
    // The feeder now covers 55..56 in both directions and its ring reaches 54..57, so (54, 54) and
    // (57, 57) are its corners and column 58 is free.
    EXPECT_EQ(Mask(50, 52), Enclosure);
    EXPECT_EQ(Mask(54, 54), Objects);
    EXPECT_EQ(Mask(57, 57), Objects);
    EXPECT_EQ(Mask(58, 57), Enclosure);

    // Disposed while still put down: the cells have to come back without a change to Placing
    // first.
    feeder->Dispose();
    ExpectUntouchedFloor();
}

TEST_F(EnclosureFloor, NeighboursWithSharedRingCellsEndExactlyWhereTheyStartedInEitherOrder) {
    // Each pass ends with the floor as it was made, so the second order starts from the same cells
    // as the first.
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst);
        // The rings cover columns 51..53 and 53..55, so they share column 53 in rows 51..53.
        const auto first = Object<EnclosureObjectPathBlockerModule>(52, 52, 1);
        const auto second = Object<EnclosureDecorationPathBlockerModule>(54, 52, 1);
        PutDown(*first);
        PutDown(*second);
        EXPECT_EQ(Mask(53, 52), Decos) << "the shared ring cell belongs to the later one";

        (firstGoesFirst ? first : second)->Dispose();
        // Here the later object goes first, and the shared cell carried its group. Giving the
        // floor back at that point would open a hole in the ring of the object that stays.
        if (!firstGoesFirst) {
            EXPECT_EQ(Mask(53, 52) & Enclosure, 0u) << "still the ring of the one that stays";
        }
        (firstGoesFirst ? second : first)->Dispose();
        ExpectUntouchedFloor();
    }
}

TEST_F(EnclosureFloor, ObjectsAtTheOriginEdgeAndObjectsBeingPlacedChangeNothing) {
    // At x 0 the ring would reach column -1. The object then closes nothing at all, not even the
    // part inside the grid: a closed cell would show 16, not 0.
    const auto edge = Object<EnclosureObjectPathBlockerModule>(0, 52, 1);
    PutDown(*edge);
    EXPECT_EQ(Mask(0, 52), 0u);
    EXPECT_EQ(Mask(1, 52), 0u);

    // Dragged over the floor: nothing closes until it is put down.
    const auto dragged = Object<EnclosureObjectPathBlockerModule>(55, 55, 1);
    dragged->SetCurrentState(world::GameEntityState::Placing);
    MoveToWhilePlacing(*dragged, 57, 57);
    ExpectUntouchedFloor();
}

TEST_F(EnclosureFloor, ForgettingTheLastClosingGivesNothingBackOnTheNextStateChange) {
    const auto feeder = Object<EnclosureObjectPathBlockerModule>(52, 52, 1);
    PutDown(*feeder);
    // The entity owns the module, so this raw pointer is good for as long as the feeder lives.
    auto* blocker = feeder->GetModule<EnclosureObjectPathBlockerModule>();
    // The enclosure closed and re-opened its whole floor meanwhile.
    const world::CellSet floor(50, 50, 10, 10);
    // This wipes the feeder's own bits as well, so what the blocker remembers about its ring at
    // 51..53 no longer matches the network. That is why the record is dropped before the next
    // state change.
    network.SetInaccessibleCells(&floor, PathGroups::All);
    network.SetAccessibleCells(&floor, PathGroups::Enclosure);
    blocker->ClearOldOccupiedCells();

    MoveTo(*feeder, 56, 56);
    EXPECT_EQ(Mask(52, 52), Enclosure);
    EXPECT_EQ(Mask(56, 56), Objects);
    EXPECT_EQ(Mask(55, 55), Objects);
}

} // namespace
} // namespace mirelon::movement
