/*
 * Plays one named clip at a time by storing its name and a clock that updates advance. An empty
 * name means nothing is playing, so stopping clears the name and the clock together. Enabling can
 * start the default clip, and disabling stops playback.
 */
#include "platform/ui/LegacyAnimation.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace mirelon::platform {

void Animation::AddClip(LegacyClip clip) {
    // A clip with a known name replaces the old one, so names stay unique for GetClip. Appending
    // can reallocate the vector and invalidate pointers GetClip returned earlier.
    for (LegacyClip& existing : _clips) {
        if (existing.name == clip.name) {
            existing = std::move(clip);
            return;
        }
    }
    _clips.push_back(std::move(clip));
}

const LegacyClip* Animation::GetClip(std::string_view name) const {
    for (const LegacyClip& clip : _clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

std::string Animation::DefaultClip() const {
    if (!_clip.empty() || _clips.empty()) {
        return _clip;
    }
    return _clips.front().name;
}

bool Animation::Play() {
    return Play(DefaultClip());
}

bool Animation::Play(std::string_view clip) {
    if (!GetClip(clip)) {
        EngineLog::Warning("Animation: no clip \"" + std::string(clip) + "\" on \"" + Owner().Name() + "\"");
        return false;
    }
    if (!IsActiveAndEnabled()) {
        EngineLog::Warning("Animation: \"" + Owner().Name() + "\" is inactive and cannot play \"" +
                           std::string(clip) + "\"");
        return false;
    }
    _playing = std::string(clip);
    _time = 0.0f;
    return true;
}

void Animation::Stop() {
    _playing.clear();
    _time = 0.0f;
}

bool Animation::Sample(std::string_view clip, float time) {
    if (!GetClip(clip)) {
        EngineLog::Warning("Animation: no clip \"" + std::string(clip) + "\" to sample on \"" +
                           Owner().Name() + "\"");
        return false;
    }
    _sampledClip = std::string(clip);
    _sampledTime = time;
    return true;
}

void Animation::OnEnable() {
    if (_playAutomatically && GetClip(DefaultClip())) {
        Play();
    }
}

void Animation::OnDisable() {
    Stop();
}

void Animation::OnUpdate(float dt) {
    // Looked up by name on every update, so no pointer into the vector is held between frames.
    const LegacyClip* clip = _playing.empty() ? nullptr : GetClip(_playing);
    if (!clip) {
        Stop();
        return;
    }
    _time += dt;
    if (_time < clip->length) {
        return;
    }
    if (clip->loop && clip->length > 0.0f) {
        // Keeps the overshoot: with length 1, a time of 1.2 becomes 0.2. Zero lengths are excluded
        // above because fmod by zero gives NaN.
        _time = std::fmod(_time, clip->length);
    } else {
        Stop();
    }
}

} // namespace mirelon::platform
