#pragma once

namespace mirelon::platform {

class IFrameLoop;

// The audio output's own clock, in seconds: what gapless playback is scheduled on. It runs apart
// from game time (pausing the game does not stop it).
class IAudioClock {
public:
    virtual ~IAudioClock() = default;
    virtual double DspTime() const = 0;
};

// Headless, the output clock follows the frame loop's real time.
class FrameAudioClock final : public IAudioClock {
public:
    // loop must outlive the clock.
    explicit FrameAudioClock(const IFrameLoop& loop) : _loop(loop) {}
    double DspTime() const override;

private:
    const IFrameLoop& _loop;
};

// A clock moved by hand, for tests and tools that step audio apart from the frames.
class ManualAudioClock final : public IAudioClock {
public:
    double DspTime() const override { return _time; }
    void Set(double time) { _time = time; }
    void Advance(double seconds) { _time += seconds; }

private:
    double _time = 0.0;
};

} // namespace mirelon::platform
