#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {
class AudioMixer;
class AudioSource;
} // namespace mirelon::platform

namespace mirelon::server {

class Settings;

// The channel a sound plays on and a volume belongs to.
enum class SoundType : std::int32_t { Master = 0, Music = 1, Ui = 2, Dino = 3, SFX = 4 };

// One queued sound: dropped when it could not start within MaxTime seconds (a frame longer than
// that).
struct PlaySoundRequest {
    PlaySoundRequest() = default;
    PlaySoundRequest(std::string name, SoundType type, float maxTime, bool loop)
        : Name(std::move(name)), Type(type), MaxTime(maxTime), Loop(loop) {}
    std::string Name;
    SoundType Type = SoundType::SFX;
    float MaxTime = 0.0f;
    bool Loop = false;
};

// The sound service (scene presentation area). Doubles that only listen to what is played
// override PlaySound(name, type); the rest answers as a service without audio would.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    // The player's settings record, or nullptr before the player record arrived.
    virtual server::Settings* Settings() const { return nullptr; }
    // Queues the request as it is: no loading, no change of MaxTime.
    void PlaySound(const PlaySoundRequest& request) { QueueRequest(request); }
    // PlaySound(name, type, 0.5, true).
    virtual void PlaySound(const std::string& name, SoundType type) = 0;
    // Loads the clip first when tryLoadSound and it is not there (it plays on arrival).
    void PlaySound(const std::string& name, SoundType type, float maxDelay, bool tryLoadSound) {
        RequestSound(name, type, maxDelay, tryLoadSound);
    }
    // Stops every playing source whose clip has that name.
    virtual void CancelSound(const std::string& /*soundName*/) {}
    virtual void SetAudioSource(const std::vector<platform::AudioSource*>& /*sources*/) {}
    virtual void SetAudioMixer(platform::AudioMixer* /*mixer*/) {}
    // volume 0..100.
    virtual void ChangeChannelVol(float /*volume*/, SoundType /*channel*/) {}
    // True when a load of the clip was started now.
    virtual bool ConditionallyAddRequest(const std::string& /*name*/) { return false; }
    virtual void RestoreAudioSettings(bool /*deviceWasChanged*/) {}

protected:
    // The overloads of PlaySound above; one virtual name each keeps a double that overrides only
    // PlaySound(name, type) from hiding the others.
    virtual void QueueRequest(const PlaySoundRequest& /*request*/) {}
    virtual void RequestSound(const std::string& name, SoundType type, float /*maxDelay*/,
                              bool /*tryLoadSound*/) {
        PlaySound(name, type);
    }
};

} // namespace mirelon::server
