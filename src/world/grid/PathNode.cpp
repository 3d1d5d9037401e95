/*
 * Maps cells to 2 x 2 blocks and back, and derives a block's world point, neighbours, hash and
 * text. Get halves and floors a cell's coordinates, and GetFirstCell doubles them again. The
 * offset enters only GetWorldPos, so neighbours, which are built from X and Y alone, start with
 * none.
 */
#include "world/grid/PathNode.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace mirelon::world {

namespace {

// The value's bit pattern, with both zeros and every not-a-number folded together.
std::uint32_t FloatHash(float value) {
    // Equality treats 0.0f and -0.0f as equal although their bits differ, so without this branch
    // equal nodes could hash apart.
    if (value == 0.0f) {
        return 0;
    }
    if (std::isnan(value)) {
        return 0x7FC00000u;
    }
    return std::bit_cast<std::uint32_t>(value);
}

std::string Number(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

PathNode PathNode::Get(Cell cell) {
    // Cell (5, -3) gives 2.5 and -1.5, hence block (2, -2); integer division would round -1.5
    // towards zero to -1.
    return PathNode(std::floor(static_cast<float>(cell.X()) / 2.0f),
                    std::floor(static_cast<float>(cell.Y()) / 2.0f));
}

Cell PathNode::GetFirstCell() const {
    return Cell::GetCell(static_cast<std::int32_t>(2.0f * X), static_cast<std::int32_t>(2.0f * Y));
}

Vector2 PathNode::GetWorldPos() const {
    return {2.0f * X + 1.0f + offsetX, 2.0f * Y + 1.0f + offsetY};
}

// Calls accumulate, and a diagonal shifts both axes: (1, 1) adds 0.5 to offsetX and takes 0.5 from
// offsetY. Components other than 1 and -1 change nothing.
void PathNode::ApplyDirectionOffset(std::int32_t dirX, std::int32_t dirY) {
    if (dirX == 1) {
        offsetY -= 0.5f;
    } else if (dirX == -1) {
        offsetY += 0.5f;
    }
    if (dirY == 1) {
        offsetX += 0.5f;
    } else if (dirY == -1) {
        offsetX -= 0.5f;
    }
}

std::vector<PathNode> PathNode::GetNeighbours() const {
    return {PathNode(X - 1, Y), PathNode(X + 1, Y), PathNode(X, Y - 1), PathNode(X, Y + 1)};
}

std::vector<PathNode> PathNode::GetNeighbours(std::span<const std::string_view> forcedDirections) const {
    std::vector<PathNode> nodes;
    // Results follow the order of the names, and a repeated name yields a repeated node.
    for (const std::string_view name : forcedDirections) {
        if (name == "nw") {
            nodes.emplace_back(X + 1, Y);
        } else if (name == "ne") {
            nodes.emplace_back(X, Y + 1);
        } else if (name == "se") {
            nodes.emplace_back(X - 1, Y);
        } else if (name == "sw") {
            nodes.emplace_back(X, Y - 1);
        }
    }
    return nodes;
}

std::int32_t PathNode::GetHashCode() const {
    // Unsigned arithmetic lets the multiplication wrap, where signed overflow would be undefined.
    std::uint32_t hash = 17u * 23u + FloatHash(X);
    hash = hash * 23u + FloatHash(Y);
    return static_cast<std::int32_t>(hash);
}

std::string PathNode::ToString() const {
    return "Point2D(" + Number(X) + ":" + Number(Y) + ")";
}

} // namespace mirelon::world
