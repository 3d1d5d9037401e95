#pragma once

#include "platform/scene/Mesh.h"
#include "presentation/ground/IGroundRenderChunk.h"

#include <array>
#include <cstdint>
#include <memory>

namespace mirelon::kernel {
class RandomGenerator;
}

namespace mirelon::world {
class CellSet;
class Rectangle2D;
} // namespace mirelon::world

namespace mirelon::presentation {

class GroundShapeCache;

// Flat meshes of the ground in the plane y = 0 of their owner: grid x is mesh x, grid y is mesh
// z, one unit per cell. Keeps no state between calls beyond the shape cache a caller hands in.
//
// Buffers are sized once from the caller's count; unfilled entries stay zero and draw nothing.
// When more blocks qualify than that count allows (materials not laid in whole blocks), the
// buffers are sized from the blocks found instead, so a caller's count never makes a write run
// past them.
class MeshBuilder {
public:
    // The border atlas: 3 columns of random variants, rows 0 outer corner, 1 side, 2 inner corner.
    static constexpr std::int32_t TRANSITION_COLUMN_COUNT = 3;
    static constexpr std::int32_t TRANSITION_ROW_COUNT = 3;

    // The base tile: one quad over 4 x 4 cells, without normals.
    static std::shared_ptr<platform::Mesh> CreateGroundMesh();
    // One material of a chunk, one quad per CellSize block whose lowest cell carries internalId;
    // cellCount is the number of that material's cells in the chunk. (x, y) is the chunk origin:
    // vertices are chunk-local, texture coordinates global (8 cells per repetition). With shapes,
    // meshes of the same shape share their vertices, triangles and normals.
    static std::shared_ptr<platform::Mesh> CreateGroundMesh(std::int32_t x, std::int32_t y,
                                                            std::int32_t width, std::int32_t height,
                                                            const IGroundRenderChunk& chunk,
                                                            std::uint8_t internalId, std::int32_t cellCount,
                                                            GroundShapeCache* shapes = nullptr);
    // One quad per cell of currentMaterialId with a border byte that draws; cellCount is the number
    // of that material's cells with a non-zero byte.
    static std::shared_ptr<platform::Mesh> CreateGroundBorderMesh(std::int32_t x, std::int32_t y,
                                                                  std::int32_t width, std::int32_t height,
                                                                  const IGroundRenderChunk& chunk,
                                                                  std::uint8_t currentMaterialId,
                                                                  std::int32_t cellCount);
    // The atlas cell of a border byte and the order in which the cell's corners take the atlas
    // corners; -1 and -1, uvIndex untouched and nothing drawn from random for a byte without piece.
    static void GetTransitionTexCell(std::uint8_t tileId, std::int32_t& texRow, std::int32_t& texCol,
                                     std::array<std::int32_t, 4>& uvIndex, kernel::RandomGenerator& random);
    // An enclosure's floor: one quad per 4 x 4 block, tested at the block's top-left cell.
    static std::shared_ptr<platform::Mesh> CreateGroundMeshWithCells(const world::Rectangle2D& bounds,
                                                                     const world::CellSet& cellSet);
    // A single 2 x 2 quad with a diamond cut from the texture.
    static std::shared_ptr<platform::Mesh> CreateGroundTile();

    // In single precision.
    static float CeilToDecimals(float value, std::int32_t decimals);
    static float FloorToDecimals(float value, std::int32_t decimals);
};

} // namespace mirelon::presentation
