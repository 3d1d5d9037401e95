/*
 * Checks how path tiles take their shape from their neighbours, which of their 4 x 4 cells they
 * open and for which group, and when that reaches the network. Each test drives a PathRig and
 * compares tile types and cell masks in stages, because some effects are immediate while others
 * wait for the end of the frame. While a tile is dragged its shape already follows, but the cells
 * change after the placement is committed. The last tests cover paving over another ground, static
 * entrance tiles and the commands sent to the server.
 */
#include "movement/blockers/PathRig.h"
#include "park/PlacementFakes.h"
#include "park/placement/PlacementCommandSeams.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace mirelon::movement {
namespace {

using park::PathTileType;
using testing::PathRig;

// Bit values as Mask returns them. An opened tile cell carries the group of its row, and a closed
// edge cell carries Borders instead.
constexpr std::uint32_t ParkPaths = 1;
constexpr std::uint32_t Borders = 2;
constexpr std::uint32_t Entrance = 4;

class PathTilesTest : public ::testing::Test {
protected:
    static PathTileType Type(const std::shared_ptr<world::GameEntity>& tile) {
        return PathRig::Tile(*tile).TileType();
    }

    PathRig rig;
    park::fakes::Product product{"product_path"};
};

TEST_F(PathTilesTest, ALoneTileIsEnclosedAndOpensItsCentreForTheGroupOfItsRow) {
    struct Case {
        std::int32_t y;
        std::uint32_t group;
    };
    // The entrance road runs up to y 32; the park starts above it.
    for (const Case c : {Case{32, Entrance}, Case{36, ParkPaths}}) {
        SCOPED_TRACE(c.y);
        // A fresh rig for each row, so the tile of the first case cannot be a neighbour of the
        // next one.
        PathRig local;
        const auto tile = local.Spawn(60, c.y);
        local.ParkSpawned();

        EXPECT_EQ(PathRig::Tile(*tile).TileType(), PathTileType::Enclosed);
        for (std::int32_t dy = 0; dy < 4; ++dy) {
            for (std::int32_t dx = 0; dx < 4; ++dx) {
                // Offsets 1 and 2 in both directions are the centre. For the tile at y 32 these
                // are the cells 61..62 x 33..34 with mask 4, and the twelve cells around them have
                // mask 2.
                const bool centre = dx >= 1 && dx <= 2 && dy >= 1 && dy <= 2;
                EXPECT_EQ(local.Mask(60 + dx, c.y + dy), centre ? c.group : Borders) << dx << ", " << dy;
            }
        }
    }
}

TEST_F(PathTilesTest, ParkSpawnedGivesEveryTileItsShapeArmsAndTheEntranceFlags) {
    // An L from the entrance chunk (9, 7): (40, 28) right to (44, 28), up to (44, 32).
    const auto a = rig.Spawn(40, 28);
    const auto b = rig.Spawn(44, 28);
    const auto c = rig.Spawn(44, 32);
    const auto far = rig.Spawn(80, 80);
    rig.ParkSpawned();

    // The types name the sides on which neighbours lie, with y growing upwards: a has one on its
    // right, b has one on its left and one above, c has one below.
    EXPECT_EQ(Type(a), PathTileType::EndRight);
    EXPECT_EQ(Type(b), PathTileType::CornerUpperLeft);
    EXPECT_EQ(Type(c), PathTileType::EndDown);
    EXPECT_EQ(Type(far), PathTileType::Enclosed);
    // The arms that meet between a and b, and between b and c.
    EXPECT_EQ(rig.Mask(43, 29), Entrance);
    // This is b's left arm, which meets a's right arm in column 43. The next two cells are b's up
    // arm in row 31 and c's down arm in row 32.
    EXPECT_EQ(rig.Mask(44, 30), Entrance);
    EXPECT_EQ(rig.Mask(45, 31), Entrance);
    EXPECT_EQ(rig.Mask(45, 32), Entrance);
    // No arm where there is no neighbour.
    EXPECT_EQ(rig.Mask(40, 29), Borders);
    EXPECT_EQ(rig.Mask(47, 29), Borders);
    // The only arm of c leads down to b, so the flag can reach this centre cell only if the arms
    // on both sides of that border are open.
    EXPECT_TRUE(rig.Network().IsCellConnectedWithEntrance(world::Cell::GetCell(45, 33)));
    EXPECT_FALSE(rig.Network().IsCellConnectedWithEntrance(world::Cell::GetCell(81, 81)));
    EXPECT_EQ(rig.networkChanges, 4) << "every tile refreshes once";
}

TEST_F(PathTilesTest, LayingATileBetweenTwoShapesItAtOnceItsNeighboursAtEndOfFrameAndOpensArmsOnConfirm) {
    const auto left = rig.Spawn(40, 28);
    // The two tiles leave x 44..47 free, which is exactly the width of one tile.
    const auto right = rig.Spawn(48, 28);
    rig.ParkSpawned();
    // Runs whatever spawning has put off, so that the next end of frame shows the effects of the
    // drag alone.
    rig.EndFrame();
    // Without this the check for a connection at the end would prove nothing.
    ASSERT_FALSE(rig.Network().IsCellConnectedWithEntrance(world::Cell::GetCell(49, 29)));

    // The shop places a new tile: it enters the index while being placed and is dragged in.
    const auto middle = rig.Make(60, 60);
    rig.Index().AddEntity(middle, false);
    middle->SetCurrentState(world::GameEntityState::Placing);
    // Leaves just the updates caused by the drag. The checks below look for the two neighbours and
    // allow other entities in the list.
    rig.updates.clear();
    rig.MoveTo(middle, 44, 28);

    EXPECT_EQ(Type(middle), PathTileType::StraightHorizontal);
    EXPECT_EQ(Type(left), PathTileType::Enclosed) << "neighbours wait for the end of the frame";
    EXPECT_EQ(Type(right), PathTileType::Enclosed);
    rig.EndFrame();
    EXPECT_EQ(Type(left), PathTileType::EndRight);
    EXPECT_EQ(Type(right), PathTileType::EndLeft);
    EXPECT_NE(std::find(rig.updates.begin(), rig.updates.end(), left.get()), rig.updates.end());
    EXPECT_NE(std::find(rig.updates.begin(), rig.updates.end(), right.get()), rig.updates.end());
    // Dragging changes no cell.
    EXPECT_EQ(rig.Mask(45, 29), 0u);
    // The left tile already has the type EndRight, yet its arm is still closed: the shape follows
    // the drag, the cells follow the commit.
    EXPECT_EQ(rig.Mask(43, 29), Borders);

    // Confirmed: the tile opens its cells at once, the neighbours' arms and the entrance flags
    // follow at the end of the frame.
    middle->SetCurrentState(world::GameEntityState::Default);
    // Taken after the state change, so the comparison at the end counts just the commit and its
    // frame.
    const int changesBefore = rig.networkChanges;
    PathRig::Tile(*middle).CommitEntityCreation(product, nullptr);
    // The middle tile's left arm. It opens for the entrance group because the tile now lies in row
    // 28, although it was made at y 60.
    EXPECT_EQ(rig.Mask(44, 29), Entrance);
    EXPECT_EQ(rig.Mask(43, 29), Borders);
    EXPECT_FALSE(rig.Network().IsCellConnectedWithEntrance(world::Cell::GetCell(49, 29)));
    rig.EndFrame();
    // The neighbours' arm cells that face the former gap: column 43 belongs to the left tile and
    // column 48 to the right one, each in rows 29 and 30.
    for (const auto& [x, y] : {std::pair{43, 29}, std::pair{43, 30}, std::pair{48, 29}, std::pair{48, 30}}) {
        EXPECT_EQ(rig.Mask(x, y), Entrance) << x << ", " << y;
    }
    EXPECT_TRUE(rig.Network().IsCellConnectedWithEntrance(world::Cell::GetCell(49, 29)));
    // One message covers the new tile and both neighbours' arms.
    EXPECT_EQ(rig.networkChanges, changesBefore + 1);
}

TEST_F(PathTilesTest, MovingATileClosesItsOldCellsAndGivesEveryNeighbourItsExactMask) {
    const auto left = rig.Spawn(40, 40);
    const auto middle = rig.Spawn(44, 40);
    const auto right = rig.Spawn(48, 40);
    // Lies directly above (60, 40), where the middle tile is going, so the two end up with arms
    // towards each other.
    const auto target = rig.Spawn(60, 44);
    rig.ParkSpawned();
    rig.EndFrame();
    ASSERT_EQ(Type(middle), PathTileType::StraightHorizontal);

    middle->SetCurrentState(world::GameEntityState::Placing);
    rig.MoveTo(middle, 60, 40);
    EXPECT_EQ(Type(middle), PathTileType::EndUp);
    rig.EndFrame();
    // Old position first, then the new one.
    EXPECT_EQ(Type(left), PathTileType::Enclosed);
    EXPECT_EQ(Type(right), PathTileType::Enclosed);
    EXPECT_EQ(Type(target), PathTileType::EndDown);
    EXPECT_EQ(rig.Mask(45, 41), ParkPaths) << "nothing changes while the tile is dragged";

    // The move is committed, then the tile is put down.
    PathRig::Tile(*middle).CommitUpdate(false);
    middle->SetCurrentState(world::GameEntityState::Default);
    rig.EndFrame();
    // All 16 cells of the old site must be 0, its rim included: a leftover Borders bit would fail
    // here.
    for (std::int32_t y = 40; y < 44; ++y) {
        for (std::int32_t x = 44; x < 48; ++x) {
            EXPECT_EQ(rig.Mask(x, y), 0u) << x << ", " << y;
        }
    }
    EXPECT_EQ(rig.Mask(43, 41), Borders) << "the left tile's arm towards the gap closed";
    EXPECT_EQ(rig.Mask(48, 42), Borders) << "the right tile's arm towards the gap closed";
    EXPECT_EQ(rig.Mask(41, 41), ParkPaths);
    EXPECT_EQ(rig.Mask(61, 43), ParkPaths) << "the moved tile's up arm";
    EXPECT_EQ(rig.Mask(61, 44), ParkPaths) << "the target's down arm";
    // The tile had a left arm when it was straight; at the new place nothing lies to its left, so
    // this edge cell is border again.
    EXPECT_EQ(rig.Mask(60, 41), Borders);
}

TEST_F(PathTilesTest, RemovingTheTileBetweenTwoClosesItAndReshapesTheNeighboursAtOnce) {
    const auto left = rig.Spawn(40, 40);
    const auto middle = rig.Spawn(44, 40);
    const auto right = rig.Spawn(48, 40);
    rig.ParkSpawned();

    // No EndFrame follows, so the checks below would fail if the neighbours waited for the end of
    // the frame as they do after a move.
    rig.Index().RemoveEntity(middle, false);

    EXPECT_EQ(Type(left), PathTileType::Enclosed);
    EXPECT_EQ(Type(right), PathTileType::Enclosed);
    for (std::int32_t y = 40; y < 44; ++y) {
        for (std::int32_t x = 44; x < 48; ++x) {
            EXPECT_EQ(rig.Mask(x, y), 0u) << x << ", " << y;
        }
    }
    EXPECT_EQ(rig.Mask(43, 41), Borders);
    EXPECT_EQ(rig.Mask(43, 42), Borders);
    EXPECT_EQ(rig.Mask(48, 41), Borders);
    // Part of the left tile's centre: losing a neighbour closes the arm and leaves the centre
    // open.
    EXPECT_EQ(rig.Mask(42, 41), ParkPaths);
}

TEST_F(PathTilesTest, TilesAtTheLowEdgesNeverCountNeighboursBeyondIt) {
    // Entities off the low edges: a left neighbour at x -4 and a lower one at y -4 exist in the
    // index but do not count.
    rig.Spawn(-4, 40);
    rig.Spawn(40, -4);
    // The entity at x -4 is exactly one tile away, so counting it would make this tile an EndLeft
    // instead of Enclosed. The row tile checks the same for the lower edge.
    const auto column = rig.Spawn(0, 40);
    const auto row = rig.Spawn(40, 0);
    rig.ParkSpawned();
    EXPECT_EQ(Type(column), PathTileType::Enclosed);
    EXPECT_EQ(Type(row), PathTileType::Enclosed);
}

TEST_F(PathTilesTest, ATileOfAParkNoLongerShownLeavesItsNeighboursAlone) {
    const auto left = rig.Spawn(40, 40);
    const auto middle = rig.Spawn(44, 40);
    rig.ParkSpawned();
    ASSERT_EQ(Type(left), PathTileType::EndRight);

    // The middle tile is then removed from the own park while the visited one is current. The left
    // tile must keep its shape and its open arm; Mask still reads the own park's network.
    rig.parks.showVisited = true;
    rig.parks.Own().EntityManager().RemoveEntity(middle, false);
    EXPECT_EQ(Type(left), PathTileType::EndRight);
    EXPECT_EQ(rig.Mask(43, 41), ParkPaths);
}

// Every item taken up goes into one stack of the old tile's product.
class Returns : public park::IWarehouseReturns {
public:
    // Gives the same product for any template id, so the tests need no catalogue.
    const server::IProduct* GetProductByObjectTemplateId(const std::string&,
                                                         const std::optional<std::string>&) const override {
        return &product;
    }
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool,
                                                   const park::WarehouseProductInfo*) override {
        // Adds up over calls whatever id is passed, and the returned pointer refers to a member,
        // so this object must outlive its users.
        stack.count += amount;
        return &stack;
    }
    park::fakes::Product product{"product_ground_sand"};
    park::fakes::Stack stack{"w-sand", 0, 0};
};

TEST_F(PathTilesTest, PavingOverATileOfAnotherGroundReplacesItInsteadOfCreatingOne) {
    park::fakes::Warehouse warehouse;
    park::fakes::Stack stone{"w-stone", 1, 0};
    warehouse.byProduct["product_ground_stone"] = &stone;
    Returns returns;
    rig.locator.Provide<server::IProductManager>(&warehouse);
    rig.locator.Provide<park::IWarehouseReturns>(&returns);
    park::VOGroundTemplate sand;
    sand.Id = "ground_sand";
    park::VOGroundTemplate stoneGround;
    stoneGround.Id = "ground_stone";
    const auto old = rig.Spawn(40, 40, &sand);
    // The first record belongs to the tile spawned just above. Its id has to be set before the
    // paving, because the command names the tile being replaced.
    rig.records.front()->InstanceId = kernel::MongoId("g00000000000000000000001");
    rig.ParkSpawned();

    const auto paved = rig.Make(40, 40, &stoneGround);
    // From here until the commit, two tiles of different ground share the same cells in the index.
    rig.Index().AddEntity(paved, false);
    paved->SetCurrentState(world::GameEntityState::Default);
    PathRig::Tile(*paved).CommitEntityCreation(product, nullptr);
    // Moves the batch manager's time on so that the queued command goes out; nothing is read from
    // the service before this.
    rig.batches.TimedUpdate(60.0f, false);

    // Asserted and not just expected, because the next lines index into the list.
    ASSERT_EQ(rig.service.sent.size(), 1u);
    ASSERT_EQ(rig.service.sent[0].payloads.size(), 1u);
    const auto& entry = rig.service.sent[0].payloads[0];
    EXPECT_EQ(entry["command_name"], "replaceGround");
    // The id is the old tile's while the prototype is the new ground: the existing instance lives
    // on with another template.
    EXPECT_EQ(entry["instance_id"], "g00000000000000000000001");
    EXPECT_EQ(entry["prototype_id"], "ground_stone");
    EXPECT_EQ(stone.count, 0);
    EXPECT_EQ(returns.stack.count, 1);
    EXPECT_TRUE(old->Disposed());
    // The lookup uses a cell inside the tile, not its corner, and finds just one tile there after
    // the old one is disposed.
    EXPECT_EQ(rig.Index().GetPathEntities(world::Cell::GetCell(41, 41)).size(), 1u);
}

// A plain TEST, since each case builds its own rig and a tile of one case must not be a neighbour
// in the next.
TEST(PathTileTest, StaticEntranceTilesAvoidTheContextMenu) {
    struct Case {
        std::int32_t x;
        std::int32_t y;
        bool isStatic;
    };
    // The cases sit on both sides of the limits: column 36 is static at row 36 but not at 40,
    // column 40 at 32 and 36 but not at 24, and (44, 32) is one column too far.
    const Case cases[] = {{36, 0, true},   {36, 36, true},  {36, 40, false}, {40, 32, true}, {32, 28, true},
                          {40, 24, false}, {44, 32, false}, {32, 36, true},  {40, 36, true}};
    for (const Case& c : cases) {
        PathRig rig;
        const auto tile = rig.Spawn(c.x, c.y);
        auto& module = PathRig::Tile(*tile);
        EXPECT_EQ(module.IsStatic(), c.isStatic) << c.x << ", " << c.y;
        EXPECT_EQ(module.AvoidContextMenuWhenHandled(), c.isStatic);
        // The result follows the argument alone, for static and ordinary tiles alike.
        EXPECT_TRUE(module.EntityClicked(true));
        EXPECT_FALSE(module.EntityClicked(false));
    }
}

TEST_F(PathTilesTest, RemovalIsSentAtOnceAsRemoveGround) {
    const auto tile = rig.Spawn(40, 40);
    auto command = PathRig::Tile(*tile).RemoveEntityCommand({}, std::nullopt);
    EXPECT_EQ(command->CommandName(), "removeGround");
    // Instant, unlike the paving command above, which goes out after the batch manager's timed
    // update.
    EXPECT_EQ(command->GetBatchType(), server::AbstractCommand::BatchType::Instant);
    EXPECT_EQ(PathRig::Tile(*tile).CreateAction(), "createGround");
}

} // namespace
} // namespace mirelon::movement
