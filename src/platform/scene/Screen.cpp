/*
 * Checks a new screen size or safe area before storing it, so a refused call logs an error and
 * leaves the earlier values in force.
 */
#include "platform/scene/Screen.h"

#include "platform/core/Log.h"

#include <cmath>
#include <string>

namespace mirelon::platform {

void Screen::SetSize(Vector2 size) {
    // Negated comparisons also refuse NaN, which x <= 0 would let through; infinity passes them
    // and needs isfinite.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        EngineLog::Error("Screen: refused size " + std::to_string(size.x) + " x " + std::to_string(size.y));
        return;
    }
    _size = size;
}

void Screen::SetSafeArea(Vector2 position, Vector2 size) {
    // Measured against the size held now: on 1080 x 1920, y 100 with height 1820 just fits.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f && size.x > 0.0f && size.y > 0.0f &&
                        position.x + size.x <= _size.x && position.y + size.y <= _size.y;
    if (!inside) {
        EngineLog::Error("Screen: refused safe area at " + std::to_string(position.x) + ", " +
                         std::to_string(position.y) + " of " + std::to_string(size.x) + " x " +
                         std::to_string(size.y));
        return;
    }
    _hasSafeArea = true;
    _safePosition = position;
    _safeSize = size;
}

} // namespace mirelon::platform
