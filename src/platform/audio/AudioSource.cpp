/*
 * Moves a play head with each update and starts scheduled clips. With a clip set, Play and
 * PlayScheduled each replace the other's state, and Stop clears both. A schedule is checked when
 * it is made and then on each update while nothing plays.
 */
#include "platform/audio/AudioSource.h"

#include "platform/assets/Asset.h"
#include "platform/audio/AudioClock.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {

void AudioSource::Play() {
    if (!_clip) {
        _playing = false;
        return;
    }
    _playing = true;
    _scheduledClock = nullptr;
    _time = 0.0f;
    _plays.push_back({_clip->Name(), _pitch, _loop});
}

void AudioSource::PlayScheduled(double dspTime, const IAudioClock& clock) {
    if (!_clip) {
        return;
    }
    _playing = false;
    _scheduledClock = &clock;
    _scheduledTime = dspTime;
    // Logged before StartIfDue, which may move the position.
    _schedules.push_back({_clip->Name(), dspTime, _time});
    StartIfDue();
}

void AudioSource::StartIfDue() {
    if (_scheduledClock == nullptr || _scheduledClock->DspTime() < _scheduledTime) {
        return;
    }
    // The output started the clip on time; the update that notices it may come later.
    const double late = _scheduledClock->DspTime() - _scheduledTime;
    _scheduledClock = nullptr;
    if (!_clip) {
        return;
    }
    _playing = true;
    // Noticed at 10.02 for a start at 10.00, the head begins 0.02 s further on.
    _time += static_cast<float>(late);
    _plays.push_back({_clip->Name(), _pitch, _loop});
}

void AudioSource::SetTime(float seconds) {
    const float length = _clip ? _clip->Length() : 0.0f;
    _time = std::clamp(seconds, 0.0f, length);
}

void AudioSource::Stop() {
    _playing = false;
    _scheduledClock = nullptr;
    _time = 0.0f;
}

void AudioSource::OnUpdate(float dt) {
    if (!_playing) {
        // The lateness already covers the time since the start, so dt is not added.
        StartIfDue();
        return;
    }
    if (!_clip) {
        return;
    }
    _time += dt * std::abs(_pitch);
    const float length = _clip->Length();
    if (_time < length) {
        return;
    }
    if (_loop && length > 0.0f) {
        // Keeps the overshoot: 2.3 s in a 2 s clip resumes at 0.3.
        _time = std::fmod(_time, length);
    } else {
        Stop();
    }
}

} // namespace mirelon::platform
