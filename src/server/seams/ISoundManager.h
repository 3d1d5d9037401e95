#pragma once

#include <cstdint>
#include <string>

namespace mirelon::server {

// The kind of a sound, which picks the mixer channel it plays on.
enum class SoundType : std::int32_t { SFX = 4 };

// The sound service (scene presentation area).
class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    // Plays the sound once.
    virtual void PlaySound(const std::string& name, SoundType type) = 0;
};

} // namespace mirelon::server
