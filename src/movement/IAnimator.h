#pragma once

#include <string>

namespace mirelon::movement {

// The parameters and playback speed of a body's animator, as jobs, controllers and the animator
// writer set them.
class IAnimator {
public:
    virtual ~IAnimator() = default;
    virtual float Speed() const = 0;
    virtual void Speed(float speed) = 0;
    virtual void SetTrigger(const std::string& name) = 0;
    virtual void ResetTrigger(const std::string& name) = 0;
    virtual void SetBool(const std::string& name, bool value) = 0;
    virtual void SetInteger(const std::string& name, int value) = 0;
    virtual void SetFloat(const std::string& name, float value) = 0;
    // The current state (of the base layer) has this name.
    virtual bool IsInState(const std::string& name) const = 0;
    // Time in the current state over its clip length.
    virtual float NormalizedTime() const = 0;
};

} // namespace mirelon::movement
