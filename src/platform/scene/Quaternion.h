#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::platform {

// A unit rotation quaternion (w + xi + yj + zk). Rotations are stored as quaternions so that
// parent chains compose without gimbal issues; Euler angles are only an input form.
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Quaternion Identity() { return {}; }
    // Rotation by angleDegrees around axis (normalised here; a zero axis gives the identity).
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    // Degrees around each axis, applied as the engine does: first z, then x, then y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);

    // The rotation whose forward axis (+z) points along `forward`, with no roll (world up stays
    // up); the identity for a zero vector.
    static Quaternion LookRotation(Vector3 forward);

    // Degrees around each axis such that Euler(result) gives this rotation; x in [-90, 90].
    Vector3 EulerAngles() const;
    // The shortest-arc interpolation from a to b; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, Quaternion b, float t);

    // Conjugate, the inverse of a unit quaternion.
    Quaternion Inverse() const { return {w, -x, -y, -z}; }
    // a * b rotates by b first, then by a.
    friend Quaternion operator*(const Quaternion& a, const Quaternion& b);
    friend Vector3 operator*(const Quaternion& q, Vector3 v);
    friend bool operator==(const Quaternion& a, const Quaternion& b) = default;
};

} // namespace mirelon::platform
