/*
 * Builds rotations from an axis, Euler angles or a forward vector, reads the angles back, and
 * blends, composes and applies them. LookRotation goes through Euler, and Euler through AngleAxis,
 * so the y * x * z order in Euler is what EulerAngles must invert. The products do not normalise
 * and rely on unit input, while Slerp normalises its result.
 */
#include "platform/scene/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirelon::platform {

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length == 0.0f) {
        return Identity();
    }
    const double half = angleDegrees * std::numbers::pi / 360.0;
    // Dividing by the length here lets the axis have any nonzero length: 90 degrees about (0, 2,
    // 0) gives s = 0.354, so w and y are both 0.707.
    const auto s = static_cast<float>(std::sin(half)) / length;
    return {static_cast<float>(std::cos(half)), axis.x * s, axis.y * s, axis.z * s};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, {0, 1, 0}) * AngleAxis(xDegrees, {1, 0, 0}) * AngleAxis(zDegrees, {0, 0, 1});
}

Quaternion Quaternion::LookRotation(Vector3 forward) {
    const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    if (length == 0.0f) {
        return Identity();
    }
    constexpr double toDegrees = 180.0 / std::numbers::pi;
    const double yaw = std::atan2(double(forward.x), double(forward.z)) * toDegrees;
    // Negated because a positive turn about x tips +z towards -y: forward (0, 1, 0) needs a pitch
    // of -90. The clamp keeps a ratio rounded past 1 from making asin return NaN.
    const double pitch = -std::asin(std::clamp(double(forward.y) / length, -1.0, 1.0)) * toDegrees;
    return Euler(static_cast<float>(pitch), static_cast<float>(yaw), 0.0f);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler's y * x * z composition.
    constexpr double toDegrees = 180.0 / std::numbers::pi;
    const double sinX = std::clamp(2.0 * (double(w) * x - double(y) * z), -1.0, 1.0);
    const double ex = std::asin(sinX);
    double ey = 0.0;
    double ez = 0.0;
    // Near x = 90 or -90 the atan2 arguments below both approach zero, so z stays 0 and y takes
    // the whole turn: x 90, y 30, z 10 reads back as x 90, y 20, z 0.
    if (std::abs(sinX) < 0.9999999) {
        ey = std::atan2(2.0 * (double(w) * y + double(x) * z), 1.0 - 2.0 * (double(x) * x + double(y) * y));
        ez = std::atan2(2.0 * (double(w) * z + double(x) * y), 1.0 - 2.0 * (double(x) * x + double(z) * z));
    } else {
        // Gimbal lock: the turn about z folds into the one about y.
        ey = 2.0 * std::atan2(double(y), double(w));
    }
    return {static_cast<float>(ex * toDegrees), static_cast<float>(ey * toDegrees),
            static_cast<float>(ez * toDegrees)};
}

Quaternion Quaternion::Slerp(const Quaternion& a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    double dot = double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    if (dot < 0.0) { // the other hemisphere: negate for the short way
        b = {-b.w, -b.x, -b.y, -b.z};
        dot = -dot;
    }
    double wa = 1.0 - t;
    double wb = t;
    // For nearly equal rotations sinTheta approaches zero, so the linear weights above stay in
    // use; the normalisation at the end brings the blend back to unit length.
    if (dot < 0.9995) {
        const double theta = std::acos(dot);
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quaternion r{static_cast<float>(wa * a.w + wb * b.w), static_cast<float>(wa * a.x + wb * b.x),
                 static_cast<float>(wa * a.y + wb * b.y), static_cast<float>(wa * a.z + wb * b.z)};
    const double n = std::sqrt(double(r.w) * r.w + double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return n == 0.0 ? a : Quaternion{float(r.w / n), float(r.x / n), float(r.y / n), float(r.z / n)};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Vector3 operator*(const Quaternion& q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u{q.x, q.y, q.z};
    const auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // The factor 2 is already in t, so the last term needs none. For 90 degrees about y and v =
    // (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0), cross(u, t) adds (0, 0, -1), and the
    // result is (1, 0, 0).
    const Vector3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

} // namespace mirelon::platform
