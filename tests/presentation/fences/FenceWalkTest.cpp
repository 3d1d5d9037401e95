/*
 * Checks the walk that lays fence pieces around a set of grid cells. WalkFence calls back once per
 * piece, calls back again when it meets a further separate outline, and returns how many cells
 * were left without a fence. The tests turn the pieces into readable names with positions and
 * compare them in walking order, from plain rectangles to shapes the pieces cannot cover.
 */
#include "presentation/fences/FenceWalk.h"

#include "world/grid/CellSet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace mirelon;
using presentation::FenceDirection;
using presentation::FencePiece;
using presentation::FencePieceKind;

namespace {

// The piece template a walk step asks for, as the fence-piece table names it.
std::string PieceName(const FencePiece& piece) {
    const FenceDirection d = piece.Direction;
    // South has no flag of its own: it is what remains when the other three are false, and so the
    // last branch in each case below.
    const bool east = d.dx > 0, west = d.dx<0, north = d.dy> 0;
    std::string name;
    switch (piece.Kind) {
    case FencePieceKind::Edge:
        name = east ? "EdgeNE" : west ? "EdgeSW" : north ? "EdgeNW" : "EdgeSE";
        break;
    case FencePieceKind::OuterCorner:
        name = east ? "OuterCornerE" : west ? "OuterCornerW" : north ? "OuterCornerN" : "OuterCornerS";
        break;
    case FencePieceKind::InnerCorner:
        // Inner corners are named a quarter turn away from outer ones: heading east gives
        // OuterCornerE but InnerCornerN.
        name = east ? "InnerCornerN" : west ? "InnerCornerS" : north ? "InnerCornerW" : "InnerCornerE";
        break;
    }
    return name + "@" + std::to_string(piece.X) + "," + std::to_string(piece.Y);
}

// The result of one walk: pieces in the order placed, reports of further outlines, and the cells
// left unfenced.
struct Walk {
    std::vector<std::string> pieces;
    int outlines = 0;
    std::int32_t unfenced = 0;
};

Walk WalkOf(const world::CellSet& cells) {
    Walk walk;
    walk.unfenced = presentation::WalkFence(
        cells, [&](const FencePiece& piece) { walk.pieces.push_back(PieceName(piece)); },
        [&] { ++walk.outlines; });
    return walk;
}

std::vector<std::string> Only(const std::vector<std::string>& pieces, const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& piece : pieces) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The order of the pieces is kept.
        if (piece.rfind(kind, 0) == 0) {
            found.push_back(piece);
        }
    }
    return found;
}

// A left turn maps (dx, dy) to (dy, -dx) and a right turn to (-dy, dx). With north as +y, the left
// turn therefore goes clockwise: east (1, 0) becomes south (0, -1).
TEST(FenceWalkTest, TurnsMapEachDirectionAsTheWalkTurns) {
    const FenceDirection e{1, 0}, n{0, 1}, w{-1, 0}, s{0, -1};
    EXPECT_EQ(presentation::GetLeftRotated(e), s);
    EXPECT_EQ(presentation::GetLeftRotated(n), e);
    EXPECT_EQ(presentation::GetLeftRotated(w), n);
    EXPECT_EQ(presentation::GetLeftRotated(s), w);
    EXPECT_EQ(presentation::GetRightRotated(e), n);
    EXPECT_EQ(presentation::GetRightRotated(n), w);
    EXPECT_EQ(presentation::GetRightRotated(w), s);
    EXPECT_EQ(presentation::GetRightRotated(s), e);
}

// A corner takes three rim cells and an edge two. The 4 x 4 rim has 12 cells, which four corners
// fill; the 6 x 4 rim has 16, so one edge is added on each long side. The walk starts at the lower
// left and goes up, across and back down.
TEST(FenceWalkTest, RectanglesGetOuterCornersAndEdgesInWalkingOrder) {
    const Walk square = WalkOf(world::CellSet(0, 0, 4, 4));
    EXPECT_EQ(square.pieces, (std::vector<std::string>{"OuterCornerW@1,0", "OuterCornerN@0,2",
                                                       "OuterCornerE@2,3", "OuterCornerS@3,1"}));
    EXPECT_EQ(square.unfenced, 0);

    const Walk wide = WalkOf(world::CellSet(0, 0, 6, 4));
    EXPECT_EQ(wide.pieces, (std::vector<std::string>{"OuterCornerW@1,0", "OuterCornerN@0,2", "EdgeNE@2,3",
                                                     "OuterCornerE@4,3", "OuterCornerS@5,1", "EdgeSW@3,0"}));
    EXPECT_EQ(wide.outlines, 0);
}

TEST(FenceWalkTest, AnLShapeTurnsRightOnceAtItsInnerCorner) {
    world::CellSet shape(0, 0, 8, 4);
    // Puts a 4 x 4 block on the left half of the 8 x 4 base, which makes one inward bend and five
    // outward corners.
    shape.Add(0, 4, 4, 4);
    const Walk walk = WalkOf(shape);
    EXPECT_EQ(Only(walk.pieces, "Inner"), (std::vector<std::string>{"InnerCornerE@3,5"}));
    EXPECT_EQ(Only(walk.pieces, "Outer").size(), 5u);
    EXPECT_EQ(walk.unfenced, 0);
    EXPECT_EQ(walk.outlines, 0);
}

TEST(FenceWalkTest, AHoleIsFencedAfterTheOutsideFromItsLowestRimCell) {
    world::CellSet shape(0, 0, 12, 12);
    // The hole spans 4 to 7 on both axes, so (3, 5) borders it on the left. Its walk sets off
    // south, and a southward inner corner is named InnerCornerE.
    shape.Remove(4, 4, 4, 4);
    const Walk walk = WalkOf(shape);
    EXPECT_EQ(walk.unfenced, 0);
    EXPECT_EQ(walk.outlines, 0) << "a hole is no second outline";
    const std::vector<std::string> inner = Only(walk.pieces, "Inner");
    ASSERT_EQ(inner.size(), 4u);
    EXPECT_EQ(inner.front(), "InnerCornerE@3,5") << "the hole's walk starts at (3, 5) heading (0, -1)";
    EXPECT_TRUE(Only(walk.pieces, "Outer").size() == 4u);
    // The outside comes first: every piece before the first inner corner stands on the outer rim.
    const auto firstInner = std::find(walk.pieces.begin(), walk.pieces.end(), inner.front());
    EXPECT_EQ(Only({walk.pieces.begin(), firstInner}, "Inner").size(), 0u);
}

// The second block gets the same four pieces moved 8 cells along x. The first outline is not
// reported, so two blocks give a count of one.
TEST(FenceWalkTest, SeparateBlocksAreBothFencedAndTheSecondOutlineIsReported) {
    world::CellSet blocks(0, 0, 4, 4);
    blocks.Add(8, 0, 4, 4);
    const Walk walk = WalkOf(blocks);
    EXPECT_EQ(walk.outlines, 1);
    EXPECT_EQ(walk.unfenced, 0);
    EXPECT_EQ(walk.pieces,
              (std::vector<std::string>{"OuterCornerW@1,0", "OuterCornerN@0,2", "OuterCornerE@2,3",
                                        "OuterCornerS@3,1", "OuterCornerW@9,0", "OuterCornerN@8,2",
                                        "OuterCornerE@10,3", "OuterCornerS@11,1"}));
}

// The walk has to end on these shapes too and report what is left. On 5 x 5 the corners leave one
// cell in the middle of each side, too little for an edge of two. On 2 x 2 the first corner takes
// three of the four cells and the walk stops after it.
TEST(FenceWalkTest, ShapesTheWalkCannotCoverEndWithTheirRestUnfenced) {
    struct Case {
        const char* name;
        world::CellSet cells;
    };
    world::CellSet narrowArm(0, 0, 8, 4);
    narrowArm.Add(0, 4, 2, 4);
    const Case cases[] = {{"2 x 2", world::CellSet(0, 0, 2, 2)},
                          {"5 x 5", world::CellSet(0, 0, 5, 5)},
                          {"a two-cell arm", narrowArm},
                          {"one cell", world::CellSet(3, 3, 1, 1)}};
    for (const Case& c : cases) {
        const Walk walk = WalkOf(c.cells);
        EXPECT_GT(walk.unfenced, 0) << c.name;
    }
    EXPECT_EQ(WalkOf(world::CellSet(0, 0, 2, 2)).pieces, (std::vector<std::string>{"OuterCornerW@1,0"}));
    // An empty set has no rim, so nothing counts as unfenced.
    EXPECT_EQ(WalkOf(world::CellSet()).unfenced, 0);
}

} // namespace
