#pragma once

#include "platform/json/EnumNames.h"
#include "platform/scene/Vector3.h"

#include <cmath>

namespace mirelon::ui {

// The direction in which a list advances: Right and Down go to the next page, Left and Up back.
enum class SwipeTrigger { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

enum class SwipeDirection { Horizontal = 0, Vertical = 1 };

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

enum class ScrollDirection { PREV = -1, NEXT = 1 };

namespace swipe {

// The engine's vector equality: equal when the squared distance is below this.
inline constexpr float EqualityThreshold = 9.99999944e-11f;

inline bool Equal(platform::Vector2 a, platform::Vector2 b) {
    const platform::Vector2 d = a - b;
    return d.x * d.x + d.y * d.y < EqualityThreshold;
}
inline bool IsZero(platform::Vector2 v) {
    return Equal(v, {});
}

// Two decimals, ties to even (the platform's default rounding mode).
inline float Round2(float value) {
    return std::nearbyint(value * 100.0f) / 100.0f;
}
inline platform::Vector2 Round2(platform::Vector2 v) {
    return {Round2(v.x), Round2(v.y)};
}

// The velocity of the critically damped smoothing step that moves a coordinate by offset within
// smoothTime, unlimited in speed. Only the velocity is wanted; it is 0 when the step would pass
// the target.
inline float SmoothDampVelocity(float offset, float velocity, float smoothTime, float dt) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = -offset; // current − target
    const float t = (velocity + omega * change) * dt;
    float next = (velocity - omega * t) * e;
    const float output = offset + (change + t) * e; // relative to the current coordinate
    if ((offset > 0.0f) == (output > offset)) {
        next = 0.0f;
    }
    return next;
}

} // namespace swipe
} // namespace mirelon::ui

namespace mirelon::platform::json {
template <> struct EnumNames<ui::MovementType> {
    static constexpr EnumMember<ui::MovementType> Members[] = {
        {ui::MovementType::Unrestricted, "Unrestricted"},
        {ui::MovementType::Elastic, "Elastic"},
        {ui::MovementType::Clamped, "Clamped"}};
};
} // namespace mirelon::platform::json
