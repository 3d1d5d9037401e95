/*
 * Builds the fixed set of groups and parameters and looks them up by linear search, so the first
 * of two equal names wins. Nothing is added to either set after construction. Later calls only
 * change values and lengthen the journal.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace mirelon::platform {

AudioMixer::AudioMixer(std::string name, const std::vector<std::string>& groups,
                       const std::vector<std::string>& parameters)
    : _name(std::move(name)) {
    for (const std::string& group : groups) {
        // Held by pointer, so a group's address stays the same while the vector grows.
        _groups.push_back(std::make_unique<AudioMixerGroup>(*this, group));
    }
    for (const std::string& parameter : parameters) {
        _parameters.emplace_back(parameter, 0.0f);
    }
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    auto it = std::find_if(_groups.begin(), _groups.end(), [&](const auto& g) { return g->Name() == name; });
    return it == _groups.end() ? nullptr : it->get();
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it =
        std::find_if(_parameters.begin(), _parameters.end(), [&](const auto& p) { return p.first == name; });
    if (it == _parameters.end()) {
        return false;
    }
    it->second = value;
    // Journalled even when the value is unchanged, but not for unknown names.
    _journal.push_back({name, value});
    return true;
}

std::optional<float> AudioMixer::GetFloat(const std::string& name) const {
    auto it =
        std::find_if(_parameters.begin(), _parameters.end(), [&](const auto& p) { return p.first == name; });
    if (it == _parameters.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace mirelon::platform
