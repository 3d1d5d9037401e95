#pragma once

#include "platform/scene/Vector3.h"
#include "world/grid/Cell.h"
#include "world/grid/Rectangle2D.h"

#include <optional>

namespace mirelon::input {

// The shape of the edge scroll: a border of BorderFraction of the screen side, inside which the
// camera moves at (2 - side / distance-from-far-edge)^Power * Speed per second.
struct EdgeScrollSettings {
    float BorderFraction = 0.075f;
    float Power = 20.0f;
    float Speed = 30.0f;
};

// The move along one screen axis for a pointer at `position` on a side of `size` pixels during
// `dt`: positive towards the far edge, negative towards 0, zero outside the border. The position
// is clamped to [0, size] first.
float EdgeScrollMove(float position, float size, const EdgeScrollSettings& settings, float dt);

// The offset corrected so that viewCentre + offset stays within the bounds on the ground (x against
// X..X2, z against Y..Y2, the far edges exclusive); without bounds it passes unchanged.
platform::Vector3 ClampedOffset(platform::Vector3 offset, platform::Vector3 viewCentre,
                                const std::optional<world::Rectangle2D>& bounds);

// The origin of the 4 x 4 path tile holding the cell: floor division, so negative cells land in the
// tile that contains them.
world::Cell PathTileOrigin(world::Cell cell);

// The cell of a ground point: floor of x and of z.
world::Cell CellOfGroundPoint(platform::Vector3 point);

} // namespace mirelon::input
