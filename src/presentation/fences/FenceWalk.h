#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace mirelon::world {
class CellSet;
}

namespace mirelon::presentation {

// A walking direction on the grid: one of (1, 0), (0, 1), (-1, 0), (0, -1).
struct FenceDirection {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    friend bool operator==(FenceDirection, FenceDirection) = default;
};

// The turns of the walk: left maps (1, 0) to (0, -1), right maps (1, 0) to (0, 1).
FenceDirection GetLeftRotated(FenceDirection d);
FenceDirection GetRightRotated(FenceDirection d);

enum class FencePieceKind { Edge, OuterCorner, InnerCorner };

// A piece placed by the walk: its kind, the direction walked and the cell it stands on.
struct FencePiece {
    FencePieceKind Kind;
    FenceDirection Direction;
    std::int32_t X;
    std::int32_t Y;
    friend bool operator==(const FencePiece&, const FencePiece&) = default;
};

// Walks round the rim of an enclosure's cells: straight edges over two cells, outer corners over
// three and inner corners over five, the outline first, then holes and further outlines, each
// from its smallest remaining rim cell. onPiece receives the pieces in walking order;
// onSecondOutline is called before each outline after the first that is not the rim of a hole.
//
// The walk covers shapes of blocks whose arms and holes are at least four cells wide. Rim cells it
// cannot cover (a 2 x 2 shape, odd sizes) stay unfenced: a pass that places no piece ends it.
// Returns the number of rim cells left unfenced.
std::int32_t WalkFence(const world::CellSet& cells, const std::function<void(const FencePiece&)>& onPiece,
                       const std::function<void()>& onSecondOutline = {});

} // namespace mirelon::presentation
