/*
 * Plays named sounds through a queue and keeps the mixer's channel volumes in line with the user's
 * settings. PlaySound either queues a request or starts loading the clip; a clip's arrival queues
 * the request that waited for it. TimedUpdate then empties the queue onto idle sources of the
 * matching channel. Volumes pass through ChangeChannelVol, which sets the mixer, stores the value
 * and publishes the change. Looping sources start once both the sources and the user's settings
 * are known, in either order.
 */
#include "presentation/sound/SoundManager.h"

#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "content/resources/ResourceMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/ISettingsManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace mirelon::presentation {
namespace {

using server::SoundType;

// Dino calls vary by a half step up or down; the other channels play at their own pitch.
constexpr std::array<float, 3> PitchValuesHalfStep{1.0f, 13.0f / 12.0f, 11.0f / 12.0f};

// Limits for how long a request may wait. A direct request gets 0.5 and one whose clip has just
// arrived gets 1.0; Dino adds 1.0 to either, making 1.5 or 2.0.
constexpr float DefaultMaxDelay = 0.5f;
constexpr float DinoExtraDelay = 1.0f;
constexpr float ArrivedClipMaxDelay = 1.0f;

// Stream formatting drops trailing zeros, so 100.0f reads "100" where std::to_string would give
// "100.000000".
std::string VolumeText(float volume) {
    std::ostringstream text;
    text << volume;
    return text.str();
}

} // namespace

SoundManager::SoundManager(content::SoundRepository& soundRepository,
                           content::IResourceManager& resourceManager, kernel::IMessageBus& messageBus,
                           SoundOutput* output)
    : InitializableService(messageBus), _soundRepository(soundRepository), _resourceManager(resourceManager),
      _messageBus(messageBus), _random(_generator.AsRange()) {
    _tokens.push_back(_messageBus.Subscribe<server::UserDataReceivedMessage>([this](const auto& message) {
        if (!message.UserData()) {
            return;
        }
        _settings = message.UserData()->Settings();
        // Volumes are applied before the loops start, so that music does not begin at the wrong
        // level.
        ApplyStoredVolumes();
        platform::EngineLog::Info(
            "Loaded user volume values, Music: " + VolumeText(StoredVolume(SoundType::Music)) +
            ", Dino: " + VolumeText(StoredVolume(SoundType::Dino)) +
            " & SFX: " + VolumeText(StoredVolume(SoundType::SFX)));
        if (_loopingSources) {
            StartLoopingSources();
        }
    }));
    _tokens.push_back(_messageBus.Subscribe<server::SettingsChangedMessage>([this](const auto& message) {
        if (message.Settings()) {
            // Only the reference is replaced. Applying the volumes here would feed back, since
            // ChangeChannelVol publishes this same message.
            _settings = message.Settings();
        }
    }));
    _tokens.push_back(_messageBus.Subscribe<content::ResourceMessage>([this](const auto& message) {
        auto it = _soundsCurrentlyLoading.find(message.SpriteName());
        if (it == _soundsCurrentlyLoading.end()) {
            return;
        }
        // Name and type are copied out because erasing the entry invalidates the iterator.
        const std::string name = it->first;
        const SoundType type = it->second;
        _soundsCurrentlyLoading.erase(it);
        // Passing false skips the load check, so the request goes straight to the queue.
        RequestSound(name, type, ArrivedClipMaxDelay, false);
    }));
    if (output != nullptr) {
        SetAudioSource(output->Sources);
        SetAudioMixer(output->Mixer);
    }
}

SoundManager::~SoundManager() {
    if (_updater != nullptr) {
        // The updater was given this object's pointer and must not call it after destruction.
        _updater->RemoveUpdatable(this);
    }
}

const char* SoundManager::MixerParameter(SoundType channel) {
    switch (channel) {
    case SoundType::Music:
        return "MusicVolume";
    case SoundType::Ui:
        return "UIVolume";
    case SoundType::Dino:
        return "DinoVolume";
    case SoundType::SFX:
        return "SFXVolume";
    case SoundType::Master:
        break;
    }
    // Master leaves the switch by break and shares this result with values outside the enum.
    // StoredVolume and StoreVolume follow the same pattern, so a new channel needs a case in all
    // three.
    return "MasterVolume";
}

float SoundManager::StoredVolume(const server::Settings& settings, SoundType channel) {
    switch (channel) {
    case SoundType::Music:
        return settings.MusicVolume();
    case SoundType::Ui:
        return settings.UIVolume();
    case SoundType::Dino:
        return settings.DinoVolume();
    case SoundType::SFX:
        return settings.SFXVolume();
    case SoundType::Master:
        break;
    }
    return settings.MasterVolume();
}

void SoundManager::StoreVolume(server::Settings& settings, SoundType channel, float volume) {
    switch (channel) {
    case SoundType::Music:
        settings.MusicVolume(volume);
        return;
    case SoundType::Ui:
        settings.UIVolume(volume);
        return;
    case SoundType::Dino:
        settings.DinoVolume(volume);
        return;
    case SoundType::SFX:
        settings.SFXVolume(volume);
        return;
    case SoundType::Master:
        break;
    }
    settings.MasterVolume(volume);
}

// Turns a 0 to 100 volume into decibels: 100 gives 0, 50 about -6 and 1 gives -40. The lower clamp
// keeps log10 away from zero, and whatever reaches -60 is pushed down to -80, so volume 0 becomes
// -80.
float SoundManager::VolumeToDecibel(float volume) {
    const float fraction = std::clamp(volume / 100.0f, 0.001f, 1.0f);
    const float decibel = 20.0f * std::log10(fraction);
    return decibel <= -60.0f ? -80.0f : decibel;
}

void SoundManager::SetUpdater(kernel::IUpdater* updater) {
    _updater = updater;
    if (_updater != nullptr) {
        _updater->AddUpdatable(this);
    }
}

void SoundManager::SetAudioSource(const std::vector<platform::AudioSource*>& sources) {
    _uiAudioSources.clear();
    _dinoAudioSources.clear();
    _musicAudioSources.clear();
    _sfxAudioSources.clear();
    for (platform::AudioSource* source : sources) {
        if (source == nullptr) {
            continue;
        }
        // The optional gets its list with the first non-null source, which lets the user data
        // handler tell whether sources have arrived.
        if (!_loopingSources) {
            _loopingSources.emplace();
        }
        if (source->Loop()) {
            _loopingSources->push_back(source);
        }
        // Sources are sorted by the name of their mixer group. One without a group, or with a name
        // not listed below, serves the SFX channel.
        const std::string group = source->OutputAudioMixerGroup() != nullptr
                                      ? source->OutputAudioMixerGroup()->Name()
                                      : std::string();
        if (group == "UI") {
            _uiAudioSources.push_back(source);
        } else if (group == "Dino") {
            _dinoAudioSources.push_back(source);
        } else if (group == "Music") {
            _musicAudioSources.push_back(source);
        } else {
            _sfxAudioSources.push_back(source);
        }
    }
    // Covers settings that arrived before the sources; the user data handler covers the other
    // order.
    if (_settings) {
        StartLoopingSources();
    }
}

void SoundManager::SetAudioMixer(platform::AudioMixer* mixer) {
    _audioMixer = mixer;
}

void SoundManager::ChangeChannelVol(float volume, SoundType channelType) {
    const float decibel = VolumeToDecibel(volume);
    // Without a mixer the volume is neither stored nor published.
    if (_audioMixer == nullptr) {
        platform::EngineLog::Error("No AudioMixer found. Please assign in Bootstrap!");
        return;
    }
    _audioMixer->SetFloat(MixerParameter(channelType), decibel);
    // Before the player record there is nothing to store the volume in: the mixer alone changes.
    if (!_settings) {
        return;
    }
    // The stored volume goes to the server: a slider past its end must not store 150.
    StoreVolume(*_settings, channelType, std::clamp(volume, 0.0f, 100.0f));
    _messageBus.Publish(server::SettingsChangedMessage(_sender, _settings));
}

float SoundManager::StoredVolume(SoundType channel) const {
    // Full volume stands in until settings exist, and stored values outside 0 to 100 are clamped.
    return _settings ? std::clamp(StoredVolume(*_settings, channel), 0.0f, 100.0f) : 100.0f;
}

// Master and UI are set to 100 whatever is stored. Because ChangeChannelVol also stores and
// publishes, with settings and a mixer present this writes 100 into both and sends one message per
// channel.
void SoundManager::ApplyStoredVolumes() {
    ChangeChannelVol(100.0f, SoundType::Master);
    ChangeChannelVol(StoredVolume(SoundType::Music), SoundType::Music);
    ChangeChannelVol(StoredVolume(SoundType::Dino), SoundType::Dino);
    ChangeChannelVol(100.0f, SoundType::Ui);
    ChangeChannelVol(StoredVolume(SoundType::SFX), SoundType::SFX);
}

void SoundManager::RestoreAudioSettings(bool /*deviceWasChanged*/) {
    if (_settings) {
        ApplyStoredVolumes();
    }
}

void SoundManager::StartLoopingSources() {
    for (platform::AudioSource* source : *_loopingSources) {
        source->Play();
    }
}

void SoundManager::QueueRequest(const server::PlaySoundRequest& request) {
    _playQueue.push_back(request);
}

void SoundManager::PlaySound(const std::string& name, SoundType type) {
    RequestSound(name, type, DefaultMaxDelay, true);
}

void SoundManager::RequestSound(const std::string& name, SoundType type, float maxDelay, bool tryLoadSound) {
    // A load that has just started parks the request by name until its ResourceMessage arrives. A
    // name waits under one type only, so a later entry replaces an earlier one.
    if (tryLoadSound && ConditionallyAddRequest(name)) {
        _soundsCurrentlyLoading[name] = type;
        return;
    }
    const float maxTime = type == SoundType::Dino ? maxDelay + DinoExtraDelay : maxDelay;
    _playQueue.emplace_back(name, type, maxTime, false);
}

// Returns true only when this call started a load. A name that was requested before, or that the
// repository knows, returns false, and the caller queues it directly.
bool SoundManager::ConditionallyAddRequest(const std::string& name) {
    if (_requestedSounds.contains(name) || _soundRepository.Contains(name) ||
        _soundRepository.ContainsDuplicate(name)) {
        return false;
    }
    platform::EngineLog::Info("Sound for: '" + name + "' is loading!");
    _resourceManager.LoadResource(name);
    _requestedSounds.insert(name);
    return true;
}

// Affects only sources playing this clip now; requests still queued or loading are kept.
void SoundManager::CancelSound(const std::string& soundName) {
    std::vector<platform::AudioSource*> playing;
    for (const auto* list : {&_uiAudioSources, &_dinoAudioSources, &_musicAudioSources, &_sfxAudioSources}) {
        for (platform::AudioSource* source : *list) {
            if (source->IsPlaying() && source->Clip() && source->Clip()->Name() == soundName) {
                playing.push_back(source);
            }
        }
    }
    for (platform::AudioSource* source : playing) {
        source->Stop();
        source->SetClip(nullptr);
    }
}

// Returns the first idle source of the channel, or null when all are busy or the channel has none.
// Master shares the SFX sources.
platform::AudioSource* SoundManager::FreeSource(SoundType channel) const {
    const std::vector<platform::AudioSource*>* list = &_sfxAudioSources;
    if (channel == SoundType::Ui) {
        list = &_uiAudioSources;
    } else if (channel == SoundType::Dino) {
        list = &_dinoAudioSources;
    } else if (channel == SoundType::Music) {
        list = &_musicAudioSources;
    }
    auto it = std::find_if(list->begin(), list->end(), [](const auto* s) { return !s->IsPlaying(); });
    return it == list->end() ? nullptr : *it;
}

float SoundManager::Pitch(SoundType channel) {
    if (channel != SoundType::Dino) {
        return 1.0f;
    }
    // The index must stay below the array size, so _random has to exclude its upper bound: for
    // three values it may give 0, 1 or 2.
    return PitchValuesHalfStep[static_cast<std::size_t>(
        _random(0, static_cast<std::int32_t>(PitchValuesHalfStep.size())))];
}

bool SoundManager::TimedUpdate(float dtime, bool calledFromBackground) {
    // Background calls leave the queue as it is.
    if (calledFromBackground) {
        return true;
    }
    // Looks only at the front and stops at the first request whose MaxTime is not below dtime, so
    // those behind it are not examined.
    while (!_playQueue.empty() && _playQueue.front().MaxTime < dtime) {
        _playQueue.pop_front();
    }
    while (!_playQueue.empty()) {
        const server::PlaySoundRequest& request = _playQueue.front();
        platform::AudioSource* source = FreeSource(request.Type);
        if (source == nullptr) {
            platform::EngineLog::Warning("[Sound] Audiosource not found");
            // The request is dropped, not retried, and the break leaves the rest of the queue for
            // the next call. A missing clip below is handled the same way.
            _playQueue.pop_front();
            break;
        }
        if (!_soundRepository.Contains(request.Name)) {
            platform::EngineLog::Warning("[Sound] Audioclip not found - \"" + request.Name + "\"");
            _playQueue.pop_front();
            break;
        }
        source->SetLoop(request.Loop);
        source->SetClip(_soundRepository.GetEntry(request.Name));
        source->SetPitch(Pitch(request.Type));
        // request refers to the front element, so it may be removed only after its last use.
        _playQueue.pop_front();
        source->Play();
    }
    return true;
}

} // namespace mirelon::presentation
