#include "ui/utility/EasingCurve.h"

#include "platform/tween/Ease.h"

namespace corvane::services::contextmenus::ui {

// The tweens' curves are the same formulas; they clamp to 0..1, which every caller stays within.
float EaseOutCubic::Evaluate(float x) const {
    return mirelon::platform::Evaluate(mirelon::platform::Ease::OutCubic, x);
}
float EaseInSine::Evaluate(float x) const {
    return mirelon::platform::Evaluate(mirelon::platform::Ease::InSine, x);
}
float EaseInOutSine::Evaluate(float x) const {
    return mirelon::platform::Evaluate(mirelon::platform::Ease::InOutSine, x);
}
float EaseOutSine::Evaluate(float x) const {
    return mirelon::platform::Evaluate(mirelon::platform::Ease::OutSine, x);
}

} // namespace corvane::services::contextmenus::ui
