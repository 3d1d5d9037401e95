/*
 * Turns grid cells into flat quad meshes. The chunk, border and floor builders first collect the
 * blocks or cells that qualify, then size the lists for the larger of that number and the expected
 * count, and then fill four vertices, six indices and four texture coordinates per quad. Chunk and
 * border meshes read their cells through the chunk interface and have normals computed at the end.
 * A chunk mesh can instead take its geometry from the shape cache, and then only its texture
 * coordinates are new. Border quads get their atlas cell and its turn from the border byte, and a
 * generator seeded by position picks the variant.
 */
#include "presentation/ground/MeshBuilder.h"

#include "kernel/values/RandomGenerator.h"
#include "presentation/ground/GroundShapeCache.h"
#include "world/grid/CellSet.h"
#include "world/grid/Rectangle2D.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::presentation {
namespace {

using platform::Mesh;
using platform::Vector2;
using platform::Vector3;

// The lists of a mesh of quads, sized once; unfilled quads stay zero.
struct Quads {
    // A negative count is taken as zero. Three quads give 12 vertices, 18 indices and 12 texture
    // coordinates.
    explicit Quads(std::int32_t count)
        : quads(static_cast<std::size_t>(std::max(count, 0))), vertices(4 * quads), triangles(6 * quads),
          uv(4 * quads) {}

    // Two triangles over the quad's four vertices, in the order the ground meshes wind them.
    void SetIndices(std::size_t quad, const std::array<std::int32_t, 6>& order) {
        // Quad 2 starts at vertex 8, so the order 2, 1, 0 becomes the indices 10, 9, 8.
        const auto g = static_cast<std::int32_t>(4 * quad);
        for (std::size_t k = 0; k < 6; ++k) {
            triangles[6 * quad + k] = g + order[k];
        }
    }

    // Moves the lists out, so one Quads makes one mesh and must be filled completely beforehand.
    std::shared_ptr<Mesh> Make(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->Vertices = std::move(vertices);
        mesh->Triangles = std::move(triangles);
        mesh->Uv = std::move(uv);
        return mesh;
    }

    // Must stay declared before the lists: members are initialised in declaration order, and the
    // sizes of all three are computed from it.
    std::size_t quads;
    std::vector<Vector3> vertices;
    std::vector<std::int32_t> triangles;
    std::vector<Vector2> uv;
};

// Chunk and border quads list their low z corners first, floor quads their high z corners. The two
// orders make up for that, so both kinds wind the same way and face up. Changing a vertex order
// means changing the index order with it.
constexpr std::array<std::int32_t, 6> ChunkOrder{2, 1, 0, 2, 3, 1};
constexpr std::array<std::int32_t, 6> FloorOrder{0, 1, 2, 1, 3, 2};

// The sides of a border byte that reach into the lower neighbour by this much.
constexpr float BorderReach = 0.2f;
// The tiling of the enclosure floor texture: a third, as the floor textures are laid out.
constexpr float FloorThird = 0.3333f;

} // namespace

// The texture covers these four cells exactly once, while in the chunk meshes one repetition takes
// eight cells. The high z corners come first, as in the floor quads.
std::shared_ptr<Mesh> MeshBuilder::CreateGroundMesh() {
    auto mesh = std::make_shared<Mesh>("GroundMesh");
    mesh->Vertices = {{0, 0, 4}, {4, 0, 4}, {0, 0, 0}, {4, 0, 0}};
    mesh->Triangles = {0, 1, 2, 1, 3, 2};
    mesh->Uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::CreateGroundMesh(std::int32_t x, std::int32_t y, std::int32_t width,
                                                    std::int32_t height, const IGroundRenderChunk& chunk,
                                                    std::uint8_t internalId, std::int32_t cellCount,
                                                    GroundShapeCache* shapes) {
    // A block edge of 0 would keep the loops below from advancing and make the quad count divide
    // by zero.
    const std::int32_t s = std::max(chunk.CellSize(), 1);
    // The blocks that carry the material, in the order their quads are laid, and which of all
    // blocks they are.
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
    // One character per block, x outer and y inner. With 4-cell blocks in an 8 x 8 area, laying
    // only the block at (4, 0) gives "0010".
    std::string laid;
    for (std::int32_t dx = 0; dx < width; dx += s) {
        for (std::int32_t dy = 0; dy < height; dy += s) {
            const bool anchored = chunk.GetMaterialIdAt(x + dx, y + dy) == internalId;
            if (anchored) {
                blocks.emplace_back(dx, dy);
            }
            laid.push_back(anchored ? '1' : '0');
        }
    }
    // The division truncates: 40 cells in 4 x 4 blocks count as 2 quads, but if three blocks have
    // their lowest cell on the material, 3 wins.
    const std::int32_t quads = std::max(cellCount / (s * s), static_cast<std::int32_t>(blocks.size()));
    // Filled before the cache is asked, because these depend on the chunk's position and are
    // needed whether or not the geometry is shared.
    std::vector<Vector2> uv(4 * static_cast<std::size_t>(std::max(quads, 0)));
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto [dx, dy] = blocks[b];
        // Global cells, so the texture runs on across chunk edges.
        const float u0 = static_cast<float>(x + dx) / 8.0f;
        const float v0 = static_cast<float>(y + dy) / 8.0f;
        // A block ending at global x 20 gets u1 = 20 / 8 = 2.5, and the block that starts there in
        // the next chunk gets the same value as its u0.
        const float u1 = static_cast<float>(x + dx + s) / 8.0f;
        const float v1 = static_cast<float>(y + dy + s) / 8.0f;
        const std::size_t g = 4 * b;
        uv[g] = {u0, v0};
        uv[g + 1] = {u1, v0};
        uv[g + 2] = {u0, v1};
        uv[g + 3] = {u1, v1};
    }
    // Everything but the texture coordinates follows from the block size, the area, the quad
    // count and which blocks are laid.
    std::string shape;
    // A mesh without quads is not looked up or kept, since the cache takes an empty list for one
    // that is gone.
    if (shapes && quads > 0) {
        // The quad count belongs in the key: with the same blocks laid, a larger cellCount leaves
        // more zero quads at the end and so makes longer lists. The blanks keep neighbouring
        // numbers from running together.
        shape = std::to_string(s) + ' ' + std::to_string(width) + ' ' + std::to_string(height) + ' ' +
                std::to_string(quads) + ' ' + laid;
        // Vertices are relative to the chunk origin, so geometry built for one chunk fits another
        // at any position.
        if (auto geometry = shapes->Find(shape)) {
            auto mesh = std::make_shared<Mesh>("GroundMesh");
            mesh->Vertices = std::move(geometry->Vertices);
            mesh->Triangles = std::move(geometry->Triangles);
            mesh->Uv = std::move(uv);
            mesh->Normals = std::move(geometry->Normals);
            return mesh;
        }
    }
    Quads lists(quads);
    lists.uv = std::move(uv);
    const auto fs = static_cast<float>(s);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto fx = static_cast<float>(blocks[b].first);
        const auto fy = static_cast<float>(blocks[b].second);
        const std::size_t g = 4 * b;
        lists.vertices[g] = {fx, 0, fy};
        lists.vertices[g + 1] = {fx + fs, 0, fy};
        lists.vertices[g + 2] = {fx, 0, fy + fs};
        lists.vertices[g + 3] = {fx + fs, 0, fy + fs};
        lists.SetIndices(b, ChunkOrder);
    }
    auto mesh = lists.Make("GroundMesh");
    // Has to come before the mesh is kept: an entry whose normals are empty counts as gone at the
    // next lookup.
    mesh->RecalculateNormals();
    // The key is filled only when a cache was passed, so this test also covers a null shapes.
    if (!shape.empty()) {
        shapes->Keep(shape, *mesh);
    }
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::CreateGroundBorderMesh(std::int32_t x, std::int32_t y, std::int32_t width,
                                                          std::int32_t height,
                                                          const IGroundRenderChunk& chunk,
                                                          std::uint8_t currentMaterialId,
                                                          std::int32_t cellCount) {
    struct Piece {
        std::int32_t u, i, row, col;
        std::uint8_t bits;
        std::array<std::int32_t, 4> uvIndex;
    };
    std::vector<Piece> pieces;
    // Reused from cell to cell. A byte without a piece leaves the previous order in here, which
    // does no harm because such a cell is skipped below and each piece stores its own copy.
    std::array<std::int32_t, 4> uvIndex{0, 1, 2, 3};
    for (std::int32_t u = 0; u < width; ++u) {
        for (std::int32_t i = 0; i < height; ++i) {
            const std::int32_t gx = x + u;
            const std::int32_t gy = y + i;
            // The same seed on every rebuild keeps a cell's variant, so the ground never flickers.
            kernel::RandomGenerator random(static_cast<std::uint32_t>(gy + 2 * gx));
            const std::uint8_t t = chunk.GetTransitionIdAt(gx, gy);
            const std::uint8_t m = chunk.GetMaterialIdAt(gx, gy);
            std::int32_t row = -1;
            std::int32_t col = -1;
            GetTransitionTexCell(t, row, col, uvIndex, random);
            // The row and column test drops bytes that are not zero but have no piece in the
            // atlas.
            if (t != 0 && m == currentMaterialId && row >= 0 && col >= 0) {
                pieces.push_back({u, i, row, col, t, uvIndex});
            }
        }
    }
    // Where cellCount includes cells whose byte has no piece, the surplus quads remain at the end
    // as zeros.
    Quads lists(std::max(cellCount, static_cast<std::int32_t>(pieces.size())));
    const float third = 1.0f / 3.0f;
    for (std::size_t t = 0; t < pieces.size(); ++t) {
        const Piece& p = pieces[t];
        float xMin = static_cast<float>(p.u);
        float yMin = static_cast<float>(p.i);
        float xMax = xMin + 1.0f;
        float yMax = yMin + 1.0f;
        // Only the side bits move an edge. Byte 3 on local cell (5, 7) gives x from 4.8 to 6 and y
        // from 6.8 to 8, while the diagonal bits 16 to 128 leave the quad on its own cell.
        xMin -= (p.bits & 1) ? BorderReach : 0.0f;
        yMin -= (p.bits & 2) ? BorderReach : 0.0f;
        xMax += (p.bits & 4) ? BorderReach : 0.0f;
        yMax += (p.bits & 8) ? BorderReach : 0.0f;
        const std::size_t g = 4 * t;
        lists.vertices[g] = {xMin, 0, yMin};
        lists.vertices[g + 1] = {xMax, 0, yMin};
        lists.vertices[g + 2] = {xMin, 0, yMax};
        lists.vertices[g + 3] = {xMax, 0, yMax};
        lists.SetIndices(t, ChunkOrder);
        // The right and bottom edges move a little into the atlas cell against bleeding.
        const float uMin = static_cast<float>(p.col) * third;
        // Column 1 ends at 0.66 instead of 0.6667, and row 1 starts at 0.34 instead of 0.3333. The
        // atlas's outer edges stay at 0 and 1.
        const float uMax = FloorToDecimals(static_cast<float>(p.col + 1) * third, 2);
        const float vMin = CeilToDecimals(static_cast<float>(p.row) * third, 2);
        const float vMax = static_cast<float>(p.row + 1) * third;
        // Entry k of uvIndex is the vertex that takes atlas corner k. For byte 1 the order 1, 3,
        // 0, 2 puts the two vMax corners on vertices 0 and 2, the low x edge, which is the one
        // that was extended.
        lists.uv[g + static_cast<std::size_t>(p.uvIndex[0])] = {uMin, vMin};
        lists.uv[g + static_cast<std::size_t>(p.uvIndex[1])] = {uMax, vMin};
        lists.uv[g + static_cast<std::size_t>(p.uvIndex[2])] = {uMin, vMax};
        lists.uv[g + static_cast<std::size_t>(p.uvIndex[3])] = {uMax, vMax};
    }
    auto mesh = lists.Make("GroundBorderMesh");
    mesh->RecalculateNormals();
    return mesh;
}

// The byte alone decides the row and the turn; random decides just the column. The callers' quads
// must keep the vertex order low x low y, high x low y, low x high y, high x high y, or the turns
// no longer fit.
void MeshBuilder::GetTransitionTexCell(std::uint8_t tileId, std::int32_t& texRow, std::int32_t& texCol,
                                       std::array<std::int32_t, 4>& uvIndex,
                                       kernel::RandomGenerator& random) {
    // Each order turns the atlas cell so that its far edge faces the lower neighbour.
    constexpr std::array<std::int32_t, 4> FacingLowX{1, 3, 0, 2};
    constexpr std::array<std::int32_t, 4> FacingLowY{3, 2, 1, 0};
    constexpr std::array<std::int32_t, 4> FacingHighX{2, 0, 3, 1};
    constexpr std::array<std::int32_t, 4> FacingHighY{0, 1, 2, 3};
    switch (tileId) {
    case 1:
    case 2:
    case 4:
    case 8:
        // The side row is drawn first, from a range holding only 1, so the column is the second draw.
        texRow = random.Next(1, 2);
        uvIndex = tileId == 1   ? FacingLowX
                  : tileId == 2 ? FacingLowY
                  : tileId == 4 ? FacingHighX
                                : FacingHighY;
        break;
    // Two adjacent sides: 3 is 1 + 2, 6 is 2 + 4, 12 is 4 + 8 and 9 is 8 + 1. Going round in that
    // order, the first side of each pair gives the turn.
    case 3:
    case 6:
    case 12:
    case 9:
        texRow = 2;
        uvIndex = tileId == 3    ? FacingLowX
                  : tileId == 6  ? FacingLowY
                  : tileId == 12 ? FacingHighX
                                 : FacingHighY;
        break;
    case 16:
    case 32:
    case 64:
    case 128:
        texRow = 0;
        uvIndex = tileId == 16   ? FacingLowX
                  : tileId == 32 ? FacingLowY
                  : tileId == 64 ? FacingHighX
                                 : FacingHighY;
        break;
    // Reached by 0 and by sums such as 5 (two opposite sides) or 7 (three sides).
    default:
        texRow = -1;
        texCol = -1;
        return;
    }
    // The upper bound is excluded, so the column is 0 to 2. For corner pieces this is the first
    // draw; adding or removing a draw before it would change which variant a given cell shows.
    texCol = random.Next(0, TRANSITION_COLUMN_COUNT);
}

std::shared_ptr<Mesh> MeshBuilder::CreateGroundMeshWithCells(const world::Rectangle2D& bounds,
                                                             const world::CellSet& cellSet) {
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
    // The counters are 64 bits wide, so stepping by 4 past the end of the bounds cannot overflow
    // them.
    for (std::int64_t col = bounds.X; col < bounds.X2(); col += 4) {
        // Rows run downwards from the last one, since a block is tested at its highest row. Bounds
        // with Y 0 and Y2 8 test rows 7 and 3.
        for (std::int64_t row = bounds.Y2() - 1; row >= bounds.Y; row -= 4) {
            // The coordinate range is checked before GetCell is called, so bounds may reach beyond
            // the grid; blocks tested out there are left out.
            if (col >= world::Cell::MinCoordinate && col <= world::Cell::MaxCoordinate &&
                row >= world::Cell::MinCoordinate && row <= world::Cell::MaxCoordinate &&
                cellSet.Contains(world::Cell::GetCell(col, row))) {
                blocks.emplace_back(static_cast<std::int32_t>(col), static_cast<std::int32_t>(row));
            }
        }
    }
    Quads lists(std::max(cellSet.Count() / 16, static_cast<std::int32_t>(blocks.size())));
    for (std::size_t c = 0; c < blocks.size(); ++c) {
        const auto [col, row] = blocks[c];
        const std::size_t e = 4 * c;
        const auto fc = static_cast<float>(col);
        const auto fr = static_cast<float>(row);
        // The block tested at row 7 covers rows 4 to 7, hence z from 4 to 8.
        lists.vertices[e] = {fc, 0, fr + 1};
        lists.vertices[e + 1] = {fc + 4, 0, fr + 1};
        lists.vertices[e + 2] = {fc, 0, fr - 3};
        lists.vertices[e + 3] = {fc + 4, 0, fr - 3};
        lists.SetIndices(c, FloorOrder);
        // Truncated toward zero, as the floor textures were laid out.
        const auto bx = static_cast<float>(col / 4);
        // Column 4 gives u from 0.3333 to 0.6666, and row 7 gives k = 1 and v from 1 to 1.3333.
        // Because of the truncation, columns -3 and 1 both give 0 and share the same third.
        const auto k = static_cast<float>((row - 3) / 4);
        lists.uv[e] = {bx * FloorThird, 1 + k * FloorThird};
        lists.uv[e + 1] = {(bx + 1) * FloorThird, 1 + k * FloorThird};
        lists.uv[e + 2] = {bx * FloorThird, 1 + (k - 1) * FloorThird};
        lists.uv[e + 3] = {(bx + 1) * FloorThird, 1 + (k - 1) * FloorThird};
    }
    return lists.Make("GroundMesh");
}

// The quad is centred on (0.5, -0.5), not on its origin. Its texture corners are the edge
// midpoints of the texture's upper half, which makes the diamond.
std::shared_ptr<Mesh> MeshBuilder::CreateGroundTile() {
    auto mesh = std::make_shared<Mesh>();
    mesh->Vertices = {{-0.5f, 0, 0.5f}, {1.5f, 0, 0.5f}, {-0.5f, 0, -1.5f}, {1.5f, 0, -1.5f}};
    mesh->Triangles = {0, 1, 2, 1, 3, 2};
    mesh->Normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh->Uv = {{0.5f, 1}, {1, 0.75f}, {0, 0.75f}, {0.5f, 0.5f}};
    return mesh;
}

// Rounds towards positive infinity: with two decimals 0.3333 becomes 0.34 and -0.339 becomes
// -0.33.
float MeshBuilder::CeilToDecimals(float value, std::int32_t decimals) {
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    return std::ceil(value * scale) / scale;
}

// Rounds towards negative infinity, so 0.6667 becomes 0.66 with two decimals.
float MeshBuilder::FloorToDecimals(float value, std::int32_t decimals) {
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    return std::floor(value * scale) / scale;
}

} // namespace mirelon::presentation
