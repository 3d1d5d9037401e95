#pragma once

#include "platform/loop/IFrameLoop.h"

#include <memory>
#include <vector>

namespace mirelon::platform {

// The headless frame loop. Step(dt) runs one frame:
//   1. the Input stage (pointer events),
//   2. per-frame callbacks in registration order,
//   3. the Routines stage,
//   4. the LateUpdate stage,
//   5. the end-of-frame hooks registered for this frame,
//   6. the Cleanup stage (end-of-frame destruction of scene objects).
// A callback or hook that throws is logged as an exception and the frame goes on with the next
// one; nothing escapes Step.
class FrameLoop final : public IFrameLoop {
public:
    FrameLoop();
    ~FrameLoop() override;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void Step(float dt);

    [[nodiscard]] Subscription OnUpdate(std::function<void(float dt)> callback) override;
    [[nodiscard]] Subscription OnStage(FrameStage stage, std::function<void()> callback) override;
    void AtEndOfFrame(std::function<void()> hook) override;

    float TimeScale() const override { return _timeScale; }
    void SetTimeScale(float scale) override;

    double RealTimeSinceStartup() const override { return _realTime; }
    double GameTime() const override { return _gameTime; }
    float DeltaTime() const override { return _deltaTime; }
    float UnscaledDeltaTime() const override { return _unscaledDeltaTime; }
    std::uint64_t FrameCount() const override { return _frameCount; }

    float FixedDeltaTime() const override { return _fixedDeltaTime; }
    // Refused with an error line unless positive and finite.
    void SetFixedDeltaTime(float seconds) override;
    double FixedTime() const override { return _fixedTime; }
    std::uint64_t FixedStepCount() const override { return _fixedSteps; }

    int TargetFrameRate() const override { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) override { _targetFrameRate = fps; }
    int VSyncCount() const override { return _vSyncCount; }
    void SetVSyncCount(int count) override { _vSyncCount = count; }

private:
    struct CallbackList;

    std::shared_ptr<CallbackList> _input;
    std::shared_ptr<CallbackList> _fixed;
    std::shared_ptr<CallbackList> _update;
    std::shared_ptr<CallbackList> _routines;
    std::shared_ptr<CallbackList> _lateUpdate;
    std::shared_ptr<CallbackList> _cleanup;
    std::vector<std::function<void()>> _endOfFrame;

    float _timeScale = 1.0f;
    double _realTime = 0.0;
    double _gameTime = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    std::uint64_t _frameCount = 0;
    float _fixedDeltaTime = 0.02f;
    double _fixedTime = 0.0;
    std::uint64_t _fixedSteps = 0;
    int _targetFrameRate = 30;
    int _vSyncCount = 1;
};

} // namespace mirelon::platform
