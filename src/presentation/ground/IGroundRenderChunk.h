#pragma once

#include <cstdint>
#include <span>

namespace mirelon::presentation {

// What the mesh builder reads of a ground chunk; coordinates are global cells.
class IGroundRenderChunk {
public:
    virtual ~IGroundRenderChunk() = default;
    // Row by row: local x + width x local y.
    virtual std::span<const std::uint8_t> MaterialIds() const = 0;
    // 0: no material.
    virtual std::uint8_t GetMaterialIdAt(std::int32_t globalX, std::int32_t globalY) const = 0;
    // The border byte: side bits 1, 2, 4, 8 or diagonal bits 16 to 128.
    virtual std::uint8_t GetTransitionIdAt(std::int32_t globalX, std::int32_t globalY) const = 0;
    // The block edge of the material mesh.
    virtual std::int32_t CellSize() const = 0;
};

} // namespace mirelon::presentation
