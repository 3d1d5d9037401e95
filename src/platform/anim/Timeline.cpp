/*
 * Plays a timeline by moving a clock forward and sending the object a message for each signal the
 * clock reaches. Play sorts the signals and rewinds; OnUpdate then walks them with _nextSignal,
 * which depends on that order.
 */
#include "platform/anim/Timeline.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::platform {

void TimelinePlayer::Play() {
    // Stable, so signals with equal times fire in the order the data lists them.
    std::stable_sort(
        _signals.begin(), _signals.end(),
        [](const TimelineSignalSpec& a, const TimelineSignalSpec& b) { return a.time < b.time; });
    _time = 0.0f;
    _nextSignal = 0;
    _playing = true;
    _paused = false;
}

bool TimelinePlayer::BindCameraOutput(SceneObject* camera) {
    if (!_cameraTrack) {
        return false;
    }
    _boundCamera = camera;
    return true;
}

void TimelinePlayer::OnStart() {
    // A timeline already started by an explicit Play is not rewound.
    if (_playOnAwake && !_playing) {
        Play();
    }
}

void TimelinePlayer::OnUpdate(float dt) {
    if (!_playing || _paused) {
        return;
    }
    _time = std::min(_time + dt, std::max(_duration, 0.0f));
    // A signal may pause the timeline or destroy its object: each is fired on its own step.
    while (_playing && !_paused && _nextSignal < _signals.size() && _signals[_nextSignal].time <= _time) {
        // The name is copied and the cursor advanced before the call, because a handler may call
        // Play, which sorts _signals and sets the cursor back to 0.
        const std::string method = _signals[_nextSignal].method;
        ++_nextSignal;
        Owner().SendMessage(method);
        if (Owner().DestroyRequested()) {
            return;
        }
    }
    if (_time >= _duration && _nextSignal >= _signals.size()) {
        _playing = false;
    }
}

} // namespace mirelon::platform
