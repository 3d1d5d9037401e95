/*
 * Computes distances, angles and bounded steps for poses. RotateTowards measures its way with
 * Angle and MoveTowards with Length; each takes the share of the way that its limit allows and
 * returns the target itself once it is in reach, so repeated steps end on it exactly.
 */
#include "movement/motion/MotionMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirelon::movement {

namespace {
constexpr double kToDegrees = 180.0 / std::numbers::pi;
} // namespace

float PlanarDistance(world::Vector3 a, world::Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float Length(world::Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float SquaredDistance(world::Vector3 a, world::Vector3 b) {
    const world::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

world::Vector3 Lerp(world::Vector3 a, world::Vector3 b, float t) {
    return a + (b - a) * t;
}

float NormalizeAngle(float degrees) {
    // fmod keeps the sign: -190 stays -190 and becomes 170, while 540 gives 180 and is kept.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a > 180.0f ? a - 360.0f : a;
}

float Yaw(const platform::Quaternion& rotation) {
    return NormalizeAngle(rotation.EulerAngles().y);
}

platform::Quaternion LookRotation(world::Vector3 forward) {
    return platform::Quaternion::LookRotation(forward);
}

float Angle(const platform::Quaternion& a, const platform::Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value.
    const double dot =
        std::abs(double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z);
    // This treats less than about 0.16 degrees as no difference, which makes RotateTowards snap to
    // its target and spares it a division by zero.
    if (dot > 0.999999) {
        return 0.0f;
    }
    return static_cast<float>(2.0 * std::acos(std::min(dot, 1.0)) * kToDegrees);
}

platform::Quaternion RotateTowards(const platform::Quaternion& from, const platform::Quaternion& to,
                                   float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return platform::Quaternion::Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

world::Vector3 MoveTowards(world::Vector3 from, world::Vector3 to, float maxDistance) {
    const world::Vector3 delta = to - from;
    const float distance = Length(delta);
    if (distance <= maxDistance || distance == 0.0f) {
        return to;
    }
    return from + delta * (maxDistance / distance);
}

} // namespace mirelon::movement
