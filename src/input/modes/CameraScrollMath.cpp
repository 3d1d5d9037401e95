/*
 * Pure functions for camera scrolling: the speed at the screen edge, the correction that holds the
 * view inside its bounds, and the floor rounding from ground points to cells and path tiles.
 */
#include "input/modes/CameraScrollMath.h"

#include <algorithm>
#include <cmath>

namespace mirelon::input {

float EdgeScrollMove(float position, float size, const EdgeScrollSettings& settings, float dt) {
    const float x = std::clamp(position, 0.0f, size);
    const float border = settings.BorderFraction * size;
    // With size 1000 and the default settings the border is 75 pixels: x = 950 gives about 0.34 *
    // 30 = 10 units per second, x = 1000 the full 30. A size of 0 matches neither border, so
    // nothing is divided by it.
    if (x > size - border) {
        return std::pow(2.0f - size / x, settings.Power) * settings.Speed * dt;
    }
    if (x < border) {
        return -std::pow(2.0f - size / (size - x), settings.Power) * settings.Speed * dt;
    }
    return 0.0f;
}

platform::Vector3 ClampedOffset(platform::Vector3 offset, platform::Vector3 viewCentre,
                                const std::optional<world::Rectangle2D>& bounds) {
    if (!bounds) {
        return offset;
    }
    const platform::Vector3 p = viewCentre + offset;
    // Yields the step back to the nearer bound: centre 95 plus offset 10 against a high of 100
    // gives -5, leaving an offset of 5. The height y is never corrected.
    const auto correction = [](float value, double low, double high) {
        if (value > high) {
            return static_cast<float>(high - value);
        }
        if (value < low) {
            return static_cast<float>(low - value);
        }
        return 0.0f;
    };
    offset.x += correction(p.x, bounds->X, static_cast<double>(bounds->X2()));
    offset.z += correction(p.z, bounds->Y, static_cast<double>(bounds->Y2()));
    return offset;
}

world::Cell PathTileOrigin(world::Cell cell) {
    const auto floorTo4 = [](std::int32_t v) {
        const std::int64_t w = v;
        // Plain division would round -5 towards zero; this gives -8, while -4 stays -4 and 5 gives
        // 4. The 64-bit copy keeps the negation of the smallest value from overflowing.
        return static_cast<std::int32_t>((w >= 0 ? w / 4 : -((-w + 3) / 4)) * 4);
    };
    return world::Cell::GetCell(floorTo4(cell.X()), floorTo4(cell.Y()));
}

world::Cell CellOfGroundPoint(platform::Vector3 point) {
    // A point near the horizon lies far off; it is held to the grid's range rather than overflowing.
    const auto coordinate = [](float v) {
        const double clamped =
            std::clamp(std::floor(static_cast<double>(v)), static_cast<double>(world::Cell::MinCoordinate),
                       static_cast<double>(world::Cell::MaxCoordinate));
        // NaN passes through the clamp and has no defined integer conversion, so it becomes 0.
        return std::isnan(clamped) ? std::int64_t{0} : static_cast<std::int64_t>(clamped);
    };
    return world::Cell::GetCell(coordinate(point.x), coordinate(point.z));
}

} // namespace mirelon::input
