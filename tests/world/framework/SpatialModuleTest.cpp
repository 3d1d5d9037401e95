/*
 * Drives two kinds of spatial module through placing, moving, flipping and rotating, and pins the
 * state and the notifications that result. In the fixture tests, Make attaches a module and two
 * recorders to one entity; the module's notifications reach the recorders, which append text lines
 * to a shared log that Take empties. What a Take returns therefore depends on where the previous
 * one stood. Other tests build modules on a null entity to look at footprint sharing and geometry,
 * and the last one runs both kinds of module through one list of steps by their common interface.
 */
#include "world/entities/SpatialModule.h"

#include "platform/core/Event.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityListeners.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::world {
namespace {

std::string Text(Cell cell) {
    return "(" + std::to_string(cell.X()) + "," + std::to_string(cell.Y()) + ")";
}

// Joins the cells in span order with nothing between them, so an expected string such as
// {(3,7)(4,7)} fixes the order of the old cells as well as their membership. An empty span gives
// {}.
std::string Text(std::span<const Cell> cells) {
    std::string text = "{";
    for (const Cell& cell : cells) {
        text += Text(cell);
    }
    return text + "}";
}

// Pairs may come in any order here, since sets compare by membership; only the strings built by
// Text depend on the order.
CellSet Cells(std::initializer_list<std::pair<int, int>> cells) {
    CellSet set;
    for (const auto& [x, y] : cells) {
        set.Add(Cell::GetCell(x, y));
    }
    return set;
}

// Writes every spatial notification as a line: name, call, arguments.
class SpatialRecorder : public GameEntityModule, public ISpatialStateListener {
public:
    // The log is held by reference, so two recorders write into one sequence and the tests can see
    // how their calls interleave. The vector has to outlive any call to the recorder.
    SpatialRecorder(std::string name, std::vector<std::string>& calls)
        : _name(std::move(name)), _calls(calls) {}
    void OnSpatialMoved(Cell oldCell, Cell newCell, std::span<const Cell> old) override {
        _calls.push_back(_name + " moved " + Text(oldCell) + "->" + Text(newCell) + " old " + Text(old));
    }
    void OnSpatialFlipped(std::span<const Cell> old) override {
        _calls.push_back(_name + " flipped old " + Text(old));
    }
    void OnDeformed(std::span<const Cell> old) override {
        _calls.push_back(_name + " deformed old " + Text(old));
    }
    void OnSpatialRotated(float x, float y, std::int32_t degree) override {
        // The centre is cut to whole numbers for printing, so 10.0 shows as 10 and a fraction in
        // it would go unnoticed.
        _calls.push_back(_name + " rotated " + std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y)) + " by " + std::to_string(degree));
    }

private:
    std::string _name;
    std::vector<std::string>& _calls;
};

class SpatialFixture : public ::testing::Test {
protected:
    // Adds the recorders in the order a, b, which the expected logs repeat. The local pointer is
    // gone after the return, so the returned reference is valid only as long as the entity holds
    // the module.
    template <class Module> Module& Make() {
        auto module = std::make_shared<Module>(entity.get());
        entity->SetSpatial(module);
        entity->AddModule(std::make_shared<SpatialRecorder>("a", calls));
        entity->AddModule(std::make_shared<SpatialRecorder>("b", calls));
        return *module;
    }
    // Leaves an empty log behind, so a test calls it after its setup to drop the lines from Init,
    // and an empty result means that nothing was sent since the previous call.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::shared_ptr<GameEntity> entity = GameEntity::Create();
    std::vector<std::string> calls;
};

TEST_F(SpatialFixture, InitSendsMovedThenDeformedToEachListenerAndLeavesTheGroundTile) {
    auto& spatial = Make<SpatialModule>();
    // The position is cut to cell (3,7) and keeps 0.5 and 0.25 as the place inside it. The local
    // cells (0,0) and (1,0) are shifted by that cell to (3,7) and (4,7).
    spatial.Init(3.5f, 7.25f, Cells({{0, 0}, {1, 0}}));

    EXPECT_EQ(spatial.GetCell(), Cell::GetCell(3, 7));
    EXPECT_FLOAT_EQ(spatial.X(), 3.5f);
    EXPECT_FLOAT_EQ(spatial.Y(), 7.25f);
    EXPECT_EQ(spatial.OccupiedCells(), Cells({{3, 7}, {4, 7}}));
    EXPECT_EQ(spatial.StateRevision(), 1);
    EXPECT_FALSE(spatial.GroundTile().has_value());
    // Listener a gets both calls before b gets its first. Reset goes the other way and finishes
    // one kind of call for both listeners before it starts the next. The old cells are empty
    // because nothing was occupied before the first Init.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a moved (0,0)->(3,7) old {}", "a deformed old {}",
                                                "b moved (0,0)->(3,7) old {}", "b deformed old {}"}));

    // Both go out even when the cell stays.
    spatial.Init(3.0f, 7.0f, Cells({{0, 0}}));
    EXPECT_EQ(spatial.StateRevision(), 2);
    // Two listeners with two calls each make 4, although position (3,7) lies in the cell already
    // held.
    EXPECT_EQ(Take().size(), 4u);
}

TEST_F(SpatialFixture, MoveToAndMoveSendOneMovedPassPerCellChange) {
    auto& spatial = Make<SpatialModule>();
    spatial.Init(3.5f, 7.25f, Cells({{0, 0}, {1, 0}}));
    Take();

    spatial.MoveTo(Cell::GetCell(5, 7));
    EXPECT_EQ(Take(), (std::vector<std::string>{"a moved (3,7)->(5,7) old {(3,7)(4,7)}",
                                                "b moved (3,7)->(5,7) old {(3,7)(4,7)}"}));
    EXPECT_EQ(spatial.StateRevision(), 2);
    ASSERT_TRUE(spatial.GroundTile().has_value());
    // The ground tile has half the cell's coordinates, rounded down: 5 / 2 = 2 and 7 / 2 = 3. Init
    // leaves it unset, so the first move sets it and there is no last tile yet.
    EXPECT_EQ(*spatial.GroundTile(), PathNode(2, 3));
    EXPECT_FALSE(spatial.LastGroundTile().has_value());
    EXPECT_FLOAT_EQ(spatial.X(), 5.0f) << "the offset becomes 0";

    spatial.MoveTo(Cell::GetCell(5, 7));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(spatial.StateRevision(), 2);

    // Within one cell only the place in it changes; the inner-area flag comes out as a move to
    // another cell sets it.
    spatial.SetHasInnerArea(true);
    spatial.MoveTo(5.75f, 7.5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(spatial.X(), 5.75f);
    EXPECT_FLOAT_EQ(spatial.Y(), 7.5f);
    EXPECT_FALSE(spatial.HasInnerArea()) << "it has no inner area";
    spatial.MoveTo(Cell::GetCell(5, 7));
    EXPECT_TRUE(Take().empty());

    // The move to the module's own cell just before has dropped the offset of 0.75 without a call.
    // That is why 5.0 + 0.6 = 5.6 stays in cell 5; with the offset kept, 6.35 would already be in
    // cell 6. The second step reaches 6.2 and changes the cell.
    spatial.Move(0.6f, 0.0f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(spatial.GetCell(), Cell::GetCell(5, 7));
    spatial.Move(0.6f, 0.0f);
    EXPECT_EQ(spatial.GetCell(), Cell::GetCell(6, 7));
    EXPECT_NEAR(spatial.X(), 6.2f, 1e-5);
    EXPECT_EQ(Take().size(), 2u);
    EXPECT_EQ(spatial.OccupiedCells(), Cells({{6, 7}, {7, 7}}));
    EXPECT_EQ(*spatial.GroundTile(), PathNode(3, 3));
    EXPECT_EQ(*spatial.LastGroundTile(), PathNode(2, 3));

    // 6.2 - 0.25 = 5.95 lies left of cell 6, yet the cell stays (6,7) with an offset of about
    // -0.05. Code must not assume that GetCell is X and Y cut to whole numbers.
    spatial.Move(-0.25f, 0.0f);
    EXPECT_EQ(spatial.GetCell(), Cell::GetCell(6, 7)) << "the offset may turn negative";
    EXPECT_NEAR(spatial.X(), 5.95f, 1e-5);
}

TEST_F(SpatialFixture, ResetSendsDeformedBeforeMovedAndNothingWhenNothingChanged) {
    auto& spatial = Make<SpatialModule>();
    spatial.Init(1.0f, 1.0f, Cells({{0, 0}, {1, 0}}));
    Take();
    const int revision = spatial.StateRevision();

    // Passes in the state the module already has. Reset has to compare before it acts, or the
    // revision would rise and listeners would hear of a change that did not happen.
    spatial.Reset(1.0f, 1.0f, spatial.LocalCells().Clone(), std::nullopt);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(spatial.StateRevision(), revision);

    // Footprint and cell both change, so the revision rises by 2, once for each. Both passes carry
    // the cells from before the Reset, (1,1) and (2,1), even though the moved pass goes out after
    // the deformed one.
    spatial.Reset(2.0f, 1.0f, Cells({{0, 0}, {0, 1}}), Cells({{0, 0}}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"a deformed old {(1,1)(2,1)}", "b deformed old {(1,1)(2,1)}",
                                                "a moved (1,1)->(2,1) old {(1,1)(2,1)}",
                                                "b moved (1,1)->(2,1) old {(1,1)(2,1)}"}));
    EXPECT_EQ(spatial.StateRevision(), revision + 2);
    EXPECT_EQ(spatial.OccupiedCells(), Cells({{2, 1}, {2, 2}}));
    EXPECT_TRUE(spatial.HasInnerArea());
    EXPECT_EQ(*spatial.InnerArea(), Cells({{2, 1}}));

    spatial.MoveTo(Cell::GetCell(4, 4));
    EXPECT_EQ(*spatial.InnerArea(), Cells({{4, 4}})) << "the inner area follows the cell";
}

TEST_F(SpatialFixture, FlipMirrorsTheFootprintAtTheDiagonal) {
    auto& spatial = Make<SpatialModule>();
    spatial.Init(10.0f, 10.0f, Cells({{0, 0}, {1, 0}, {2, 0}}));
    Take();
    // Swaps x and y of each local cell, so (2,0) becomes (0,2), and the occupied cells follow from
    // the unchanged anchor: (10,10) + (0,2) = (10,12).
    spatial.Flip();
    EXPECT_TRUE(spatial.Flipped());
    EXPECT_EQ(spatial.LocalCells(), Cells({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(spatial.OccupiedCells(), Cells({{10, 10}, {10, 11}, {10, 12}}));
    EXPECT_EQ(spatial.StateRevision(), 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a flipped old {(10,10)(11,10)(12,10)}",
                                                "b flipped old {(10,10)(11,10)(12,10)}"}));
}

TEST_F(SpatialFixture, RotateAroundTurnsTheOccupiedCellsAndReanchorsWithoutAMovedPass) {
    auto& spatial = Make<SpatialModule>();
    spatial.Init(10.0f, 10.0f, Cells({{0, 0}, {1, 0}, {2, 0}}));
    Take();
    spatial.SetRotation(90);
    // A quarter turn about the anchor takes (12,10) to (10,12), which leaves the row as a column
    // and the module marked as flipped. SetRotation and RotateAround together raise the revision
    // by one and send one line to each listener.
    spatial.RotateAround(10.0f, 10.0f, 90.0f);

    EXPECT_EQ(spatial.OccupiedCells(), Cells({{10, 10}, {10, 11}, {10, 12}}));
    EXPECT_EQ(spatial.GetCell(), Cell::GetCell(10, 10));
    EXPECT_EQ(spatial.LocalCells(), Cells({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_TRUE(spatial.Flipped());
    EXPECT_EQ(spatial.StateRevision(), 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a rotated 10,10 by 90", "b rotated 10,10 by 90"}));
}

// Entities of one template hold one footprint; a change to one of them never shows in another.
TEST(SpatialModuleSharing, AChangedFootprintIsTheEntitysOwnAndFlipsShareOneMirror) {
    const auto footprint = std::make_shared<const SharedFootprint>(Cells({{0, 0}, {1, 0}, {2, 0}}));
    SpatialModule a(nullptr);
    SpatialModule b(nullptr);
    SpatialModule c(nullptr);
    a.Init(1.0f, 1.0f, footprint);
    b.Init(5.0f, 5.0f, footprint);
    c.Init(9.0f, 9.0f, footprint);
    // Compared by address: a module that has not changed its footprint refers to the shared set
    // and holds no copy of it.
    EXPECT_EQ(&a.LocalCells(), &footprint->Cells());
    EXPECT_EQ(b.OccupiedCells(), Cells({{5, 5}, {6, 5}, {7, 5}}));

    a.Flip();
    b.Flip();
    EXPECT_EQ(a.LocalCells(), Cells({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(&a.LocalCells(), &b.LocalCells()) << "one mirror for every flipped entity";
    EXPECT_EQ(c.LocalCells(), footprint->Cells());
    EXPECT_EQ(c.OccupiedCells(), Cells({{9, 9}, {10, 9}, {11, 9}}));
    a.Flip();
    EXPECT_EQ(&a.LocalCells(), &footprint->Cells()) << "flipped back: the template's own again";
    EXPECT_EQ(b.OccupiedCells(), Cells({{5, 5}, {5, 6}, {5, 7}}));

    // Gives b a footprint of its own. The flip after it mirrors that single cell, which maps onto
    // itself, and no longer the shared row.
    b.Reset(5.0f, 5.0f, Cells({{0, 0}}), std::nullopt);
    b.Flip();
    EXPECT_EQ(b.LocalCells(), Cells({{0, 0}}));
    a.SetRotation(90);
    // Turns a's row (1,1), (2,1), (3,1) about its first cell into the column (1,1), (1,2), (1,3).
    // Flipping c afterwards shows that neither this nor b's Reset has touched the shared footprint
    // or its mirror.
    a.RotateAround(1.0f, 1.0f, 90.0f);
    EXPECT_EQ(a.LocalCells(), Cells({{0, 0}, {0, 1}, {0, 2}}));
    c.Flip();
    EXPECT_EQ(c.LocalCells(), Cells({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(footprint->Cells(), Cells({{0, 0}, {1, 0}, {2, 0}}))
        << "the template's footprint never changes";

    // A footprint no template holds any more still flips back and forth to the same cells.
    SpatialModule alone(nullptr);
    // The pointer is a temporary, so the test keeps no hold on the footprint. (3,1) goes to (1,3)
    // and back, three times over, so a side lost after the first round would show.
    alone.Init(0.0f, 0.0f, std::make_shared<const SharedFootprint>(Cells({{0, 0}, {3, 1}})));
    for (int i = 0; i < 3; ++i) {
        alone.Flip();
        EXPECT_EQ(alone.LocalCells(), Cells({{0, 0}, {1, 3}}));
        alone.Flip();
        EXPECT_EQ(alone.LocalCells(), Cells({{0, 0}, {3, 1}}));
    }
}

TEST(SpatialModuleSharing, WithoutAnInnerAreaTheAnswerIsAnEmptySet) {
    SpatialModule module(nullptr);
    module.Init(2.0f, 2.0f, Cells({{0, 0}, {1, 0}}));
    module.MoveTo(Cell::GetCell(3, 3));
    // This module answers with a pointer to an empty set, while SimpleSpatialModule answers with a
    // null pointer. A caller that handles both has to check the pointer before it reads the set.
    ASSERT_NE(module.InnerArea(), nullptr);
    EXPECT_TRUE(module.InnerArea()->Empty());
    EXPECT_FALSE(module.HasInnerArea());
    module.Reset(3.0f, 3.0f, Cells({{0, 0}, {1, 0}}), Cells({{1, 0}}));
    module.Flip();
    // The inner area is mirrored along with the footprint: local (1,0) becomes (0,1), and with the
    // anchor (3,3) that is (3,4).
    EXPECT_EQ(*module.InnerArea(), Cells({{3, 4}}));
}

TEST(SpatialModuleGeometry, PositionsBeyondTheIntegerRangeAreRefused) {
    SpatialModule module(nullptr);
    // Neither NaN nor 1e20 has a value as a 32-bit integer, and converting such a float is
    // undefined in C++, so the check must come before the conversion. The cell is still (0,0)
    // after both failures.
    EXPECT_THROW(module.MoveTo(std::numeric_limits<float>::quiet_NaN(), 0.0f), std::out_of_range);
    EXPECT_THROW(module.Init(0.0f, 1e20f, CellSet()), std::out_of_range);
    EXPECT_EQ(module.GetCell(), Cell::GetCell(0, 0));
}

TEST(SpatialModuleGeometry, PinCenterAndRenderOrder) {
    SpatialModule module(nullptr);
    EXPECT_FALSE(module.PinCenterCell().has_value());
    module.Init(0.0f, 0.0f, Cells({{0, 0}, {1, 0}, {2, 0}, {1, 1}}));
    EXPECT_EQ(module.PinCenterCell(), Cell::GetCell(1, 0));

    struct Case {
        Rectangle2D a;
        Rectangle2D b;
        int expected;
    };
    const Case cases[] = {
        {{5, 0, 2, 2}, {0, 0, 2, 2}, 1},  {{0, 0, 2, 2}, {5, 0, 2, 2}, -1}, {{0, 5, 2, 2}, {0, 0, 2, 2}, 1},
        {{0, 0, 3, 3}, {1, 1, 1, 1}, 1}, // overlapping: the larger X2² + Y2² comes later
        {{1, 1, 1, 1}, {0, 0, 3, 3}, -1}, {{0, 0, 2, 2}, {0, 0, 2, 2}, 0},
    };
    for (const Case& c : cases) {
        SpatialModule a(nullptr);
        SpatialModule b(nullptr);
        a.Init(0.0f, 0.0f, CellSet(c.a.X, c.a.Y, c.a.Width, c.a.Height));
        b.Init(0.0f, 0.0f, CellSet(c.b.X, c.b.Y, c.b.Width, c.b.Height));
        // For the overlapping pair, the right and upper edges give 3² + 3² = 18 against 2² + 2² =
        // 8, so the big square comes later. The swapped pairs check that the sign turns with the
        // arguments, and equal rectangles give 0.
        EXPECT_EQ(a.CompareRenderOrder(b), c.expected) << c.a.ToString() << " vs " << c.b.ToString();
    }
}

TEST_F(SpatialFixture, SimpleModuleKeepsOneUnmovedSetAndSendsOnlyMovedPasses) {
    auto& spatial = Make<SimpleSpatialModule>();
    spatial.Init(0.0f, 0.0f, Cells({{0, 0}}));
    EXPECT_TRUE(Take().empty()) << "no pass when the cell stays";

    spatial.MoveTo(4.5f, 2.5f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a moved (0,0)->(4,2) old {(0,0)}",
                                                "b moved (0,0)->(4,2) old {(0,0)}"}));
    // The old cells in the log are (0,0) for the same reason: this module reports its set as given
    // and does not shift it by the cell.
    EXPECT_EQ(spatial.OccupiedCells(), Cells({{0, 0}})) << "the set does not follow the cell";
    EXPECT_EQ(spatial.InnerArea(), nullptr);

    spatial.MoveTo(Cell::GetCell(4, 2));
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(spatial.X(), 4.5f) << "moving to a cell keeps the offset";

    spatial.SetRotation(90);
    spatial.RotateAround(0.0f, 0.0f, 90.0f);
    spatial.Flip();
    // The rotation about (0,0) leaves no line and does not move the cell (4,2); the flip alone is
    // reported.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a flipped old {(0,0)}", "b flipped old {(0,0)}"}));
    EXPECT_EQ(spatial.GetCell(), Cell::GetCell(4, 2));
}

} // namespace
// Each step on both modules, and whether the place's watchers hear of it.
TEST(SpatialModulePlace, OnlyAChangedPlaceIsTold) {
    auto entity = GameEntity::Create();
    SpatialModule placed(entity.get());
    SimpleSpatialModule walking(entity.get());
    placed.Init(2.25f, 3.5f, Cells({{0, 0}, {1, 0}}));
    walking.Init(2.25f, 3.5f, Cells({{0, 0}}));
    struct Step {
        const char* name;
        std::function<void(ISpatialModule&)> run;
        bool told;
    };
    // The steps build on each other, so their order matters. The step onto the corner (6,3) clears
    // the offset, and so the move to the module's own cell after it changes nothing on either
    // module. The fractions are exact in binary, which keeps the same-place step from failing
    // through rounding.
    const std::vector<Step> steps = {
        {"the same place", [](ISpatialModule& m) { m.MoveTo(2.25f, 3.5f); }, false},
        {"within the cell", [](ISpatialModule& m) { m.MoveTo(2.75f, 3.25f); }, true},
        {"into another cell", [](ISpatialModule& m) { m.MoveTo(5.75f, 3.25f); }, true},
        {"no step", [](ISpatialModule& m) { m.Move(0.0f, 0.0f); }, false},
        {"a step", [](ISpatialModule& m) { m.Move(0.125f, 0.0f); }, true},
        {"onto a corner", [](ISpatialModule& m) { m.MoveTo(6.0f, 3.0f); }, true},
        {"its own cell", [](ISpatialModule& m) { m.MoveTo(m.GetCell()); }, false},
        {"another cell", [](ISpatialModule& m) { m.MoveTo(Cell::GetCell(7, 3)); }, true},
        {"the same rotation", [](ISpatialModule& m) { m.SetRotation(m.Rotation()); }, false},
        {"a rotation", [](ISpatialModule& m) { m.SetRotation(90); }, true},
        {"the same scale", [](ISpatialModule& m) { m.SetScale(m.Scale()); }, false},
        {"a scale", [](ISpatialModule& m) { m.SetScale(2.0f); }, true},
        {"a reset elsewhere",
         [](ISpatialModule& m) {
             m.Reset(9.5f, 9.5f, Cells({{0, 0}}), std::nullopt);
         },
         true},
    };
    // The casts give the braced list one element type; it could not be deduced from two different
    // pointer types.
    for (ISpatialModule* module :
         {static_cast<ISpatialModule*>(&placed), static_cast<ISpatialModule*>(&walking)}) {
        int told = 0;
        const auto watch = module->PlaceChanged().Subscribe([&] { ++told; });
        for (const Step& step : steps) {
            // Cleared before each step, so a call from an earlier step cannot count for this one.
            // The check asks whether there was a call, not how many.
            told = 0;
            step.run(*module);
            EXPECT_EQ(told > 0, step.told) << step.name;
        }
    }
    // Turning the footprint re-anchors the placed module at its new bottom-left cell.
    int told = 0;
    const auto watch = placed.PlaceChanged().Subscribe([&] { ++told; });
    // The Reset has left one cell at (9,9). A half turn about 9.5 takes it to 2 * 9.5 - 9 = 10 on
    // both axes, so the anchor changes.
    placed.RotateAround(9.5f, 9.5f, 180.0f);
    EXPECT_GT(told, 0);
}

} // namespace mirelon::world
