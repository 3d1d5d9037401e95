/*
 * Lets one loaded clip serve several sound names by comparing clip names with the name in the
 * resource definition.
 */
#include "content/resources/Repositories.h"

#include "platform/core/Log.h"

namespace mirelon::content {

std::optional<std::string> SoundRepository::GetClipName(const std::string& name) const {
    if (_resourceManager == nullptr) {
        return std::nullopt;
    }
    try {
        if (ResourceDefinitionPtr definition = _resourceManager->GetResourceDefinition(name)) {
            return definition->Name;
        }
    } catch (const std::out_of_range& e) {
        // A type without a handler makes the lookup throw; here that only means no clip name.
        platform::EngineLog::Warning("[Sound] no clip name for '" + name + "': " + e.what());
    }
    return std::nullopt;
}

bool SoundRepository::ContainsDuplicate(const std::string& name) {
    const std::optional<std::string> clipName = GetClipName(name);
    if (!clipName) {
        return false;
    }
    for (const std::shared_ptr<platform::AudioClip>& clip : GetEntries()) {
        if (clip && clip->Name() == *clipName) {
            // Add changes the entries being walked, so the method returns at once.
            Add(name, clip);
            return true;
        }
    }
    return false;
}

} // namespace mirelon::content
