#include "platform/scene/Screen.h"

#include "platform/core/Log.h"

#include <cmath>
#include <string>

namespace mirelon::platform {

void Screen::SetSize(Vector2 size) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        EngineLog::Error("Screen: refused size " + std::to_string(size.x) + " x " + std::to_string(size.y));
        return;
    }
    _size = size;
}

} // namespace mirelon::platform
