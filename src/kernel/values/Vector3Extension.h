#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::kernel {

// Swizzles and single-coordinate setters of the scene vectors. The ground plane is (x, z) with
// height y.
struct Vector3Extension {
    static constexpr platform::Vector2 xy(platform::Vector3 v) { return {v.x, v.y}; }
    static constexpr platform::Vector2 xz(platform::Vector3 v) { return {v.x, v.z}; }
    static constexpr platform::Vector2 yz(platform::Vector3 v) { return {v.y, v.z}; }

    // Change one coordinate in place; return the vector for chaining.
    static constexpr platform::Vector3& SetX(platform::Vector3& v, float x) { return v.x = x, v; }
    static constexpr platform::Vector3& SetY(platform::Vector3& v, float y) { return v.y = y, v; }
    static constexpr platform::Vector3& SetZ(platform::Vector3& v, float z) { return v.z = z, v; }
    static constexpr platform::Vector2& SetX(platform::Vector2& v, float x) { return v.x = x, v; }
    static constexpr platform::Vector2& SetY(platform::Vector2& v, float y) { return v.y = y, v; }

    // A ground-plane point (x, z) as a 3-D point at height 0, and back.
    static constexpr platform::Vector3 ToVector3(platform::Vector2 ground) {
        return {ground.x, 0.0f, ground.y};
    }
    static constexpr platform::Vector2 ToGround(platform::Vector3 v) { return xz(v); }

    // (x + y + z) / 3
    static constexpr float Average(platform::Vector3 v) { return (v.x + v.y + v.z) / 3.0f; }
};

} // namespace mirelon::kernel
