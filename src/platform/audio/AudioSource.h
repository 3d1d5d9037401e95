#pragma once

#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {

class AudioClip;
class AudioMixerGroup;
class IAudioClock;

// One voice of the scene: plays one clip at a time into its mixer group. Headless, it runs a
// play head on the frame time (times the pitch) and records every clip it started, so tests see
// what was heard and on which voice. A clip that is not looping stops at its end. A play scheduled
// on the audio clock starts in the first update at or past its time, from the play position set
// before, so clips scheduled end to end on two sources follow each other without a gap.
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

    struct ScheduleRecord {
        std::string clip;
        double dspTime; // when it is to start, on the audio clock
        float position; // seconds into the clip it starts from
    };

    // From the start of the clip; without a clip nothing plays.
    void Play();
    // Plays the clip from the current play position once clock reaches dspTime (at once when it
    // already has). The clock must outlive the schedule. Without a clip nothing is scheduled.
    void PlayScheduled(double dspTime, const IAudioClock& clock);
    // Ends playback and any schedule.
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsScheduled() const { return _scheduledClock != nullptr; }
    // Seconds into the clip.
    float Time() const { return _time; }
    // The play position, clamped to the clip; where the next scheduled play starts.
    void SetTime(float seconds);
    const std::vector<PlayRecord>& Plays() const { return _plays; }
    const std::vector<ScheduleRecord>& Schedules() const { return _schedules; }

    void OnUpdate(float dt) override;
    void OnDisable() override { Stop(); }

private:
    void StartIfDue();

    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _pitch = 1.0f;
    float _volume = 1.0f;
    AudioMixerGroup* _output = nullptr;
    bool _playing = false;
    float _time = 0.0f;
    const IAudioClock* _scheduledClock = nullptr;
    double _scheduledTime = 0.0;
    std::vector<PlayRecord> _plays;
    std::vector<ScheduleRecord> _schedules;
};

} // namespace mirelon::platform
