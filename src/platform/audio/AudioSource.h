#pragma once

#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {

class AudioClip;
class AudioMixerGroup;

// One voice of the scene: plays one clip at a time into its mixer group. Headless, it runs a
// play head on the frame time (times the pitch) and records every clip it started, so tests see
// what was heard and on which voice. A clip that is not looping stops at its end.
class AudioSource : public Component {
public:
    struct PlayRecord {
        std::string clip;
        float pitch;
        bool loop;
    };

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }
    float Volume() const { return _volume; }
    void SetVolume(float volume) { _volume = volume; }
    AudioMixerGroup* OutputAudioMixerGroup() const { return _output; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { _output = group; }

    // From the start of the clip; without a clip nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    // Seconds into the clip.
    float Time() const { return _time; }
    const std::vector<PlayRecord>& Plays() const { return _plays; }

    void OnUpdate(float dt) override;
    void OnDisable() override { Stop(); }

private:
    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _pitch = 1.0f;
    float _volume = 1.0f;
    AudioMixerGroup* _output = nullptr;
    bool _playing = false;
    float _time = 0.0f;
    std::vector<PlayRecord> _plays;
};

} // namespace mirelon::platform
