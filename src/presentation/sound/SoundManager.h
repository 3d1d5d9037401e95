#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/RandomGenerator.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/Settings.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::content {
class IResourceManager;
class SoundRepository;
} // namespace mirelon::content

namespace mirelon::presentation {

// What the scene gives the sound service: its mixer and the fixed set of audio sources of the
// sound object (the scene root hands them over before the services are built).
struct SoundOutput {
    platform::AudioMixer* Mixer = nullptr;
    std::vector<platform::AudioSource*> Sources;
};

// The one sound service: five mixer channels whose volumes follow the player's settings, a queue
// of requests played on free sources of their channel, clips loaded on first use and played on
// arrival.
class SoundManager : public kernel::InitializableService,
                     public server::ISoundManager,
                     public kernel::IUpdatable {
public:
    using Inject = kernel::Inject<content::SoundRepository, content::IResourceManager, kernel::IMessageBus,
                                  kernel::Optional<SoundOutput>>;
    SoundManager(content::SoundRepository& soundRepository, content::IResourceManager& resourceManager,
                 kernel::IMessageBus& messageBus, SoundOutput* output = nullptr);
    ~SoundManager() override;

    using server::ISoundManager::PlaySound;
    server::Settings* Settings() const override { return _settings.get(); }
    void PlaySound(const std::string& name, server::SoundType type) override;
    void CancelSound(const std::string& soundName) override;
    void SetAudioSource(const std::vector<platform::AudioSource*>& sources) override;
    void SetAudioMixer(platform::AudioMixer* mixer) override;
    void ChangeChannelVol(float volume, server::SoundType channelType) override;
    bool ConditionallyAddRequest(const std::string& name) override;
    void RestoreAudioSettings(bool deviceWasChanged) override;

    void SetUpdater(kernel::IUpdater* updater) override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;

    // The Dino channel's pitch draw; tests script it.
    void SetRandomRange(kernel::RandomRange random) { _random = std::move(random); }
    std::size_t QueuedRequests() const { return _playQueue.size(); }

    // Mixer parameter of each channel; any other value uses "MasterVolume".
    static const char* MixerParameter(server::SoundType channel);
    // The channel's volume in the settings record; the master channel's for any other value.
    static float StoredVolume(const server::Settings& settings, server::SoundType channel);
    static void StoreVolume(server::Settings& settings, server::SoundType channel, float volume);
    // 20·log10 of the volume's fraction, clamped to [0.001, 1]; -60 dB or less is silence (-80).
    static float VolumeToDecibel(float volume);

protected:
    void QueueRequest(const server::PlaySoundRequest& request) override;
    void RequestSound(const std::string& name, server::SoundType type, float maxDelay,
                      bool tryLoadSound) override;
    void InitializeSelf() override { IsInitializedSelf(true); }
    void DeInitializeSelf() override { IsInitializedSelf(false); }

private:
    void ApplyStoredVolumes();
    void StartLoopingSources();
    platform::AudioSource* FreeSource(server::SoundType channel) const;
    float Pitch(server::SoundType channel);
    float StoredVolume(server::SoundType channel) const;

    content::SoundRepository& _soundRepository;
    content::IResourceManager& _resourceManager;
    kernel::IMessageBus& _messageBus;
    std::shared_ptr<server::Settings> _settings;
    std::vector<platform::AudioSource*> _uiAudioSources;
    std::vector<platform::AudioSource*> _dinoAudioSources;
    std::vector<platform::AudioSource*> _musicAudioSources;
    std::vector<platform::AudioSource*> _sfxAudioSources;
    std::optional<std::vector<platform::AudioSource*>> _loopingSources;
    platform::AudioMixer* _audioMixer = nullptr;
    std::deque<server::PlaySoundRequest> _playQueue;
    std::set<std::string> _requestedSounds;
    std::map<std::string, server::SoundType> _soundsCurrentlyLoading;
    kernel::RandomGenerator _generator;
    kernel::RandomRange _random;
    kernel::IUpdater* _updater = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::presentation
