/*
 * Forwards each IAnimator call unchanged to one scene animator, so movement code can depend on the
 * interface alone; the adapter keeps no state of its own besides the reference.
 */
#pragma once

#include "movement/IAnimator.h"
#include "platform/anim/Animator.h"

namespace mirelon::movement {

// A body's scene animator seen through IAnimator. The animator must outlive the adapter; both
// belong to the body's scene object.
class SceneAnimator final : public IAnimator {
public:
    explicit SceneAnimator(platform::Animator& animator) : _animator(animator) {}

    float Speed() const override { return _animator.Speed(); }
    void Speed(float speed) override { _animator.Speed(speed); }
    void SetTrigger(const std::string& name) override { _animator.SetTrigger(name); }
    void ResetTrigger(const std::string& name) override { _animator.ResetTrigger(name); }
    void SetBool(const std::string& name, bool value) override { _animator.SetBool(name, value); }
    void SetInteger(const std::string& name, int value) override { _animator.SetInteger(name, value); }
    void SetFloat(const std::string& name, float value) override { _animator.SetFloat(name, value); }
    bool IsInState(const std::string& name) const override { return _animator.IsInState(name); }
    float NormalizedTime() const override { return _animator.NormalizedTime(); }

    // Gives callers that hold the adapter the animator behind it, for what IAnimator does not
    // offer. The method is const but the result can be modified, since constness does not reach
    // through a reference member.
    platform::Animator& Animator() const { return _animator; }

private:
    platform::Animator& _animator;
};

} // namespace mirelon::movement
