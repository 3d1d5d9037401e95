#pragma once

namespace mirelon::world {

// A point on the ground plane in 32-bit floats.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Vector2&, const Vector2&) = default;
};

} // namespace mirelon::world
