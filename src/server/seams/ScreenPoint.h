#pragma once

namespace mirelon::server {

// A point or size on the screen's canvas, in canvas units.
struct ScreenPoint {
    float X = 0;
    float Y = 0;
};

} // namespace mirelon::server
