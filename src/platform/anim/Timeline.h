#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace mirelon::platform {

class SceneObject;

// A named signal of a timeline: at time seconds the player calls the method of that name on its
// object's components.
struct TimelineSignalSpec {
    float time = 0.0f;
    std::string method;
    template <class V> void Visit(V& v) {
        v("time", time);
        v("method", method);
    }
};

// A timeline as data: it plays from 0 to its duration in game time, fires its signals in time
// order (each once per play), can be paused and resumed, and may have a camera track, which
// drives the camera object bound to it.
class TimelinePlayer : public Component {
public:
    float Duration() const { return _duration; }
    float Time() const { return _time; }
    bool Playing() const { return _playing; }
    bool Paused() const { return _paused; }

    void Play();
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    // Binds the camera track's output; false without a camera track.
    bool BindCameraOutput(SceneObject* camera);

    template <class V> void Visit(V& v) {
        v("duration", _duration);
        v("signals", _signals);
        v("cameraTrack", _cameraTrack);
        v("playOnAwake", _playOnAwake);
    }

    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    float _duration = 0.0f;
    std::vector<TimelineSignalSpec> _signals;
    bool _cameraTrack = false;
    bool _playOnAwake = true;
    float _time = 0.0f;
    std::size_t _nextSignal = 0;
    bool _playing = false;
    bool _paused = false;
    SceneObject* _boundCamera = nullptr;
};

} // namespace mirelon::platform
