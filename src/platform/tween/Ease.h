#pragma once

namespace mirelon::platform {

// Easing curves of the tweens: map the linear progress t in [0, 1] to the eased progress.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBounce,
    OutBounce,
    InOutBounce,
    // A snap that speeds up hard and brakes hard (quartic in-out): shakes and flashes.
    InOutFlash,
};

// The easing of a tween that sets none: a gentle deceleration, which reads well for UI movement.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

} // namespace mirelon::platform
