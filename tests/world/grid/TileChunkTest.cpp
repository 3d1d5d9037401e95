/*
 * Checks how cell sets and integer maps turn into chunks of typed tiles, and how path nodes stand
 * for blocks of cells. Tile types are bit masks derived from missing neighbours, and the rim, spot
 * and corner queries are tested against them. Flood filling marks the array it is given, so what
 * stays untouched is checked as well. The node tests cover block rounding, side offsets and the
 * agreement of hashing with equality.
 */
#include "world/grid/TileChunk.h"

#include "world/grid/PathNode.h"

#include <bit>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace mirelon::world {

// gtest finds this and PrintTo by argument-dependent lookup, so both must sit in the types' own
// namespace; inside the unnamed namespace below they would not be found.
bool operator==(const Tile& a, const Tile& b) {
    return a.x == b.x && a.y == b.y && a.type == b.type;
}
void PrintTo(const PathNode& n, std::ostream* os) {
    *os << n.ToString();
}

namespace {

using ::testing::ElementsAre;

Cell C(std::int32_t x, std::int32_t y) {
    return Cell::GetCell(x, y);
}
CellSet Set(std::initializer_list<Cell> cells) {
    return CellSet::FromCells(std::vector<Cell>(cells));
}

std::int32_t TypeAt(const TileChunk& chunk, std::int32_t x, std::int32_t y) {
    // -1 stands for no tile, so a missing cell fails the comparison instead of dereferencing null.
    const Tile* tile = chunk.getTile(x, y);
    return tile != nullptr ? tile->type : -1;
}

TEST(TileChunkTest, SingleCellIsOneTileWithEveryEdge) {
    const TileChunk chunk = TileChunk::buildFromSet(Set({C(4, 4)}));
    ASSERT_EQ(chunk.tiles.size(), 1u);
    EXPECT_EQ(chunk.terrainID, 1);
    // 15 is the four edge bits together. Such a tile counts as a corner, so its four outer
    // neighbours appear only when corners are asked for.
    EXPECT_EQ(chunk.tiles[0]->type, 15);
    EXPECT_EQ(chunk.getRimCells(), Set({C(4, 4)}));
    EXPECT_EQ(chunk.getInnerCells().Count(), 0);
    EXPECT_TRUE(Tile::isCorner(15));
    EXPECT_EQ(chunk.getSpotCells(false).Count(), 0);
    EXPECT_EQ(chunk.getSpotCells(true).Count(), 4);
}

TEST(TileChunkTest, BlockOutline) {
    const TileChunk chunk = TileChunk::buildFromSet(CellSet(0, 0, 3, 3));
    // A missing neighbour at low x sets NW, at high y NE, at high x SE and at low y SW. (0, 0) is
    // open at low x and low y, which makes it CORNER_W.
    const struct {
        std::int32_t x, y, type;
    } expected[] = {
        {1, 1, Tile::CENTRAL},  {0, 1, Tile::EDGE_NW},  {1, 2, Tile::EDGE_NE},
        {2, 1, Tile::EDGE_SE},  {1, 0, Tile::EDGE_SW},  {0, 0, Tile::CORNER_W},
        {0, 2, Tile::CORNER_N}, {2, 2, Tile::CORNER_E}, {2, 0, Tile::CORNER_S},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(TypeAt(chunk, e.x, e.y), e.type) << e.x << "," << e.y;
    }
    EXPECT_EQ(chunk.getSpotCells(false), Set({C(-1, 1), C(1, 3), C(3, 1), C(1, -1)}));
    const CellSet allSpots = chunk.getSpotCells(true);
    EXPECT_EQ(allSpots, CellSet(0, 0, 3, 3).GetBorderingCells(false));
    EXPECT_EQ(allSpots.Count(), 12);
    EXPECT_EQ(chunk.getInnerRimCells(), Set({C(1, 1)}));
    EXPECT_EQ(chunk.getInnerCells(), Set({C(1, 1)}));
    EXPECT_EQ(chunk.GetCornerCells(), Set({C(0, 0), C(0, 2), C(2, 2), C(2, 0)}));
    EXPECT_EQ(chunk.getCellsByType(Tile::EDGE_NE), Set({C(1, 2)}));
}

TEST(TileChunkTest, InnerRimStepsFollowTheEdgeBits) {
    const TileChunk chunk = TileChunk::buildFromSet(CellSet(0, 0, 5, 5));
    EXPECT_EQ(chunk.getInnerRimCells(), CellSet(1, 1, 3, 3).GetInnerRimCells());
    // Two steps in: corners reach the centre, edge tiles the plus around it.
    EXPECT_EQ(chunk.getInnerInnerRimCells(), Set({C(2, 2), C(1, 2), C(3, 2), C(2, 1), C(2, 3)}));
}

TEST(TileChunkTest, LShapeAndInnerCornerTypes) {
    const TileChunk ell = TileChunk::buildFromSet(Set({C(0, 0), C(1, 0), C(0, 1)}));
    EXPECT_EQ(TypeAt(ell, 1, 0), Tile::EDGE_NE | Tile::EDGE_SE | Tile::EDGE_SW);
    EXPECT_EQ(TypeAt(ell, 0, 1), Tile::EDGE_NW | Tile::EDGE_NE | Tile::EDGE_SE);
    // (0, 0) also lacks its diagonal (1, 1), yet it gets no tip because it already has edges. In
    // the notched block below, (1, 1) has its four straight neighbours and lacks only (2, 2), so
    // it becomes TIP_E.
    EXPECT_EQ(TypeAt(ell, 0, 0), Tile::CORNER_W);
    for (const auto& tile : ell.tiles) {
        EXPECT_FALSE(Tile::isTip(tile->type));
    }

    CellSet notched(0, 0, 3, 3);
    notched.Remove(C(2, 2));
    const TileChunk chunk = TileChunk::buildFromSet(notched);
    EXPECT_EQ(TypeAt(chunk, 1, 1), Tile::TIP_E);
    // A tip-only tile steps nowhere, and gives no spot cell.
    EXPECT_TRUE(chunk.getInnerRimCells().Contains(C(1, 1)));
    // The notch borders only corner tiles (type 6), so it is a spot cell only with corners.
    EXPECT_TRUE(chunk.getSpotCells(true).Contains(C(2, 2)));
    EXPECT_FALSE(chunk.getSpotCells(false).Contains(C(2, 2)));
    EXPECT_TRUE(chunk.GetCornerCells().Contains(C(0, 0)));
    EXPECT_FALSE(chunk.GetCornerCells().Contains(C(1, 1))); // 32 is not divisible by 3
}

TEST(TileChunkTest, TilePredicates) {
    // The corner types in this table are the nonzero multiples of 3: 15 (1 + 2 + 4 + 8) and 48 (16
    // + 32) qualify, while 7, with three edge bits, is neither edge nor corner.
    const struct {
        std::int32_t type;
        bool edge, tip, corner;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false},  {8, true, false, false},  {3, false, false, true},
        {15, false, false, true}, {7, false, false, false}, {16, false, true, false}, {48, false, true, true},
        {144, false, true, true}, {96, false, true, true},  {32, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tile::isEdge(c.type), c.edge) << c.type;
        EXPECT_EQ(Tile::isTip(c.type), c.tip) << c.type;
        EXPECT_EQ(Tile::isCorner(c.type), c.corner) << c.type;
    }
}

TEST(TileChunkTest, ClonesShareTilesButNotTheList) {
    TileChunk chunk = TileChunk::buildFromSet(CellSet(0, 0, 2, 1));
    chunk.updateBounds();
    EXPECT_EQ(chunk.bounds, Rectangle2D(0, 0, 2, 1));
    // The clone gets its own list of the same tiles, and its bounds start at the default.
    // Translating one chunk therefore moves the tiles of both, while a removal affects just the
    // list it is called on.
    TileChunk copy = chunk.clone();
    EXPECT_EQ(copy.bounds, Rectangle2D());
    copy.translate(10, 0);
    EXPECT_NE(chunk.getTile(10, 0), nullptr); // shared tiles moved in the original too
    copy.removeTile(10, 0);
    EXPECT_EQ(copy.tiles.size(), 1u);
    EXPECT_EQ(chunk.tiles.size(), 2u);
    chunk.removeAll(Tile::EDGE_NW | Tile::EDGE_NE | Tile::EDGE_SW); // the left tile, now at (10, 0)
    ASSERT_EQ(chunk.tiles.size(), 1u);
    EXPECT_NE(chunk.getTile(11, 0), nullptr);
    chunk.clearBounds();
    EXPECT_EQ(chunk.bounds, Rectangle2D());
    EXPECT_EQ(chunk.getTile(99, 99), nullptr);
}

TEST(TileChunkTest, ExtractChunksFindsEveryRegionUpToTheLastRowAndColumn) {
    // Sizes come first, then the origin: x runs 10..12 and y 20..22, so (12, 22) is the last cell.
    // The second array supplies the tile type.
    IntArray2D map(3, 3, 10, 20);
    map.set(12, 22, 5);
    IntArray2D transitions(3, 3, 10, 20);
    transitions.set(12, 22, 6);
    const auto single = TileChunk::extractChunksFromMap(map, transitions, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].terrainID, 5);
    ASSERT_EQ(single[0].tiles.size(), 1u);
    EXPECT_EQ(*single[0].tiles[0], (Tile{12, 22, 6}));
    EXPECT_EQ(map.getInt(12, 22), 5); // the source map is left alone

    // Two regions of value 2 split by a wall of the base value 1, plus a region of 3.
    IntArray2D regions(4, 2);
    const int values[2][4] = {{2, 1, 2, 2}, {2, 1, 3, 2}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            regions.set(x, y, values[y][x]);
        }
    }
    const auto chunks = TileChunk::extractChunksFromMap(regions, IntArray2D(4, 2), 1);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].terrainID, 2);
    EXPECT_EQ(chunks[0].tiles.size(), 2u);
    EXPECT_EQ(chunks[1].terrainID, 2);
    // Breadth-first from (2, 0): (3, 0), then (3, 1).
    ASSERT_EQ(chunks[1].tiles.size(), 3u);
    EXPECT_EQ(chunks[1].tiles[1]->x, 3);
    EXPECT_EQ(chunks[1].tiles[2]->y, 1);
    EXPECT_EQ(chunks[2].terrainID, 3);

    // The window keeps only (2, 1) and (3, 1). The region of 2 loses its upper cells and yields
    // one tile, and the 3 now comes first.
    const auto clipped =
        TileChunk::extractChunksFromMap(regions, IntArray2D(4, 2), 1, Rectangle2D(2, 1, 2, 1));
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_EQ(clipped[0].terrainID, 3);
    EXPECT_EQ(clipped[1].tiles.size(), 1u);
}

TEST(TileChunkTest, FloodWorksInIndexSpaceAndNeverLeavesTheArray) {
    IntArray2D map(3, 2, 100, 100); // a corner far from (0, 0): positions are index space
    map.fill(0);
    map.set(102, 101, 4);
    std::vector<Cell> zeros;
    // Index (2, 1) is position (102, 101). One of the six entries is 4, so five match 0. A visited
    // entry becomes -1 and no longer matches the id, so a caller that still needs the values must
    // pass a copy.
    TileChunk::flood(map, 0, 0, 0, zeros);
    EXPECT_EQ(zeros.size(), 5u); // id 0 matches nothing outside
    EXPECT_EQ(zeros.front(), C(0, 0));
    EXPECT_EQ(map.directGet(0, 0), -1);
    EXPECT_EQ(map.directGet(2, 1), 4);

    std::vector<Cell> fours;
    TileChunk::flood(map, 2, 1, 4, fours);
    EXPECT_THAT(fours, ElementsAre(C(2, 1)));
    std::vector<Cell> none;
    TileChunk::flood(map, 5, 5, 4, none);
    EXPECT_TRUE(none.empty());
}

TEST(PathNodeTest, BlocksAndWorldPoints) {
    // A node covers two by two cells: 5 and 4 halve to (2, 2), whose first cell is (4, 4) and
    // whose centre is (5, 5).
    const PathNode node = PathNode::Get(C(5, 4));
    EXPECT_EQ(node, PathNode(2, 2));
    EXPECT_EQ(node.GetFirstCell(), C(4, 4));
    EXPECT_EQ(node.GetWorldPos(), (Vector2{5.0f, 5.0f}));
    // Halving rounds down. Truncation would send -1 to 0 and merge cells from both sides of the
    // origin into one block.
    EXPECT_EQ(PathNode::Get(C(-1, -1)), PathNode(-1, -1));
    EXPECT_EQ(PathNode::Get(C(-2, 3)), PathNode(-1, 1));
    EXPECT_EQ(node.ToString(), "Point2D(2:2)");
    EXPECT_EQ(PathNode(2.5f, -1).ToString(), "Point2D(2.5:-1)");

    const TargetNode target(7.25f, 3.5f);
    // The call goes through the base type, so GetWorldPos must dispatch virtually to return the
    // target's own point.
    const PathNode& asNode = target;
    EXPECT_EQ(asNode.GetWorldPos(), (Vector2{7.25f, 3.5f}));
}

TEST(PathNodeTest, DirectionOffsetsMoveToTheRightHandSide) {
    // Moving along +x lowers y by 0.5, moving along +y raises x by 0.5, and (1, 1) gets both. A
    // step of 2 is not a unit direction and shifts nothing.
    const struct {
        std::int32_t dx, dy;
        Vector2 pos;
    } cases[] = {
        {1, 0, {5.0f, 4.5f}},  {-1, 0, {5.0f, 5.5f}}, {0, 1, {5.5f, 5.0f}},
        {0, -1, {4.5f, 5.0f}}, {1, 1, {5.5f, 4.5f}},  {2, 0, {5.0f, 5.0f}},
    };
    for (const auto& c : cases) {
        PathNode node(2, 2);
        node.ApplyDirectionOffset(c.dx, c.dy);
        EXPECT_EQ(node.GetWorldPos(), c.pos) << c.dx << "," << c.dy;
        EXPECT_EQ(node, PathNode(2, 2)); // offsets do not take part in equality
    }
}

TEST(PathNodeTest, Neighbours) {
    const PathNode node(3, 3, 0.5f, 0.5f);
    EXPECT_THAT(node.GetNeighbours(),
                ElementsAre(PathNode(2, 3), PathNode(4, 3), PathNode(3, 2), PathNode(3, 4)));
    const std::string_view names[] = {"sw", "up", "nw", "ne", "se"};
    const auto forced = node.GetNeighbours(names);
    EXPECT_THAT(forced, ElementsAre(PathNode(3, 2), PathNode(4, 3), PathNode(3, 4), PathNode(2, 3)));
    // The node itself has offsets of 0.5, so this shows that neighbours do not inherit them.
    EXPECT_EQ(forced[0].offsetX, 0.0f);
    EXPECT_EQ(PathNode(5, 1) - PathNode(2, 3), PathNode(3, -2));
}

TEST(PathNodeTest, EqualityComparesCoordinatesNotHashCodes) {
    // (1, 1) and (0, y) with y's bits = 24 * bits(1.0f) hash alike under the 23-multiplier scheme.
    const PathNode a(1.0f, 1.0f);
    // With B = bits(1.0f), the first hash is 8993 + 23B + B and this one 8993 + bits(y). 24 *
    // 0x3F800000 is 0x5F4000000, which wraps to 0xF4000000.
    const PathNode b(0.0f, std::bit_cast<float>(0xF4000000u));
    ASSERT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    std::unordered_set<PathNode> nodes{a, b};
    EXPECT_EQ(nodes.size(), 2u);

    // 0.0f equals -0.0f although their bits differ, so the sign of zero must not reach the hash;
    // equal nodes with different hashes would break unordered_set lookups.
    EXPECT_EQ(PathNode(0.0f, 1.0f).GetHashCode(), PathNode(-0.0f, 1.0f).GetHashCode());
    EXPECT_EQ(PathNode(0.0f, 1.0f), PathNode(-0.0f, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(PathNode(nan, 0).GetHashCode(), PathNode(-nan, 0).GetHashCode());
    EXPECT_EQ(PathNode(2, 3).GetHashCode(),
              static_cast<std::int32_t>((17u * 23u + std::bit_cast<std::uint32_t>(2.0f)) * 23u +
                                        std::bit_cast<std::uint32_t>(3.0f)));
}

} // namespace
} // namespace mirelon::world
