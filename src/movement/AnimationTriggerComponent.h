#pragma once

#include "movement/IAnimator.h"

#include <string>

namespace mirelon::movement {

// Passes animator parameters through to the animator of its own scene object (bodies and
// enclosure toys), so that callers need not know where that animator lives.
class AnimationTriggerComponent {
public:
    // animator must outlive the component; it is the one of the component's scene object.
    explicit AnimationTriggerComponent(IAnimator& animator) : _animator(animator) {}

    // A speed of 0 or below would freeze or reverse the body; it is ignored.
    void SetAnimationSpeed(float speed) {
        if (speed > 0.0f) {
            _animator.Speed(speed);
        }
    }
    void SetTrigger(const std::string& name) { _animator.SetTrigger(name); }
    void ResetTrigger(const std::string& name) { _animator.ResetTrigger(name); }
    void SetBool(const std::string& name, bool value) { _animator.SetBool(name, value); }
    void SetInteger(const std::string& name, int value) { _animator.SetInteger(name, value); }

private:
    IAnimator& _animator;
};

} // namespace mirelon::movement
