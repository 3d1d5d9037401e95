#include "platform/audio/AudioSource.h"

#include "platform/assets/Asset.h"

#include <cmath>

namespace mirelon::platform {

void AudioSource::Play() {
    if (!_clip) {
        _playing = false;
        return;
    }
    _playing = true;
    _time = 0.0f;
    _plays.push_back({_clip->Name(), _pitch, _loop});
}

void AudioSource::Stop() {
    _playing = false;
    _time = 0.0f;
}

void AudioSource::OnUpdate(float dt) {
    if (!_playing || !_clip) {
        return;
    }
    _time += dt * std::abs(_pitch);
    const float length = _clip->Length();
    if (_time < length) {
        return;
    }
    if (_loop && length > 0.0f) {
        _time = std::fmod(_time, length);
    } else {
        Stop();
    }
}

} // namespace mirelon::platform
