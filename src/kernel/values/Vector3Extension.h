#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::kernel {

// Swizzles and single-coordinate setters of the scene vectors. The ground plane is (x, z) with
// height y.
struct Vector3Extension {
    static constexpr platform::Vector2 xy(platform::Vector3 v) { return {v.x, v.y}; }
    static constexpr platform::Vector2 xz(platform::Vector3 v) { return {v.x, v.z}; }
    static constexpr platform::Vector2 yz(platform::Vector3 v) { return {v.y, v.z}; }

    // A ground-plane point (x, z) as a 3-D point at height 0.
    static constexpr platform::Vector3 ToVector3(platform::Vector2 ground) {
        return {ground.x, 0.0f, ground.y};
    }
};

} // namespace mirelon::kernel
