/*
 * Checks the meshes MeshBuilder makes for ground, borders, enclosure floors and single tiles,
 * vertex by vertex. Most cases set cells in a FakeChunk, pass the cell count a caller would have,
 * and compare positions, texture coordinates and indices with figures worked out by hand. The
 * border cases also follow the random generator, as the order of its draws decides which picture a
 * piece gets. The last two tests build through a GroundShapeCache and compare with meshes built
 * without one: sharing may save memory but must not change what is drawn.
 */
#include "presentation/ground/MeshBuilder.h"

#include "kernel/values/RandomGenerator.h"
#include "presentation/ground/GroundShapeCache.h"
#include "world/grid/CellSet.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace mirelon;
using platform::Vector2;
using platform::Vector3;
using presentation::MeshBuilder;

namespace {

// A chunk whose cells are set one by one; cells not set carry 0.
class FakeChunk : public presentation::IGroundRenderChunk {
public:
    // Left empty, as the fake answers cell by cell; the meshes are built from the lookups below.
    std::span<const std::uint8_t> MaterialIds() const override { return {}; }
    std::uint8_t GetMaterialIdAt(std::int32_t x, std::int32_t y) const override {
        return Find(materials, x, y);
    }
    std::uint8_t GetTransitionIdAt(std::int32_t x, std::int32_t y) const override {
        return Find(transitions, x, y);
    }
    std::int32_t CellSize() const override { return 2; }

    // Keys are map coordinates, not offsets inside a chunk: a chunk with origin 20 has its first
    // cell at x = 20.
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t> materials;
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t> transitions;

private:
    static std::uint8_t Find(const std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t>& cells,
                             std::int32_t x, std::int32_t y) {
        const auto it = cells.find({x, y});
        return it == cells.end() ? 0 : it->second;
    }
};

// Compares a run of vertices starting at first and says nothing about the total. The mesh must
// hold at least first + expected.size() vertices, so check the size before calling where it could
// be smaller.
void ExpectVertices(const platform::Mesh& mesh, std::size_t first, const std::vector<Vector3>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(mesh.Vertices[first + i].x, expected[i].x, 1e-5f) << "vertex " << first + i;
        EXPECT_NEAR(mesh.Vertices[first + i].y, expected[i].y, 1e-5f) << "vertex " << first + i;
        EXPECT_NEAR(mesh.Vertices[first + i].z, expected[i].z, 1e-5f) << "vertex " << first + i;
    }
}

void ExpectUv(const platform::Mesh& mesh, std::size_t first, const std::vector<Vector2>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(mesh.Uv[first + i].x, expected[i].x, 1e-6f) << "uv " << first + i;
        EXPECT_NEAR(mesh.Uv[first + i].y, expected[i].y, 1e-6f) << "uv " << first + i;
    }
}

TEST(MeshBuilderTest, TheBaseQuadCoversFourByFourCells) {
    const auto mesh = MeshBuilder::CreateGroundMesh();
    EXPECT_EQ(mesh->Name(), "GroundMesh");
    ExpectVertices(*mesh, 0, {{0, 0, 4}, {4, 0, 4}, {0, 0, 0}, {4, 0, 0}});
    ExpectUv(*mesh, 0, {{0, 1}, {1, 1}, {0, 0}, {1, 0}});
    // The far row of vertices comes first here, while chunk meshes begin with the near row. The
    // indices differ to match, so that both wind their triangles towards positive y.
    EXPECT_EQ(mesh->Triangles, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_TRUE(mesh->Normals.empty());
}

TEST(MeshBuilderTest, AMaterialBlockIsOneQuadInChunkUnitsWithGlobalTextureCoordinates) {
    struct Case {
        std::int32_t originX;
        float u0;
    };
    // One repeat of the texture spans 8 cells of the map: origin 20 starts at 20 / 8 = 2.5 and a
    // block of 2 cells covers 0.25. Positions are relative to the chunk, so the vertices are the
    // same for both origins.
    for (const Case c : {Case{0, 0.0f}, Case{20, 2.5f}}) {
        FakeChunk chunk;
        for (int dx = 0; dx < 2; ++dx) {
            for (int dy = 0; dy < 2; ++dy) {
                chunk.materials[{c.originX + dx, dy}] = 3;
            }
        }
        chunk.materials[{c.originX + 4, 0}] = 7; // another material
        const auto mesh = MeshBuilder::CreateGroundMesh(c.originX, 0, 20, 20, chunk, 3, 4);
        ASSERT_EQ(mesh->Vertices.size(), 4u) << "origin " << c.originX;
        ExpectVertices(*mesh, 0, {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {2, 0, 2}});
        ExpectUv(*mesh, 0, {{c.u0, 0}, {c.u0 + 0.25f, 0}, {c.u0, 0.25f}, {c.u0 + 0.25f, 0.25f}});
        EXPECT_EQ(mesh->Triangles, (std::vector<std::int32_t>{2, 1, 0, 2, 3, 1}));
        ASSERT_EQ(mesh->Normals.size(), 4u);
        EXPECT_NEAR(mesh->Normals[0].y, 1.0f, 1e-6f);
    }
}

TEST(MeshBuilderTest, OnlyTheEvenAnchorCellDecidesABlockAndMisalignedCellsNeverOverrun) {
    FakeChunk chunk;
    // Cells at odd x only: no anchor at an even offset carries the material.
    for (int x : {1, 3}) {
        for (int y = 0; y < 2; ++y) {
            chunk.materials[{x, y}] = 5;
        }
    }
    // Four cells are counted, so one quad is set aside, but no block has its anchor at an even
    // offset. The quad stays all zero and has no area.
    const auto none = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, chunk, 5, 4);
    ASSERT_EQ(none->Vertices.size(), 4u) << "sized from the caller's count";
    ExpectVertices(*none, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});

    // Six lone anchors counted as six cells: the caller's figure allows one block, six qualify.
    FakeChunk scattered;
    for (int i = 0; i < 6; ++i) {
        scattered.materials[{2 * i, 0}] = 5;
    }
    // 6 / 4 allows a single quad, while the anchors at x = 0, 2, 4, 6, 8 and 10 each make a block.
    // The lists must grow to 6 * 4 = 24 vertices; the last block starts at vertex 20, with x from
    // 10 to 12.
    const auto mesh = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, scattered, 5, 6);
    ASSERT_EQ(mesh->Vertices.size(), 24u);
    ExpectVertices(*mesh, 20, {{10, 0, 0}, {12, 0, 0}, {10, 0, 2}, {12, 0, 2}});
    mesh->Validate();
}

TEST(MeshBuilderTest, TransitionBytesChooseTheirAtlasRowAndCornerOrder) {
    struct Case {
        std::uint8_t byte;
        std::int32_t row;
        std::array<std::int32_t, 4> order;
    };
    // Single sides (1, 2, 4, 8) use row 1, two adjacent sides (3, 6, 12, 9) row 2, and a lone
    // diagonal (16 to 128) row 0. Within each group the four corner orders turn the same picture
    // to its side. Opposite sides (5), all sides (15), two diagonals (48) and 0 have no picture:
    // row and column become -1.
    const Case cases[] = {
        {1, 1, {1, 3, 0, 2}},  {2, 1, {3, 2, 1, 0}},   {4, 1, {2, 0, 3, 1}},   {8, 1, {0, 1, 2, 3}},
        {3, 2, {1, 3, 0, 2}},  {6, 2, {3, 2, 1, 0}},   {12, 2, {2, 0, 3, 1}},  {9, 2, {0, 1, 2, 3}},
        {16, 0, {1, 3, 0, 2}}, {32, 0, {3, 2, 1, 0}},  {64, 0, {2, 0, 3, 1}},  {128, 0, {0, 1, 2, 3}},
        {5, -1, {9, 9, 9, 9}}, {15, -1, {9, 9, 9, 9}}, {48, -1, {9, 9, 9, 9}}, {0, -1, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        kernel::RandomGenerator random(11);
        // The starting values 7 and 9 can't be valid results, so a value the call leaves alone is
        // noticed. For a byte without a picture the order is expected to stay at its nines.
        std::int32_t row = 7;
        std::int32_t col = 7;
        std::array<std::int32_t, 4> order{9, 9, 9, 9};
        MeshBuilder::GetTransitionTexCell(c.byte, row, col, order, random);
        EXPECT_EQ(row, c.row) << "byte " << int(c.byte);
        EXPECT_EQ(order, c.order) << "byte " << int(c.byte);
        if (c.row < 0) {
            EXPECT_EQ(col, -1) << "byte " << int(c.byte);
        } else {
            EXPECT_TRUE(col >= 0 && col < 3) << "byte " << int(c.byte);
        }
    }
}

TEST(MeshBuilderTest, ASideDrawsItsRowBeforeItsColumn) {
    // The side's column is the generator's second draw, a corner's its first.
    std::int32_t row = 0;
    std::int32_t sideCol = 0;
    std::int32_t cornerCol = 0;
    std::array<std::int32_t, 4> order{};
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        kernel::RandomGenerator side(seed);
        MeshBuilder::GetTransitionTexCell(8, row, sideCol, order, side);
        kernel::RandomGenerator expected(seed);
        // The result is dropped; the call only moves the generator on by one draw. Leaving out
        // that draw in the builder, though a side always lands in row 1, would change the column
        // of each side piece for a given seed.
        expected.Next(1, 2);
        EXPECT_EQ(sideCol, expected.Next(0, 3)) << "seed " << seed;
        kernel::RandomGenerator corner(seed);
        MeshBuilder::GetTransitionTexCell(16, row, cornerCol, order, corner);
        kernel::RandomGenerator first(seed);
        EXPECT_EQ(cornerCol, first.Next(0, 3)) << "seed " << seed;
    }
}

TEST(MeshBuilderTest, AnInnerCornerBorderStretchesIntoBothLowerSidesWithTheAtlasRowTwo) {
    FakeChunk chunk;
    chunk.materials[{5, 5}] = 2;
    chunk.transitions[{5, 5}] = 9;
    chunk.materials[{7, 7}] = 2;
    chunk.transitions[{7, 7}] = 5; // opposite sides: no piece
    chunk.materials[{9, 9}] = 3;
    chunk.transitions[{9, 9}] = 1; // another material
    // Two cells carry material 2, so two quads are set aside, 8 vertices, and the second one stays
    // zero for the byte 5 cell. The cell of material 3 is not drawn, although it has a byte.
    const auto mesh = MeshBuilder::CreateGroundBorderMesh(0, 0, 20, 20, chunk, 2, 2);
    EXPECT_EQ(mesh->Name(), "GroundBorderMesh");
    ASSERT_EQ(mesh->Vertices.size(), 8u);
    // Byte 9 is left (1) plus the side at y + 1 (8). The cell covers 5 to 6 on both axes and grows
    // by 0.2 over each of those sides: x from 4.8 and z up to 6.2. The other two edges stay on the
    // cell.
    ExpectVertices(*mesh, 0, {{4.8f, 0, 5}, {6, 0, 5}, {4.8f, 0, 6.2f}, {6, 0, 6.2f}});
    ExpectVertices(*mesh, 4, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(mesh->Triangles[6], 0) << "the byte 5 cell's entry stays zero";
    // Row 2 spans v 0.67 .. 2/3 + 1/3; the identity order puts vMin on vertices 0 and 1.
    EXPECT_FLOAT_EQ(mesh->Uv[0].y, 0.67f);
    EXPECT_FLOAT_EQ(mesh->Uv[2].y, 1.0f);
    const float uMin = mesh->Uv[0].x;
    const float uMax = mesh->Uv[1].x;
    // Which of the three columns is drawn depends on the generator, so each is accepted. The lower
    // edge is the plain third, and the upper one is rounded down to two decimals: 0.33, 0.66 or 1.
    const bool oneOfTheColumns = (uMin == 0.0f && uMax == 0.33f) || (uMin == 1.0f / 3.0f && uMax == 0.66f) ||
                                 (uMin == 2.0f / 3.0f && uMax == 1.0f);
    EXPECT_TRUE(oneOfTheColumns) << uMin << " .. " << uMax;

    // The draw must not depend on earlier builds, or border pieces would change their picture
    // whenever a chunk is rebuilt.
    const auto again = MeshBuilder::CreateGroundBorderMesh(0, 0, 20, 20, chunk, 2, 2);
    EXPECT_EQ(again->Uv[0], mesh->Uv[0]) << "a rebuild draws the same column";
    EXPECT_EQ(again->Uv[1], mesh->Uv[1]);
}

TEST(MeshBuilderTest, AtlasEdgesAreRoundedIntoTheirCellInSinglePrecision) {
    EXPECT_FLOAT_EQ(MeshBuilder::FloorToDecimals(1.0f / 3.0f, 2), 0.33f);
    EXPECT_FLOAT_EQ(MeshBuilder::FloorToDecimals(2.0f / 3.0f, 2), 0.66f);
    // Single precision matters here: 3 * (1 / 3) rounds to exactly 1, so the floor keeps 1.0. A
    // product slightly below 1 would be cut to 0.99.
    EXPECT_FLOAT_EQ(MeshBuilder::FloorToDecimals(3.0f * (1.0f / 3.0f), 2), 1.0f);
    EXPECT_FLOAT_EQ(MeshBuilder::CeilToDecimals(1.0f / 3.0f, 2), 0.34f);
    EXPECT_FLOAT_EQ(MeshBuilder::CeilToDecimals(2.0f * (1.0f / 3.0f), 2), 0.67f);
    EXPECT_FLOAT_EQ(MeshBuilder::CeilToDecimals(0.0f, 2), 0.0f);
}

TEST(MeshBuilderTest, AnEnclosureFloorIsOneQuadPerFourByFourBlock) {
    const world::CellSet single(0, 0, 4, 4);
    const auto mesh = MeshBuilder::CreateGroundMeshWithCells(single.Bounds(), single);
    ASSERT_EQ(mesh->Vertices.size(), 4u);
    ExpectVertices(*mesh, 0, {{0, 0, 4}, {4, 0, 4}, {0, 0, 0}, {4, 0, 0}});
    // A block covers a third of the texture, written as 0.3333. The first row hangs from v = 1, so
    // its lower edge is 1 - 0.3333 = 0.6667.
    ExpectUv(*mesh, 0, {{0, 1}, {0.3333f, 1}, {0, 0.6667f}, {0.3333f, 0.6667f}});
    EXPECT_EQ(mesh->Triangles, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_TRUE(mesh->Normals.empty());

    // Bounds from x = 8: columns 8, 12 and 16 are tested, the upper row first.
    world::CellSet wide(8, 0, 12, 8);
    // Takes away the upper block of the middle column, so five of the six blocks remain, 20
    // vertices. Column 8 fills vertices 0 to 7, column 12 has only its lower block at 8 to 11, and
    // column 16 fills 12 to 19.
    wide.Remove(12, 4, 4, 4);
    const auto blocks = MeshBuilder::CreateGroundMeshWithCells(wide.Bounds(), wide);
    ASSERT_EQ(blocks->Vertices.size(), 20u);
    ExpectVertices(*blocks, 0, {{8, 0, 8}, {12, 0, 8}, {8, 0, 4}, {12, 0, 4}});
    ExpectVertices(*blocks, 8, {{12, 0, 4}, {16, 0, 4}, {12, 0, 0}, {16, 0, 0}});
    ExpectVertices(*blocks, 16, {{16, 0, 4}, {20, 0, 4}, {16, 0, 0}, {20, 0, 0}});
    // Block (12, 3): bx 3, k 0; block (8, 7): bx 2, k 1.
    ExpectUv(*blocks, 8,
             {{3 * 0.3333f, 1}, {4 * 0.3333f, 1}, {3 * 0.3333f, 0.6667f}, {4 * 0.3333f, 0.6667f}});
    ExpectUv(*blocks, 0,
             {{2 * 0.3333f, 1.3333f}, {3 * 0.3333f, 1.3333f}, {2 * 0.3333f, 1}, {3 * 0.3333f, 1}});
}

TEST(MeshBuilderTest, TheSingleTileIsADiamondCutWithUpwardNormals) {
    const auto tile = MeshBuilder::CreateGroundTile();
    EXPECT_EQ(tile->Name(), "");
    ExpectVertices(*tile, 0, {{-0.5f, 0, 0.5f}, {1.5f, 0, 0.5f}, {-0.5f, 0, -1.5f}, {1.5f, 0, -1.5f}});
    // The square tile takes its picture from a diamond in the upper half of the texture: its
    // corners are the midpoints (0.5, 1), (1, 0.75), (0, 0.75) and (0.5, 0.5).
    ExpectUv(*tile, 0, {{0.5f, 1}, {1, 0.75f}, {0, 0.75f}, {0.5f, 0.5f}});
    ASSERT_EQ(tile->Normals.size(), 4u);
    EXPECT_EQ(tile->Normals[3], (Vector3{0, 1, 0}));
}

// Shapes the same at every origin: the cells are laid relative to it.
FakeChunk Laid(std::int32_t originX, const std::function<bool(std::int32_t, std::int32_t)>& carries) {
    FakeChunk chunk;
    for (std::int32_t dx = 0; dx < 20; ++dx) {
        for (std::int32_t dy = 0; dy < 20; ++dy) {
            chunk.materials[{originX + dx, dy}] = carries(dx, dy) ? 4 : 1;
        }
    }
    return chunk;
}

// Compares for exact equality, without a tolerance: the shared build has to give the same numbers
// bit for bit, not merely close ones.
void ExpectSameLists(const platform::Mesh& actual, const platform::Mesh& expected, const char* what) {
    EXPECT_EQ(actual.Vertices, expected.Vertices) << what;
    EXPECT_EQ(actual.Triangles, expected.Triangles) << what;
    EXPECT_EQ(actual.Uv, expected.Uv) << what;
    EXPECT_EQ(actual.Normals, expected.Normals) << what;
}

TEST(MeshBuilderTest, ChunksOfOneShapeShareTheirGeometryAndDrawAsIfBuiltAlone) {
    struct Case {
        const char* shape;
        std::function<bool(std::int32_t, std::int32_t)> carries;
        std::int32_t cellCount;
    };
    // The L has 6 * 20 + 20 * 6 - 36 = 204 cells, which is 51 quads. With a count of 260 the same
    // cells get 65 quads, 14 of them left at zero. The count therefore belongs to the shape, and
    // the two must not share their lists.
    const Case cases[] = {
        {"full", [](std::int32_t, std::int32_t) { return true; }, 400},
        {"an L", [](std::int32_t dx, std::int32_t dy) { return dx < 6 || dy >= 14; }, 204},
        {"an L with unfilled quads", [](std::int32_t dx, std::int32_t dy) { return dx < 6 || dy >= 14; },
         260},
        {"one block", [](std::int32_t dx, std::int32_t dy) { return dx >= 18 && dy < 2; }, 4},
    };
    presentation::GroundShapeCache shapes;
    // Holds each mesh to the end of the test. The cache keeps nothing alive itself, so without
    // this the lists of earlier shapes would be gone before a later shape is compared with them.
    std::vector<std::shared_ptr<platform::Mesh>> earlier;
    for (const Case& c : cases) {
        const FakeChunk left = Laid(0, c.carries);
        const FakeChunk right = Laid(20, c.carries);
        const auto first = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, left, 4, c.cellCount, &shapes);
        const auto second = MeshBuilder::CreateGroundMesh(20, 0, 20, 20, right, 4, c.cellCount, &shapes);
        ExpectSameLists(*first, *MeshBuilder::CreateGroundMesh(0, 0, 20, 20, left, 4, c.cellCount), c.shape);
        ExpectSameLists(*second, *MeshBuilder::CreateGroundMesh(20, 0, 20, 20, right, 4, c.cellCount),
                        c.shape);
        EXPECT_TRUE(second->Vertices.SharesWith(first->Vertices)) << c.shape;
        EXPECT_TRUE(second->Triangles.SharesWith(first->Triangles)) << c.shape;
        EXPECT_TRUE(second->Normals.SharesWith(first->Normals)) << c.shape;
        EXPECT_FALSE(second->Uv.SharesWith(first->Uv)) << c.shape;
        for (const auto& mesh : earlier) {
            EXPECT_FALSE(first->Vertices.SharesWith(mesh->Vertices)) << c.shape << " is a shape of its own";
        }
        earlier.push_back(first);
        earlier.push_back(second);
    }
}

TEST(MeshBuilderTest, ASharedChunkMeshChangedByAHolderLeavesTheOthersAndTheCacheAsBuilt) {
    const auto full = [](std::int32_t, std::int32_t) { return true; };
    const FakeChunk chunk = Laid(0, full);
    // Built without the cache on purpose: it serves as the reference and must not hold the shared
    // lists, or they could not expire at the end.
    const auto built = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, chunk, 4, 400);
    presentation::GroundShapeCache shapes;
    auto first = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, chunk, 4, 400, &shapes);
    auto second = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, chunk, 4, 400, &shapes);
    // Three ways to change a list: assigning, appending and clearing. Each has to part this mesh
    // from the shared data first, so that the second mesh and later chunks keep the lists as
    // built.
    first->Vertices = {{1, 2, 3}};
    first->Triangles.push_back(0);
    first->Normals.clear();
    ExpectSameLists(*second, *built, "the other holder");
    auto third = MeshBuilder::CreateGroundMesh(0, 0, 20, 20, chunk, 4, 400, &shapes);
    ExpectSameLists(*third, *built, "a later chunk");
    EXPECT_TRUE(third->Vertices.SharesWith(second->Vertices));

    // The cache holds nothing alive: once the last holder is gone the next chunk builds anew.
    const auto watched = second->Vertices.Watch();
    first.reset();
    second.reset();
    EXPECT_FALSE(watched.expired()) << "the third still holds it";
    const auto kept = third->Triangles.Watch();
    third.reset();
    EXPECT_TRUE(watched.expired() && kept.expired());
    // The cache still knows this shape but its lists are gone, so it has to build them again and
    // not hand out an expired entry.
    ExpectSameLists(*MeshBuilder::CreateGroundMesh(0, 0, 20, 20, chunk, 4, 400, &shapes), *built, "rebuilt");
}

} // namespace
