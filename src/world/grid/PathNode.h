#pragma once

#include "world/grid/Cell.h"
#include "world/grid/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::world {

// A 2 x 2 block of cells (a ground tile), with a world offset that shifts its point. Equality and
// the hash use the block coordinates only.
class PathNode {
public:
    PathNode() = default;
    PathNode(float x, float y, float offsetX = 0.0f, float offsetY = 0.0f)
        : X(x), Y(y), offsetX(offsetX), offsetY(offsetY) {}
    virtual ~PathNode() = default;
    PathNode(const PathNode&) = default;
    PathNode& operator=(const PathNode&) = default;

    // The block holding the cell; negative cells floor, so (-1, -1) is in block (-1, -1).
    static PathNode Get(Cell cell);

    Cell GetFirstCell() const;
    // The block's centre shifted by the offset.
    virtual Vector2 GetWorldPos() const;
    // Moves the point half a unit to the right-hand side of the travel direction.
    void ApplyDirectionOffset(std::int32_t dirX, std::int32_t dirY);
    // Without names the four edge neighbours; with names one node per known name ("nw", "ne",
    // "se", "sw"), unknown names skipped.
    std::vector<PathNode> GetNeighbours() const;
    std::vector<PathNode> GetNeighbours(std::span<const std::string_view> forcedDirections) const;

    std::int32_t GetHashCode() const;
    std::string ToString() const;

    friend PathNode operator-(const PathNode& a, const PathNode& b) { return PathNode(a.X - b.X, a.Y - b.Y); }
    friend bool operator==(const PathNode& a, const PathNode& b) { return a.X == b.X && a.Y == b.Y; }
    bool Equals(const PathNode* other) const { return other != nullptr && *this == *other; }

    float X = 0.0f;
    float Y = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// A node that stands for an exact world point.
class TargetNode : public PathNode {
public:
    TargetNode(float x, float y) : PathNode(x, y) {}
    Vector2 GetWorldPos() const override { return {X, Y}; }
};

} // namespace mirelon::world

template <> struct std::hash<mirelon::world::PathNode> {
    std::size_t operator()(const mirelon::world::PathNode& node) const noexcept {
        return static_cast<std::uint32_t>(node.GetHashCode());
    }
};
