#pragma once

#include "platform/core/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {

class AudioMixer;

// A named output of the mixer that audio sources are routed to.
class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name) : _mixer(&mixer), _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    AudioMixer& Mixer() const { return *_mixer; }

private:
    AudioMixer* _mixer;
    std::string _name;
};

// The mixer: groups by name and exposed parameters (volumes in dB) that the game sets by name.
// Headless: it keeps the values and a journal of every set, which is what tests and the log read.
class AudioMixer {
public:
    struct ParameterSet {
        std::string name;
        float value;
    };

    // Every exposed parameter starts at 0 dB.
    AudioMixer(std::string name, const std::vector<std::string>& groups,
               const std::vector<std::string>& parameters);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return _name; }
    // The group of that name, or nullptr.
    AudioMixerGroup* FindGroup(const std::string& name) const;
    // False (and nothing changes) when no parameter of that name is exposed.
    bool SetFloat(const std::string& name, float value);
    std::optional<float> GetFloat(const std::string& name) const;
    const std::vector<ParameterSet>& ParameterJournal() const { return _journal; }

private:
    std::string _name;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::vector<std::pair<std::string, float>> _parameters;
    std::vector<ParameterSet> _journal;
};

// The device's audio output. Its configuration changes (headphones plugged in, another output
// device) reach the listeners with whether the device itself changed.
class AudioOutput {
public:
    [[nodiscard]] Subscription OnConfigurationChanged(std::function<void(bool deviceWasChanged)> listener) {
        return _changed.Subscribe(std::move(listener));
    }
    void RaiseConfigurationChanged(bool deviceWasChanged) { _changed.Raise(deviceWasChanged); }

private:
    Event<bool> _changed;
};

} // namespace mirelon::platform
