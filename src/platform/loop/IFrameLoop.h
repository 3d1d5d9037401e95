#pragma once

#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>

namespace mirelon::platform {

// Stages of one frame around the per-frame callbacks, in the order they run.
enum class FrameStage {
    Input,       // before the per-frame callbacks: pointer events are delivered here
    FixedUpdate, // after Input, once per fixed time step that game time has completed (none, one
                 // or several a frame), before the per-frame callbacks
    Routines,    // frame-stepped routines resume here, after every per-frame callback
    LateUpdate,  // after the routines, before the end-of-frame hooks
    Cleanup,     // after the end-of-frame hooks: deferred destruction of scene objects
};

// The engine's frame loop as the game sees it. Times are driven by the stepped frame time, so a
// test that steps by hand gets exactly reproducible clocks.
class IFrameLoop {
public:
    virtual ~IFrameLoop() = default;

    // Per-frame callbacks run in registration order with the frame time in seconds.
    [[nodiscard]] virtual Subscription OnUpdate(std::function<void(float dt)> callback) = 0;
    [[nodiscard]] virtual Subscription OnStage(FrameStage stage, std::function<void()> callback) = 0;
    // One-shot hook run after every per-frame callback of the current frame; a hook added while
    // the end-of-frame hooks run waits for the end of the next frame.
    virtual void AtEndOfFrame(std::function<void()> hook) = 0;

    // 1 while running, 0 while paused; game time advances by dt * scale.
    virtual float TimeScale() const = 0;
    virtual void SetTimeScale(float scale) = 0;

    virtual double RealTimeSinceStartup() const = 0;
    virtual double GameTime() const = 0;
    // Scaled and unscaled frame time of the current (or last) frame.
    virtual float DeltaTime() const = 0;
    virtual float UnscaledDeltaTime() const = 0;
    virtual std::uint64_t FrameCount() const = 0;

    // The fixed (physics) time step in game seconds, 0.02 unless set; FixedTime is the game time
    // the fixed steps have reached, FixedStepCount how many have run.
    virtual float FixedDeltaTime() const = 0;
    virtual void SetFixedDeltaTime(float seconds) = 0;
    virtual double FixedTime() const = 0;
    virtual std::uint64_t FixedStepCount() const = 0;

    virtual int TargetFrameRate() const = 0;
    virtual void SetTargetFrameRate(int fps) = 0;
    virtual int VSyncCount() const = 0;
    virtual void SetVSyncCount(int count) = 0;
};

} // namespace mirelon::platform
