#pragma once

namespace mirelon::world {

// A world point or direction in 32-bit floats; y is height, the grid's y runs along z.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

} // namespace mirelon::world
