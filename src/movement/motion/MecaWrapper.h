#pragma once

#include "movement/motion/ContinuousFloat.h"
#include "movement/motion/IMecaWrapper.h"

#include <string>

namespace mirelon::platform {
class IFrameLoop;
}

namespace mirelon::movement {

class IAnimator;
class IBodyTransform;
class ILoadingScreenState;

// The animator writer: a small state machine over MotionState that writes "Speed", "Move",
// "TurnLeft" and "TurnRight", and slides the body into an exact target pose while it stands.
// The Start… states last exactly one update. Matching rates use the single frame's delta time,
// although the controller calls the writer only every third frame.
class MecaWrapper final : public IMecaWrapper {
public:
    // Everything must outlive the writer; loadingScreen may be null (never shown).
    MecaWrapper(IAnimator& animator, IBodyTransform& body, const platform::IFrameLoop& time,
                const ILoadingScreenState* loadingScreen);

    float SteerRatio() const override { return _steerRatio; }
    void SteerRatio(float ratio) override { _steerRatio = ratio; }
    void Update(IMecaDriver& driver) override;
    movement::MotionState MotionState() const override { return _state; }
    void MotionState(movement::MotionState state) override { _state = state; }
    const std::string& Controller() const override { return _controller; }
    void Controller(std::string controller) override { _controller = std::move(controller); }

    bool IsStateActive(const std::string& stateName) const;
    float GetCurrentActiveStateNormalizedTime() const;

private:
    void SetTurn(bool left, bool right);
    // Moves and turns the body towards the pose the driver still requires; false when none is.
    bool MatchTarget(IMecaDriver& driver, float factor, float dt);

    IAnimator& _animator;
    IBodyTransform& _body;
    const platform::IFrameLoop& _time;
    const ILoadingScreenState* _loadingScreen;
    movement::MotionState _state = movement::MotionState::Idle;
    float _steerRatio = 1.0f;
    ContinuousFloat _moveDir{0.0f, 5.0f, -1.0f, 1.0f};
    std::string _controller;
};

} // namespace mirelon::movement
