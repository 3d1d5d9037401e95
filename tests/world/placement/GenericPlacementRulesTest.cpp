/*
 * Checks the general placement rules for entities such as buildings and shops: which cells are
 * refused, when that answer is renewed, what gets highlighted and how a shop turns towards a path.
 * Building creates a fresh entity with either the generic module or the one for outside objects; a
 * test then places it and asks GetInvalidCells or AnyInvalidCellsAt. The full check and the probe
 * can differ, for example on visitors and water, so the first table holds an expected value for
 * each.
 */
#include "PlacementFixture.h"
#include "world/entities/EntityMessages.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mirelon::world {
namespace {

using namespace placement_fixtures;

enum class Rule { Generic, Outside };

std::shared_ptr<GenericEntityPlaceableModule> MakeModule(Rule rule, GameEntity& entity,
                                                         PlacementContext context) {
    if (rule == Rule::Outside) {
        return std::make_shared<OutsideEntityPlaceableModule>(entity, context);
    }
    return std::make_shared<GenericEntityPlaceableModule>(entity, context);
}

class GenericRules : public ::testing::Test {
protected:
    // A 1 x 2 building (its cells are the anchor and the cell above it) in the own park.
    std::pair<GameEntityPtr, std::shared_ptr<GenericEntityPlaceableModule>> Building(Rule rule) {
        auto entity = park.make.Footprint(At(100, 100), {{0, 0}, {0, 1}});
        entity->AddModule(std::make_shared<FakeData>(GameEntityTypes::BUILDINGS(), "new", "shop"));
        auto module = MakeModule(rule, *entity, park.Context());
        entity->AddModule(module);
        park.own.AddEntity(entity, false);
        return {entity, module};
    }

    kernel::MessageBus bus;
    SmallPark park{bus};
};

// The building covers the anchor and the cell above it. At (5, 29) only the anchor lies on the
// strip, while on locked land at (60, 50) both cells are refused. However many cells are refused,
// and whatever the cause, there is a single PlaceOccupied reason.
TEST_F(GenericRules, InvalidCellsAndProbePerPosition) {
    struct Case {
        const char* what;
        Rule rule;
        Cell anchor;
        std::vector<Cell> invalid; // full check, reason PlaceOccupied when not empty
        bool probe;                // AnyInvalidCellsAt(anchor, false)
    };
    const Case cases[] = {
        {"free land", Rule::Generic, At(5, 50), {}, false},
        {"lowest row on the entrance strip", Rule::Generic, At(5, 29), {At(5, 29)}, true},
        {"first row above the strip", Rule::Generic, At(5, 30), {}, false},
        {"the strip does not bind outside objects", Rule::Outside, At(5, 29), {}, false},
        {"a visitor counts in the full check only", Rule::Generic, At(22, 37), {At(22, 38)}, false},
        {"a bench", Rule::Generic, At(20, 39), {At(20, 40)}, true},
        {"a bench, outside rule", Rule::Outside, At(20, 39), {At(20, 40)}, true},
        {"an own-park path", Rule::Generic, At(20, 34), {At(20, 35)}, true},
        {"water for a ground product, no terrain test in the probe",
         Rule::Generic,
         At(25, 49),
         {At(25, 50)},
         false},
        {"locked land", Rule::Generic, At(60, 50), {At(60, 50), At(60, 51)}, true},
        {"locked land, outside rule", Rule::Outside, At(60, 50), {At(60, 50), At(60, 51)}, true},
        {"probe judges the strip at the anchor only", Rule::Generic, At(7, 29), {At(7, 29)}, true},
    };
    for (const Case& c : cases) {
        auto [entity, module] = Building(c.rule);
        SmallPark::PlaceAt(*entity, c.anchor);
        std::vector<NotPlaceableReason> reasons;
        EXPECT_EQ(module->GetInvalidCells(reasons), c.invalid) << c.what;
        const std::vector<NotPlaceableReason> expectedReasons =
            c.invalid.empty() ? std::vector<NotPlaceableReason>{}
                              : std::vector<NotPlaceableReason>{NotPlaceableReason::PlaceOccupied()};
        EXPECT_EQ(reasons, expectedReasons) << c.what;
        EXPECT_EQ(module->AnyInvalidCellsAt(c.anchor, false), c.probe) << c.what;
        // Takes the building away before the next row. The two bench rows share the anchor (20,
        // 39), and a building left there would occupy both cells of the second.
        park.own.RemoveEntity(entity, false);
    }
}

// The building does not move; the probe shifts its whole footprint to the given anchor. For (20,
// 39) the upper cell is (20, 40), where the bench stands; one column further both cells are free.
TEST_F(GenericRules, ProbeOfANeighbourJudgesTheMovedCells) {
    auto [entity, module] = Building(Rule::Generic);
    SmallPark::PlaceAt(*entity, At(5, 50));
    EXPECT_TRUE(module->AnyInvalidCellsAt(At(20, 39), false)) << "the upper cell would be on the bench";
    EXPECT_FALSE(module->AnyInvalidCellsAt(At(21, 39), false));
    EXPECT_FALSE(module->AnyInvalidCellsAt(At(5, 50), false)) << "its own cells never block it";
}

// The ground flag picks the terrain: set, it demands land; not set, it demands water. The water
// flag changes nothing, so even a product with both flags off is refused only at the land cell
// (25, 49).
TEST_F(GenericRules, TerrainFollowsTheGroundFlagOnly) {
    struct Case {
        TerrainFlags flags;
        std::vector<Cell> invalid;
    };
    // Anchor (25, 49): land below, water above.
    const Case cases[] = {
        {{false, true}, {At(25, 50)}},
        {{true, true}, {At(25, 50)}},
        {{true, false}, {At(25, 49)}},
        {{false, false}, {At(25, 49)}},
    };
    for (const Case& c : cases) {
        auto [entity, module] = Building(Rule::Outside);
        park.environment.flags[entity.get()] = c.flags;
        SmallPark::PlaceAt(*entity, At(25, 49));
        std::vector<NotPlaceableReason> reasons;
        EXPECT_EQ(module->GetInvalidCells(reasons), c.invalid)
            << c.flags.WaterPlaceable << c.flags.GroundPlaceable;
        park.own.RemoveEntity(entity, false);
    }
    auto [unknown, module] = Building(Rule::Outside);
    park.environment.flags[unknown.get()] = std::nullopt;
    SmallPark::PlaceAt(*unknown, At(5, 50));
    std::vector<NotPlaceableReason> reasons;
    EXPECT_EQ(module->GetInvalidCells(reasons).size(), 2u) << "without a product nothing is placed";
}

// Two sources are mixed here: paths come from the own park, standing entities from the manager the
// entity belongs to. Added to the foreign park, it is stopped by the path at (20, 35) but not by
// the bench at (20, 40).
TEST_F(GenericRules, PathsComeFromTheOwnParkAlsoForAForeignEntity) {
    auto entity = park.make.Footprint(At(100, 100), {{0, 0}});
    auto module = std::make_shared<GenericEntityPlaceableModule>(*entity, park.Context());
    entity->AddModule(module);
    park.foreign.AddEntity(entity, false);
    SmallPark::PlaceAt(*entity, At(20, 35));
    std::vector<NotPlaceableReason> reasons;
    EXPECT_EQ(module->GetInvalidCells(reasons), std::vector<Cell>{At(20, 35)});
    EXPECT_TRUE(module->AnyInvalidCellsAt(At(20, 35), false));
    EXPECT_FALSE(module->AnyInvalidCellsAt(At(20, 40), false)) << "the bench is in the own park's manager";
}

// GetInvalidCells returns the result of the last renewal, not a new survey. The move to (5, 29) in
// state Default puts a cell on the strip, yet the list stays empty until a flip renews it.
TEST_F(GenericRules, RenewalOnlyWhilePlacingButAlwaysOnFlipAndRotation) {
    auto [entity, module] = Building(Rule::Generic);
    entity->SetCurrentState(GameEntityState::Default);
    entity->Spatial()->MoveTo(At(5, 29));
    std::vector<NotPlaceableReason> reasons;
    EXPECT_TRUE(module->GetInvalidCells(reasons).empty()) << "a move outside Placing renews nothing";

    entity->Spatial()->Flip();
    EXPECT_EQ(module->GetInvalidCells(reasons), (std::vector<Cell>{At(5, 29), At(6, 29)})) << "lying flat";
    entity->Spatial()->Flip();
    EXPECT_EQ(module->GetInvalidCells(reasons), std::vector<Cell>{At(5, 29)});
    // Null means nothing is subtracted, so both cells are valid; with the one refused cell passed
    // in, one is left.
    EXPECT_EQ(module->GetValidCells(nullptr).size(), 2u);
    const std::vector<Cell> invalid = module->GetInvalidCells(reasons);
    EXPECT_EQ(module->GetValidCells(&invalid).size(), 1u);
}

// One failed condition is enough for the bad group: enclosure 2 is refused by its container, while
// enc3 shares the willing container of enclosure 1 but is being built.
TEST_F(GenericRules, HighlightSplitsEnclosuresByHostingAndConstruction) {
    auto [entity, module] = Building(Rule::Generic);
    park.container2->canHost = false;
    auto building = park.Enclosure("enc3", "savanna", At(40, 40), park.container1);
    building->AddModule(std::make_shared<FakeConstruction>(true));
    std::vector<ShowEntityHighlightArrowsMessage> seen;
    auto token = bus.Subscribe<ShowEntityHighlightArrowsMessage>(
        [&](const ShowEntityHighlightArrowsMessage& message) { seen.push_back(message); });
    module->HighlightEntities();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Good, EntitySequence{park.enclosure1});
    EXPECT_EQ(seen[0].Bad, (EntitySequence{park.enclosure2, building}));
    EXPECT_FALSE(seen[0].Medium.has_value());
    EXPECT_FLOAT_EQ(seen[0].Offset.y, 120.0f);
}

// A shop whose action spot looks along -x of its rotation; the scene turns the spot with the shop.
class TurningSpot : public IActionSpot {
public:
    explicit TurningSpot(const GameEntity& shop) : _shop(shop) {}
    Cell GetCell() const override { return _shop.Spatial()->GetCell(); }
    Vector3 Forward() const override {
        // In C++ the remainder keeps the sign of the rotation, so 360 is added before taking it
        // again: -90 becomes 270 and lands in the default branch.
        switch (((_shop.Spatial()->Rotation() % 360) + 360) % 360) {
        case 0:
            return {1, 0, 0};
        case 90:
            return {0, 0, 1};
        case 180:
            return {-1, 0, 0};
        default:
            return {0, 0, -1};
        }
    }

private:
    const GameEntity& _shop;
};

class FakeJobProvider : public IJobProvider {
public:
    std::vector<IActionSpot*> ActionSpots() override { return spots; }
    std::vector<IActionSpot*> spots;
};

// While the target cell has no path the shop turns on by 90 degrees, at most a full circle. With
// the path at offset (1, 0), rotation 0 looks at (4, 50), 90 at (5, 49) and 180 at (6, 50), so two
// turns are sent. With no path in any direction, four turns bring it back to 0.
TEST_F(GenericRules, APlacedShopTurnsUntilItsSpotFacesAPath) {
    struct Case {
        std::pair<int, int> freeCell; // relative to the anchor (5, 50)
        int rotation;
        int rotatedMessages;
    };
    // Target = spot cell minus forward: rotation 0 looks at (-1, 0), 90 at (0, -1), 180 at (1, 0).
    const Case cases[] = {{{-1, 0}, 0, 0}, {{0, -1}, 90, 1}, {{1, 0}, 180, 2}, {{7, 7}, 0, 4}};
    for (const Case& c : cases) {
        auto [shop, module] = Building(Rule::Generic);
        TurningSpot spot(*shop);
        auto jobs = std::make_shared<FakeJobProvider>();
        jobs->spots = {&spot};
        shop->AddModule(jobs);
        park.environment.freePath = {{5 + c.freeCell.first, 50 + c.freeCell.second}};
        shop->SetCurrentState(GameEntityState::Placing);
        shop->Spatial()->MoveTo(At(150, 150));
        shop->Spatial()->SetRotation(0);
        int rotated = 0;
        // Subscribed after the shop was moved away and set to rotation 0, so that only the turns
        // caused by the final move are counted.
        auto token = bus.Subscribe<EntityRotatedMessage>([&](const EntityRotatedMessage&) { ++rotated; });
        shop->Spatial()->MoveTo(At(5, 50));
        EXPECT_EQ(shop->Spatial()->Rotation(), c.rotation) << c.rotation;
        EXPECT_EQ(rotated, c.rotatedMessages) << c.rotation;
        EXPECT_EQ(shop->Spatial()->GetCell(), At(5, 50)) << "moved back to where it was placed";
        park.own.RemoveEntity(shop, false);
    }
}

} // namespace
} // namespace mirelon::world
