/*
 * Drives the mode that moves a placed object across the grid, using a real switchboard, message
 * bus and frame loop with small fake modules on the entities. The MoveTest fixture writes bus
 * messages and module calls into one journal, so tests can compare the order of moves, overlays,
 * commit and cleanup. Object() builds an entity and Run() starts a mode on it and steps the loop
 * once, because cell events have no effect before the first frame has ended. Injected pointer
 * events then move the entity, and stopping the mode commits or cancels. The later tests add a
 * scene with animators and tweens to check the timing of the set-down and the turn.
 */
#include "input/placement/MoveEntityInputMode.h"

#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/InputModeEventListener.h"
#include "input/placement/PlacementMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/construction/ConstructionModule.h"
#include "park/factories/IKindDataProviders.h"
#include "park/instances/IParkWalker.h"
#include "park/objects/IGameEntityDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "presentation/SceneVisual.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "world/entities/BorderModule.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using world::GameEntityPtr;

Cell At(int x, int y) {
    return Cell::GetCell(x, y);
}

std::string Text(Cell c) {
    return std::to_string(c.X()) + "," + std::to_string(c.Y());
}

using Journal = std::vector<std::string>;

// Blocks the anchors listed; a blocked anchor makes the whole footprint invalid.
class Placeable : public world::GameEntityModule, public world::IPlaceableModule {
public:
    explicit Placeable(Journal& journal) : _journal(journal) {}
    // Answers for the place where the entity stands now: with a blocked anchor it returns the
    // whole footprint, so a 2 x 1 bench at (31, 30) yields (31, 30) and (32, 30). The reasons are
    // cleared first, so a list the caller uses again does not keep old ones.
    std::vector<Cell> GetInvalidCells(std::vector<world::NotPlaceableReason>& reasons) override {
        reasons.clear();
        if (!blocked.contains(Anchor())) {
            return {};
        }
        reasons.push_back(world::NotPlaceableReason::PlaceOccupied());
        const CellSet& cells = Owner()->Spatial()->OccupiedCells();
        return {cells.begin(), cells.end()};
    }
    CellSet GetOccupiedCells() const override { return Owner()->Spatial()->OccupiedCells(); }
    std::vector<Cell> GetValidCells(const std::vector<Cell>*) const override { return {}; }
    // Judges the cell passed in, not the one the entity stands on, and writes down each question
    // in the order asked, which lets a test check the path of the neighbour search.
    bool AnyInvalidCellsAt(Cell cell, bool) override {
        probes.push_back(cell);
        return blocked.contains({cell.X(), cell.Y()});
    }
    void HighlightEntities() override {}
    void PlacementCanceled() override { _journal.push_back("placement canceled"); }
    void PlacementCommit() override { _journal.push_back("placement commit"); }
    Cell PlacementStartCell() const override { return _startCell; }
    void SetPlacementStartCell(Cell cell) override { _startCell = cell; }
    std::int32_t PlacementStartRotation() const override { return _startRotation; }
    void SetPlacementStartRotation(std::int32_t rotation) override { _startRotation = rotation; }
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override {
        _journal.push_back("asked");
        // Calls back before returning, so a test can read the answer right after ConfirmPlacement.
        confirmed(answer);
    }
    bool MayStartPlacement() override { return true; }

    // Anchors in grid coordinates, not offsets from the entity. Empty at first, so nothing is
    // blocked unless a test says so.
    std::set<std::pair<int, int>> blocked;
    std::vector<Cell> probes;
    bool answer = true;

private:
    std::pair<int, int> Anchor() const {
        const Cell c = Owner()->Spatial()->GetCell();
        return {c.X(), c.Y()};
    }
    Journal& _journal;
    Cell _startCell;
    std::int32_t _startRotation = 0;
};

class DataProvider : public world::GameEntityModule, public park::IGameEntityDataProvider {
public:
    explicit DataProvider(Journal& journal) : _journal(journal) {}
    void CommitUpdate(bool premiumMove) override {
        // The text holds the cell at the time of the call, which proves that the entity already
        // stood on its new place when the update was committed.
        _journal.push_back(std::string("commit update") + (premiumMove ? " premium" : "") + " at " +
                           Text(Owner()->Spatial()->GetCell()));
    }

private:
    Journal& _journal;
};

// Hosts any entity and reports no invalid cell, so it never makes a spot invalid by itself.
// Registering does nothing: its contents are exactly what a test puts into contained.
class Container : public world::GameEntityModule, public world::IEnclosureContainerModule {
public:
    std::vector<Cell> GetInvalidCells(const world::GameEntity&,
                                      std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const CellSet& GetInnerCells() const override { return _inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return contained; }
    void RegisterContainedEntity(const GameEntityPtr&) override {}
    void UnregisterContainedEntity(const GameEntityPtr&) override {}
    world::EntitySequence contained;

private:
    CellSet _inner;
};

class Loca : public kernel::ILoca {
public:
    // The prefix tells a looked-up text from a bare key: the hint's type stays advisor_hint_move
    // while its text becomes T:advisor_hint_move.
    std::string Get(std::string_view key) const override { return "T:" + std::string(key); }
};

class MoveTest : public ::testing::Test {
protected:
    MoveTest() {
        tokens.push_back(bus.Subscribe<world::EntityMovedMessage>([this](const world::EntityMovedMessage& m) {
            journal.push_back("moved " + Text(m.New()) + (m.Old() ? " from " + Text(*m.Old()) : ""));
        }));
        tokens.push_back(bus.Subscribe<ShowCellsMessage>([this](const ShowCellsMessage& m) {
            // Keeps the full message as well, since the journal line says only which lists are
            // present and not which cells they hold.
            cells.push_back(m);
            journal.push_back(std::string("cells") + (m.InvalidCells ? " invalid" : "") +
                              (m.ValidCells ? " valid" : ""));
        }));
        tokens.push_back(bus.Subscribe<ShowMoveArrowsMessage>([this](const ShowMoveArrowsMessage& m) {
            journal.push_back(m.Cells.empty() ? "arrows cleared" : "arrows");
        }));
        tokens.push_back(
            bus.Subscribe<SetPlacementButtonActiveMessage>([this](const SetPlacementButtonActiveMessage& m) {
                journal.push_back("buttons " + std::to_string(static_cast<int>(m.Types)));
            }));
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) {
                journal.push_back("text " + m.Text + " at " + Text(m.At));
            }));
        tokens.push_back(bus.Subscribe<ShowAdvisorHintMessage>([this](const ShowAdvisorHintMessage& m) {
            hints.push_back(m.Config);
            journal.push_back("hint " + m.Config.HintType);
        }));
        tokens.push_back(bus.Subscribe<HideAdvisorHintMessage>([this](const HideAdvisorHintMessage& m) {
            journal.push_back("hide hint " + m.HintType.value_or("any"));
        }));
        tokens.push_back(bus.Subscribe<world::EntityRotatedMessage>(
            [this](const world::EntityRotatedMessage&) { journal.push_back("rotated"); }));
        tokens.push_back(bus.Subscribe<world::MoveEntityStartedMessage>(
            [this](const world::MoveEntityStartedMessage&) { journal.push_back("move started"); }));
        tokens.push_back(bus.Subscribe<world::RespawnFootPrintsMessage>(
            [this](const world::RespawnFootPrintsMessage&) { journal.push_back("footprints"); }));
        tokens.push_back(bus.Subscribe<kernel::ReopenWindowMessage>(
            [this](const kernel::ReopenWindowMessage&) { journal.push_back("reopen window"); }));
    }

    // A rectangle of cells anchored at its bottom-left cell.
    GameEntityPtr Object(Cell anchor, int width, int height) {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // The shape is relative to the anchor, so it starts at (0, 0): a 3 x 1 object at (40, 40)
        // ends up on (40, 40) to (42, 40).
        spatial->Init(static_cast<float>(anchor.X()), static_cast<float>(anchor.Y()),
                      CellSet(0, 0, width, height));
        auto module = std::make_shared<Placeable>(journal);
        entity->AddModule(module);
        // A raw pointer, good only while the test holds the entity. Assigning through the index
        // replaces a leftover entry should a later entity get the address of a destroyed one.
        placeables[entity.get()] = module.get();
        return entity;
    }

    MoveEntityServices Services() {
        // Hands out pointers to fixture members, so a mode must not outlive the fixture. Tweens is
        // left out here; the tests with tweens set it themselves.
        MoveEntityServices services;
        services.Bus = &bus;
        services.Input = &input;
        services.Loca = &loca;
        services.Loop = &loop;
        services.ShowPinLayer = [this](bool show) { journal.push_back(show ? "pins shown" : "pins hidden"); };
        return services;
    }

    // Started through the switchboard and past the end of its first frame.
    std::unique_ptr<MoveEntityInputMode> Run(const GameEntityPtr& entity, int steps = 1, bool first = false) {
        auto mode = std::make_unique<MoveEntityInputMode>(entity, false, true, steps, first, Services());
        // The switchboard takes the mode by reference and the caller owns it, so the returned
        // pointer must be kept: dropping it destroys the running mode.
        input.StartInputMode(*mode);
        // The delayed start waits for the end of a frame and not for time to pass, so a step of
        // length zero will do.
        loop.Step(0.0f);
        return mode;
    }

    Cell CellOf(const GameEntityPtr& entity) const { return entity->Spatial()->GetCell(); }

    platform::FrameLoop loop;
    kernel::MessageBus bus;
    InputManager input;
    Loca loca;
    Journal journal;
    std::vector<ShowCellsMessage> cells;
    std::vector<AdvisorHintConfig> hints;
    std::map<const world::GameEntity*, Placeable*> placeables;
    // Declared last and so destroyed first, while the bus and the journal the handlers write to
    // still exist.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(MoveTest, APathTileMovesInStepsOfFourKeepingItsGrip) {
    const auto tile = Object(At(8, 4), 4, 4);
    const auto mode = Run(tile, 4);
    // Cells are rounded down to multiples of 4, so this press counts as (8, 4), the tile's own
    // anchor. The pointer at (14, 10) then counts as (12, 8), a way of (4, 4), and the tile goes
    // from (8, 4) to (12, 8).
    input.InjectDown(At(9, 5), false);
    input.InjectCurrentCell(At(14, 10));
    EXPECT_EQ(CellOf(tile), At(12, 8)) << "grip cell (8, 4), pointer snapped to (12, 8)";
    input.InjectCurrentCell(At(15, 9));
    EXPECT_EQ(CellOf(tile), At(12, 8)) << "the same snapped cell";

    input.InjectUp(At(15, 9), false);
    // Without a press there is no grip to keep, so (7, 3) rounds down to (4, 0) and the anchor
    // goes there directly.
    input.InjectCurrentCell(At(7, 3));
    EXPECT_EQ(CellOf(tile), At(4, 0)) << "after a release the tile jumps to the snapped pointer";
    input.InjectCurrentCell(At(-5, -9));
    EXPECT_EQ(CellOf(tile), At(0, 0)) << "negative targets end at 0";
}

TEST_F(MoveTest, AWideObjectKeepsItsGripAndAOneCellObjectJumps) {
    const auto table = Object(At(10, 10), 3, 2);
    auto mode = Run(table);
    // The press is one cell right of the anchor. The pointer then moves by (1, 1), which takes the
    // anchor to (11, 11); a jump would have put it at (12, 11).
    input.InjectDown(At(11, 10), false);
    input.InjectCurrentCell(At(12, 11));
    EXPECT_EQ(CellOf(table), At(11, 11));
    input.InjectCurrentCell(At(13, 11));
    EXPECT_EQ(CellOf(table), At(12, 11));
    input.StopInputMode(InputModeStop::Cancel);

    const auto stone = Object(At(5, 5), 1, 1);
    mode = Run(stone);
    input.InjectDown(At(5, 5), false);
    input.InjectCurrentCell(At(8, 9));
    EXPECT_EQ(CellOf(stone), At(8, 9));
}

TEST_F(MoveTest, CellEventsWaitForTheEndOfTheFirstFrame) {
    const auto stone = Object(At(5, 5), 1, 1);
    MoveEntityInputMode mode(stone, false, true, 1, false, Services());
    EXPECT_EQ(stone->CurrentState(), world::GameEntityState::Placing) << "from construction on";
    input.StartInputMode(mode);
    // Both events come too early and must not move the stone. The later event uses another cell,
    // (9, 8), so its effect cannot be mistaken for a late (9, 9).
    input.InjectDown(At(5, 5), false);
    input.InjectCurrentCell(At(9, 9));
    EXPECT_EQ(CellOf(stone), At(5, 5));
    EXPECT_FALSE(mode.Started());
    loop.Step(0.0f);
    EXPECT_TRUE(mode.Started());
    input.InjectCurrentCell(At(9, 8));
    EXPECT_EQ(CellOf(stone), At(9, 8));
}

TEST_F(MoveTest, AReleaseOnABlockedSpotTriesTheEightNeighboursInOrder) {
    struct Case {
        const char* what;
        std::set<std::pair<int, int>> blocked;
        Cell expected;
        // The number of cells asked about, counting the spot itself. With +X free it is 2, since
        // the search stops at the first free cell; (-1, -1) is eighth in the order.
        std::size_t probes;
    };
    const Case cases[] = {
        {"+X is free", {{20, 20}}, At(21, 20), 2},
        {"only (-1, -1) is free",
         {{20, 20}, {21, 20}, {20, 21}, {19, 20}, {20, 19}, {21, 21}, {19, 21}},
         At(19, 19),
         8},
        {"nothing free",
         {{20, 20}, {21, 20}, {20, 21}, {19, 20}, {20, 19}, {21, 21}, {19, 21}, {19, 19}, {21, 19}},
         At(20, 20),
         9},
    };
    for (const Case& c : cases) {
        const auto crate = Object(At(20, 20), 1, 1);
        Placeable& module = *placeables[crate.get()];
        module.blocked = c.blocked;
        const auto mode = Run(crate);
        // Drops what the start of the mode may have asked, so the list holds the search of the
        // release alone.
        module.probes.clear();
        input.InjectUp(At(20, 20), false);
        EXPECT_EQ(CellOf(crate), c.expected) << c.what;
        // The spot itself comes first, then the four direct neighbours from +X round to -Y, then
        // the four diagonals. Each case compares as many of these as its probes field says.
        const std::vector<Cell> order{At(20, 20), At(21, 20), At(20, 21), At(19, 20), At(20, 19),
                                      At(21, 21), At(19, 21), At(19, 19), At(21, 19)};
        EXPECT_EQ(module.probes,
                  std::vector<Cell>(order.begin(), order.begin() + static_cast<long>(c.probes)))
            << c.what;
        input.StopInputMode(InputModeStop::Cancel);
    }
}

TEST_F(MoveTest, TheOverlayAndButtonsFollowValidity) {
    const auto bench = Object(At(10, 10), 2, 1);
    // The spot and all eight neighbours.
    placeables[bench.get()]->blocked = {{31, 30}, {32, 30}, {31, 31}, {30, 30}, {31, 29},
                                        {32, 31}, {30, 31}, {30, 29}, {32, 29}};
    const auto mode = Run(bench);
    ASSERT_FALSE(cells.empty());
    EXPECT_TRUE(cells.back().ValidCells.has_value());
    EXPECT_EQ(journal.back(), "arrows");
    journal.clear();
    input.InjectDown(At(10, 10), false);
    // Pressed at the anchor, so the pointer's way of (21, 20) is the bench's too and it lands on
    // the blocked (31, 30). The overlay and the buttons follow the move message.
    input.InjectCurrentCell(At(31, 30));
    EXPECT_EQ(journal, (Journal{"moved 31,30 from 10,10", "cells invalid", "buttons 6", "arrows"}));
    EXPECT_EQ(cells.back().InvalidCells, (std::vector<Cell>{At(31, 30), At(32, 30)}))
        << "the whole footprint";
    journal.clear();
    input.InjectUp(At(31, 30), false);
    EXPECT_EQ(journal.back(), "text T:not_placable_reason_scrollingmessage_place_occupied at 31,30")
        << "the reasons at the pointer cell after the search found nothing";

    // Starts out true so that the false below proves the callback was called.
    bool confirmed = true;
    journal.clear();
    mode->ConfirmPlacement([&](bool ok) { confirmed = ok; });
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(journal.empty()) << "an invalid spot is refused without asking";

    input.InjectDown(At(31, 30), false);
    // Three cells further the anchor (34, 30) is past the blocked anchors, whose last column is
    // 32, so the spot is valid again.
    input.InjectCurrentCell(At(34, 30));
    EXPECT_EQ(journal.back(), "arrows");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "buttons 7"), journal.end());
    mode->ConfirmPlacement([&](bool ok) { confirmed = ok; });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(journal.back(), "asked");
}

TEST_F(MoveTest, CommitGoesThroughTheDataProviderThenCleansUp) {
    const auto bench = Object(At(30, 30), 1, 1);
    bench->AddModule(std::make_shared<DataProvider>(journal));
    const auto mode = Run(bench, 1, true);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].Text, "T:advisor_hint_move");
    EXPECT_TRUE(hints[0].ShowMenuButtons);
    EXPECT_EQ(hints[0].Priority, AdvisorHintPriority::Normal);
    EXPECT_EQ(hints[0].SortingOrder, 10);
    EXPECT_EQ(hints[0].LifeTime, 0.0f);
    input.InjectDown(At(30, 30), false);
    input.InjectCurrentCell(At(33, 31));
    // The drag has already published its own move, so clearing here makes the moved line below the
    // one that the commit sends, from the cell of the start to the last.
    journal.clear();
    input.StopInputMode(InputModeStop::Commit);
    // The placement module hears of the commit first, then the data provider, and the move message
    // goes out after both. The plain "cells" is an overlay message without either list.
    EXPECT_EQ(journal,
              (Journal{"pins shown", "placement commit", "commit update at 33,31", "moved 33,31 from 30,30",
                       "cells", "arrows cleared", "hide hint advisor_hint_move"}));
    EXPECT_EQ(bench->CurrentState(), world::GameEntityState::Default);
    journal.clear();
    // The mode object still exists here, so the silence comes from the stop and not from its
    // destruction.
    bus.Publish(MoveArrowClickedMessage(kernel::MessageSender(this), {1, 0}));
    EXPECT_TRUE(journal.empty()) << "the arrows are no longer heard";
}

TEST_F(MoveTest, ACommitBeforeTheFirstFrameEndedCountsAsACancel) {
    const auto bench = Object(At(30, 30), 1, 1);
    bench->AddModule(std::make_shared<DataProvider>(journal));
    MoveEntityInputMode mode(bench, false, true, 1, false, Services());
    input.StartInputMode(mode);
    input.StopInputMode(InputModeStop::Commit);
    EXPECT_EQ(bench->CurrentState(), world::GameEntityState::Default);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "placement canceled"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "commit update at 30,30"), 0);
    // The end of the frame still comes after the mode has ended, so the delayed start must notice
    // that and keep Started false.
    loop.Step(0.0f);
    EXPECT_FALSE(mode.Started()) << "the delayed start of an ended mode does nothing";
}

TEST_F(MoveTest, AModeDestroyedWhileRunningLeavesTheSwitchboardUsable) {
    const auto stone = Object(At(5, 5), 1, 1);
    auto mode = Run(stone);
    // Kept for comparing addresses only; it must not be followed once the mode is gone.
    const IInputMode* gone = mode.get();
    mode.reset();
    ASSERT_NE(input.GetCurrentInputMode(), gone);
    // Had the destroyed mode stayed current, this call and the stop below would reach it.
    input.InjectCurrentCell(At(6, 6));
    input.StopInputMode(InputModeStop::Commit);
    EXPECT_TRUE(input.IsDefaultInputMode());
}

TEST_F(MoveTest, ArrowsNudgeByTheStep) {
    const auto tile = Object(At(8, 8), 4, 4);
    const auto mode = Run(tile, 4);
    kernel::MessageSender sender{this};
    // The message holds a direction, which the mode multiplies by its step: {1, 0} with step 4
    // takes X from 8 to 12, and {0, -1} then takes Y from 8 to 4. No press is needed.
    bus.Publish(MoveArrowClickedMessage(sender, {1, 0}));
    EXPECT_EQ(CellOf(tile), At(12, 8));
    bus.Publish(MoveArrowClickedMessage(sender, {0, -1}));
    EXPECT_EQ(CellOf(tile), At(12, 4));
}

TEST_F(MoveTest, RotatingFourTimesReturnsAndCancelRestoresRotationFlipAndCell) {
    const auto bench = Object(At(40, 40), 3, 1);
    const auto mode = Run(bench);
    const std::int32_t start = bench->Spatial()->Rotation();
    // Four quarters add up to 360, which must wrap round to the start value rather than keep
    // growing.
    for (int i = 0; i < 4; ++i) {
        mode->Rotate(90);
    }
    EXPECT_EQ(bench->Spatial()->Rotation(), start % 360);
    EXPECT_TRUE(mode->IsRotating) << "until the rotate effect ends";

    mode->Rotate(90);
    // A fifth quarter leaves the bench turned, so the 3 x 1 row stands 3 high and the cancel has a
    // rotation to undo.
    EXPECT_EQ(bench->Spatial()->OccupiedCells().Bounds().Height, 3) << "turned upright";
    input.InjectDown(At(40, 40), false);
    input.InjectCurrentCell(At(45, 47));
    ASSERT_NE(CellOf(bench), At(40, 40));
    journal.clear();
    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_EQ(bench->Spatial()->Rotation(), start);
    EXPECT_FALSE(bench->Spatial()->Flipped());
    EXPECT_EQ(CellOf(bench), At(40, 40));
    EXPECT_EQ(bench->Spatial()->OccupiedCells(), CellSet(40, 40, 3, 1)) << "the footprint of the start";
    EXPECT_EQ(bench->CurrentState(), world::GameEntityState::Default);
    // Old and new cell are both the start: the move message names (40, 40) twice and not the place
    // the bench was dragged to.
    EXPECT_EQ(journal, (Journal{"pins shown", "rotated", "moved 40,40 from 40,40", "placement canceled",
                                "reopen window", "cells", "arrows cleared", "hide hint advisor_hint_move"}));

    // A footprint without symmetry: a flip does not undo its turn.
    const auto corner = Object(At(70, 70), 1, 1);
    CellSet shape;
    // Three cells in a row with one more above the first, so a turned or mirrored shape covers
    // other cells and a wrong undo shows up.
    for (const Cell c : {At(0, 0), At(1, 0), At(2, 0), At(0, 1)}) {
        shape.Add(c);
    }
    corner->Spatial()->Init(70, 70, shape);
    const CellSet before = corner->Spatial()->OccupiedCells();
    const auto turning = Run(corner);
    turning->Rotate(90);
    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_EQ(corner->Spatial()->OccupiedCells(), before);

    const auto mirror = Object(At(60, 60), 1, 1);
    mirror->Spatial()->Init(60, 60, CellSet(0, 0, 2, 1));
    const auto flipping = Run(mirror);
    flipping->Flip();
    ASSERT_TRUE(mirror->Spatial()->Flipped());
    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_FALSE(mirror->Spatial()->Flipped());
    EXPECT_EQ(mirror->Spatial()->OccupiedCells(), CellSet(60, 60, 2, 1));
}

TEST_F(MoveTest, CancellingAnEnclosureRestoresItsContents) {
    const auto enclosure = Object(At(50, 50), 8, 8);
    auto container = std::make_shared<Container>();
    enclosure->AddModule(container);
    const auto rex = Object(At(52, 52), 1, 1);
    // Turned to 90 and the trough to 180, because the cancel sets the flip from the rotation: one
    // must end flipped and the other not.
    rex->Spatial()->SetRotation(90);
    const auto trough = Object(At(55, 53), 1, 1);
    trough->Spatial()->SetRotation(180);
    container->contained = {rex, trough};

    const auto mode = Run(enclosure);
    // Starting the move takes the contents along: they enter the placing state as well, and their
    // own modules store the start cell and rotation for a later cancel.
    EXPECT_EQ(rex->CurrentState(), world::GameEntityState::Placing);
    EXPECT_EQ(placeables[rex.get()]->PlacementStartCell(), At(52, 52));
    EXPECT_EQ(placeables[trough.get()]->PlacementStartRotation(), 180);

    // The contents follow the enclosure elsewhere; the cancel puts them back.
    rex->Spatial()->MoveTo(At(60, 60));
    rex->Spatial()->SetRotation(0);
    // Each flip is set to the opposite of what the cancel must leave, so a cancel that skipped the
    // flag would be noticed.
    rex->Spatial()->SetFlipped(false);
    trough->Spatial()->MoveTo(At(61, 61));
    trough->Spatial()->SetRotation(270);
    trough->Spatial()->SetFlipped(true);
    input.StopInputMode(InputModeStop::Cancel);

    EXPECT_EQ(CellOf(rex), At(52, 52));
    EXPECT_EQ(rex->Spatial()->Rotation(), 90);
    EXPECT_TRUE(rex->Spatial()->Flipped()) << "flipped exactly for 90 and 270";
    EXPECT_EQ(CellOf(trough), At(55, 53));
    EXPECT_EQ(trough->Spatial()->Rotation(), 180);
    EXPECT_FALSE(trough->Spatial()->Flipped());
    EXPECT_EQ(rex->CurrentState(), world::GameEntityState::Default);
    EXPECT_EQ(trough->CurrentState(), world::GameEntityState::Default);
}

// A walker that counts the jobs it was told to drop.
class Walker : public world::GameEntityModule, public park::IParkWalker {
public:
    void CancelCurrentJob() override { ++cancels; }
    void JoinUpdater(kernel::IUpdater*) override {}
    void LeaveUpdater(kernel::IUpdater*) override {}
    int cancels = 0;
};

// The walkers of a committed enclosure planned their jobs on the old ground: they drop them once
// the frame of the commit is over, not during it (the commit's own messages still see them).
TEST_F(MoveTest, ACommittedEnclosureDropsItsWalkersJobsAtTheEndOfTheFrame) {
    const auto enclosure = Object(At(50, 50), 8, 8);
    auto container = std::make_shared<Container>();
    enclosure->AddModule(container);
    const auto rex = Object(At(52, 52), 1, 1);
    auto walker = std::make_shared<Walker>();
    rex->AddModule(walker);
    // Has no walker module, so the drop of jobs must pass over contents that have none to tell.
    const auto trough = Object(At(55, 53), 1, 1);
    container->contained = {rex, trough};

    const auto mode = Run(enclosure);
    input.InjectDown(At(50, 50), false);
    input.InjectCurrentCell(At(51, 50));
    input.StopInputMode(InputModeStop::Commit);
    EXPECT_EQ(walker->cancels, 0) << "not within the frame of the commit";
    // The drop waits for the end of the frame, so the count changes with this step; the second
    // step shows that it does not repeat.
    loop.Step(0.0f);
    EXPECT_EQ(walker->cancels, 1);
    loop.Step(0.0f);
    EXPECT_EQ(walker->cancels, 1) << "once";

    const auto cancelled = Run(enclosure);
    input.StopInputMode(InputModeStop::Cancel);
    loop.Step(0.0f);
    EXPECT_EQ(walker->cancels, 1) << "a cancelled move plans nothing anew";
}

// An animal's data module as the move mode reads it: its render state and youth.
class AnimalData : public world::GameEntityModule,
                   public world::IAnimalDataProvider,
                   public park::IAnimalRenderSource {
public:
    std::string AllowedEnclosureType() const override { return "grass"; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AnimalTemplateId() const override { return "raptor"; }
    void RefreshAnimations() override {}
    bool IsBaby() const override { return baby; }
    std::optional<std::string> GetRenderState() const override { return baby ? "_red_baby" : "_red"; }
    bool baby = false;
};

TEST_F(MoveTest, AnAnimalShowsItsIceBlockOrItsBabyStateWhileMoved) {
    constexpr std::int64_t now = 1'767'225'600;
    // The clock stands still, so the seconds left are exact, which the border case of 50 out of
    // 100 depends on.
    const kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(now); },
                                  [] { return kernel::TimeSpan{}; }};
    struct Case {
        std::optional<std::int64_t> secondsLeft; // none: no construction running
        std::int32_t constructionTime;
        bool baby;
        std::optional<std::string> state;
    };
    // What counts is the time left over the construction time: 49 of 100 is 0.49, under a half,
    // and shows the melted block, while 50 gives exactly 0.5 and does not.
    const Case cases[] = {
        {49, 100, false, "construction_melted"},
        {50, 100, false, "construction"}, // exactly half left is not below half
        {100, 100, true, "construction"}, // the ice block wins over youth
        {0, 0, false, "construction"},    // no construction time: no fraction
        {std::nullopt, 100, true, "_red_baby"},
        {std::nullopt, 100, false, "_red"}, // an adult keeps the state it has
    };
    for (const Case& c : cases) {
        const auto rex = Object(At(10, 10), 1, 1);
        auto renderer = std::make_shared<world::MeshRenderModule>(bus);
        for (const char* state : {"_red", "_red_baby", "construction", "construction_melted"}) {
            renderer->AddRenderState(std::string(state));
        }
        rex->SetRenderer(renderer);
        renderer->SetState("_red");
        auto animal = std::make_shared<AnimalData>();
        animal->baby = c.baby;
        rex->AddModule(animal);
        park::VOAnimal record;
        park::VOAnimalTemplate templ;
        templ.ConstructionTimeSeconds = c.constructionTime;
        // Without a completion time in the record no construction runs, and youth or the present
        // state decides.
        if (c.secondsLeft) {
            record.Completion = kernel::EpochTime::FromDelta(*c.secondsLeft, clock);
        }
        rex->AddModule(std::make_shared<park::ConstructionModule>(record, templ, nullptr, "Animal", &clock));

        const auto mode = Run(rex);
        EXPECT_EQ(renderer->State(), c.state) << c.secondsLeft.value_or(-1) << " of " << c.constructionTime;
        input.StopInputMode(InputModeStop::Cancel);
    }
}

TEST_F(MoveTest, TheEndOfAnAnimationOnAListeningObjectEndsTheRotationLock) {
    platform::SceneGraph graph{loop};
    platform::SceneObject& visual = graph.CreateObject("Visual");
    platform::AnimatorController controller;
    platform::AnimatorStateSpec turn;
    turn.name = "Turn";
    turn.length = 0.3f;
    controller.states.push_back(turn);
    visual.AddComponent<platform::Animator>().SetController(controller);
    // The listener links the visual's animator to the switchboard, which passes the end of an
    // animation on to the current mode. The visual itself is not tied to the bench.
    visual.AddComponent<InputModeEventListener>().Connect(&input);

    const auto bench = Object(At(40, 40), 3, 1);
    const auto mode = Run(bench);
    mode->Rotate(90);
    ASSERT_TRUE(mode->IsRotating);
    // Turn lasts 0.3 s: after 0.1 it is still playing, and the next step brings the total to 0.35.
    loop.Step(0.1f);
    EXPECT_TRUE(mode->IsRotating) << "the turn is still playing";
    loop.Step(0.25f);
    EXPECT_FALSE(mode->IsRotating);
}

// The object's scene side: a visual with two animators, dropped at every set-down and dusted along
// its rim on commit.
TEST_F(MoveTest, SettingDownDropsTheObjectAndACommitRaisesDustAlongItsRim) {
    platform::SceneGraph graph(loop);
    platform::TweenManager tweens(loop);
    const auto bench = Object(At(4, 4), 3, 3);
    bench->AddModule(std::make_shared<world::BorderModule>());
    platform::SceneObject& visual = graph.CreateObject("Bench");
    auto& view = visual.AddComponent<world::GameEntityComponent>();
    view.SetMessageBus(&bus);
    view.SetGameEntity(bench);
    bench->SetEntityComponent(&view);
    auto& body = graph.CreateObject("Body", &visual).AddComponent<platform::Animator>();
    auto& shadow = graph.CreateObject("Shadow", &visual).AddComponent<platform::Animator>();
    // Off at first, so that finding it on later proves that the mode switched it on.
    body.SetEnabled(false);
    int dust = 0;
    tokens.push_back(bus.Subscribe<presentation::EffectMessage>([&](const presentation::EffectMessage& m) {
        dust += dynamic_cast<presentation::ParticleEffect*>(m.Effect.get()) != nullptr ? 1 : 0;
    }));
    MoveEntityServices services = Services();
    services.Tweens = &tweens;
    // Declared after the scene and the tweens it works on, so it is destroyed before them.
    MoveEntityInputMode mode(bench, false, true, 1, false, services);
    input.StartInputMode(mode);
    loop.Step(0.0f);

    EXPECT_FLOAT_EQ(visual.LocalPosition().y, 4.0f) << "lifted when the mode starts";
    EXPECT_TRUE(body.Enabled());
    EXPECT_TRUE(body.IsTriggerSet("SetDown"));
    EXPECT_FALSE(shadow.IsTriggerSet("SetDown")) << "only the first animator of an object";
    loop.Step(0.15f);
    EXPECT_NEAR(visual.LocalPosition().y, 0.0f, 1e-5f) << "and down in 0.15 s";
    // Cleared by hand, so that finding it set again comes from the release below.
    body.ResetTrigger("SetDown");
    input.InjectDown(At(4, 4), false);
    input.InjectUp(At(4, 4), false);
    EXPECT_FLOAT_EQ(visual.LocalPosition().y, 4.0f) << "a release drops it again";
    EXPECT_TRUE(body.IsTriggerSet("SetDown"));
    EXPECT_EQ(dust, 0);

    input.StopInputMode(InputModeStop::Commit);
    EXPECT_EQ(dust, 8) << "one puff per rim tile of a 3 x 3 outline";
    // The two steps lie on either side of one second: 0.6 s after the commit the animator is still
    // on, at 1.2 s it is off.
    loop.Step(0.6f);
    EXPECT_TRUE(body.Enabled());
    loop.Step(0.6f);
    EXPECT_FALSE(body.Enabled()) << "the placement animator is switched off a second after the end";
}

TEST_F(MoveTest, AQuarterTurnSpinsTheVisualIntoItsNewRotationInOneSecond) {
    // Made before the scene, so the visual's detaching on destruction finds it alive.
    const auto lamp = Object(At(2, 2), 1, 1);
    auto mesh = std::make_shared<world::MeshRenderModule>(bus);
    lamp->SetRenderer(mesh);
    platform::SceneGraph graph(loop);
    platform::TweenManager tweens(loop);
    platform::SceneObject& root = graph.CreateObject("Lamp");
    auto& view = root.AddComponent<world::GameEntityComponent>();
    view.SetMessageBus(&bus);
    view.SetGameEntity(lamp);
    lamp->SetEntityComponent(&view);
    platform::SceneObject& instance = graph.CreateObject("Visual", &root);
    instance.AddComponent<presentation::SceneVisual>(nullptr).Attach(mesh.get());
    auto& animator = instance.AddComponent<platform::Animator>();
    MoveEntityServices services = Services();
    services.Tweens = &tweens;
    MoveEntityInputMode mode(lamp, false, true, 1, false, services);
    input.StartInputMode(mode);
    loop.Step(0.0f);

    // The rotation changes at once, so the visual is first set a quarter back, to 0 degrees, and
    // then spins up to the new 90.
    mode.Rotate(90);
    ASSERT_TRUE(mode.IsRotating);
    EXPECT_NEAR(instance.Rotation().EulerAngles().y, 0.0f, 0.01f) << "a quarter back";
    EXPECT_FALSE(animator.Enabled());
    loop.Step(0.0625f);
    EXPECT_LT(instance.LocalScale().y, 1.0f) << "squashed first";
    EXPECT_FLOAT_EQ(instance.LocalScale().x, 1.0f);
    loop.Step(0.25f);
    EXPECT_GT(instance.LocalScale().y, 1.0f) << "then stretched";
    // The steps add up to 0.0625 + 0.25 + 0.7 = 1.0125 s, just past the one second of the turn.
    loop.Step(0.7f);
    EXPECT_NEAR(instance.Rotation().EulerAngles().y, 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(instance.LocalScale().y, 1.0f);
    EXPECT_FALSE(mode.IsRotating) << "the end of the turn ends the rotation";
    EXPECT_TRUE(animator.Enabled());

    mode.Rotate(90);
    // Far enough into the second turn for the scale to be away from 1, as the stretch at about
    // 0.31 s above shows.
    loop.Step(0.3f);
    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_FLOAT_EQ(instance.LocalScale().y, 1.0f) << "a cancel stops the turn";
    // A full second more: a tween left running would still write to the scale.
    loop.Step(1.0f);
    EXPECT_FLOAT_EQ(instance.LocalScale().y, 1.0f);
}

} // namespace
} // namespace mirelon::input
