#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

// A clip of the legacy animation component: what the scene says about it (its curves are scene
// content and not modelled).
struct LegacyClip {
    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;

    template <class V> void Visit(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
    }
};

// The engine's older animation component: named clips played one at a time on game time, with no
// state machine (a button's wobble). Play starts a clip from its beginning; a clip that does not
// loop stops at its end. playAutomatically plays the default clip whenever the component is
// enabled.
class Animation : public Component {
public:
    const std::vector<LegacyClip>& Clips() const { return _clips; }
    void AddClip(LegacyClip clip);
    const LegacyClip* GetClip(std::string_view name) const;
    // The default clip's name; the first clip when none is set.
    std::string DefaultClip() const;
    void SetDefaultClip(std::string name) { _clip = std::move(name); }
    void SetPlayAutomatically(bool value) { _playAutomatically = value; }

    // False (with a warning) when there is no such clip or the component is not active and
    // enabled.
    bool Play();
    bool Play(std::string_view clip);
    void Stop();
    // Poses the object as the clip shows it at that time, without playing it; false (with a
    // warning) for an unknown clip.
    bool Sample(std::string_view clip, float time);
    bool IsPlaying() const { return !_playing.empty(); }
    bool IsPlaying(std::string_view clip) const { return !_playing.empty() && _playing == clip; }
    // Seconds into the playing clip (0 when none plays).
    float Time() const { return _time; }

    template <class V> void Visit(V& v) {
        v("clips", _clips);
        v("clip", _clip);
        v("playAutomatically", _playAutomatically);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate(float dt) override;

private:
    std::vector<LegacyClip> _clips;
    std::string _clip;
    bool _playAutomatically = true;
    std::string _playing;
    float _time = 0.0f;
    std::string _sampledClip;
    float _sampledTime = 0.0f;
};

} // namespace mirelon::platform
