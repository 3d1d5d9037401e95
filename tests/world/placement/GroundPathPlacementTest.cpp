/*
 * Checks which cells refuse a one-cell ground path tile, using the small park of the fixture as
 * fixed surroundings. Each table row puts a fresh tile on a single cell and compares two answers:
 * the full check, which works from the placed entity, and the probe, which is handed the cell. The
 * two agree except where terrain is the sole objection, which the probe ignores.
 */
#include "PlacementFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mirelon::world {
namespace {

using namespace placement_fixtures;

class GroundPathRules : public ::testing::Test {
protected:
    // The first terrain flag stands for water and the second for land, so the default makes a land
    // tile. The module is built on a reference to the entity, so callers hold on to both halves of
    // the pair.
    std::pair<GameEntityPtr, std::shared_ptr<GroundPathPlaceableModule>>
    Tile(const std::string& templateId, TerrainFlags flags = {false, true}) {
        auto entity = park.make.Footprint(At(100, 100), {{0, 0}}, SilentEntityManager::LAYER_PATH);
        entity->AddModule(std::make_shared<FakeData>(GameEntityTypes::PATHS(), "", templateId));
        auto module = std::make_shared<GroundPathPlaceableModule>(*entity, park.Context());
        entity->AddModule(module);
        // Assigning replaces an entry left behind by an earlier tile that had the same address.
        park.environment.flags[entity.get()] = flags;
        park.own.AddEntity(entity, false);
        return {entity, module};
    }

    // Declared before the park, which is constructed from a reference to it and must be destroyed
    // first.
    kernel::MessageBus bus;
    SmallPark park{bus};
};

TEST_F(GroundPathRules, InvalidCellsAndProbePerPosition) {
    auto sand = park.make.Footprint(At(21, 35), {{0, 0}}, SilentEntityManager::LAYER_PATH);
    sand->AddModule(std::make_shared<FakeData>(GameEntityTypes::PATHS(), "p2", "path_sand"));
    park.own.AddEntity(sand, false);
    // A sand tile on water where a land tile would fail the terrain test anyway.
    auto wetSand = park.make.Footprint(At(26, 50), {{0, 0}}, SilentEntityManager::LAYER_PATH);
    wetSand->AddModule(std::make_shared<FakeData>(GameEntityTypes::PATHS(), "p3", "path_sand"));
    park.own.AddEntity(wetSand, false);

    struct Case {
        const char* what;
        TerrainFlags flags;
        Cell cell;
        bool invalid; // the full check of the one cell
        bool probe;
    };
    const Case cases[] = {
        {"free land", {false, true}, At(5, 50), false, false},
        {"the entrance strip does not bind paths", {false, true}, At(5, 29), false, false},
        {"over the same material", {false, true}, At(20, 35), true, true},
        {"over another material", {false, true}, At(21, 35), false, false},
        {"over another material, even on water", {false, true}, At(26, 50), false, false},
        {"waste does not block", {false, true}, At(40, 20), false, false},
        {"a bench blocks", {false, true}, At(20, 40), true, true},
        {"agents never block", {false, true}, At(22, 38), false, false},
        {"locked", {false, true}, At(60, 5), true, true},
        {"land tile on water; no terrain test in the probe", {false, true}, At(25, 50), true, false},
        {"water tile on water", {true, false}, At(25, 50), false, false},
        {"water tile on land", {true, false}, At(5, 50), true, false},
        {"both flags fit nowhere", {true, true}, At(5, 50), true, false},
        {"neither flag fits nowhere", {false, false}, At(25, 50), true, false},
    };
    for (const Case& c : cases) {
        auto [entity, module] = Tile("path_stone", c.flags);
        SmallPark::PlaceAt(*entity, c.cell);
        std::vector<NotPlaceableReason> reasons;
        EXPECT_EQ(!module->GetInvalidCells(reasons).empty(), c.invalid) << c.what;
        EXPECT_EQ(module->AnyInvalidCellsAt(c.cell, true), c.probe) << c.what;
        // Without this, the stone tile of the first row would still lie on (5, 50), and the later
        // water tile there would meet its own material and turn the expected probe result from
        // false to true.
        park.own.RemoveEntity(entity, false);
    }
}

} // namespace
} // namespace mirelon::world
