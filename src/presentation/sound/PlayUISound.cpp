/*
 * Plays a sound when a UI control is clicked, and has the sound manager restore its settings when
 * the audio output changes. Both parts fall back to the service locator and do nothing when the
 * service is not there.
 */
#include "presentation/sound/PlayUISound.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "presentation/sound/Sounds.h"
#include "server/seams/ISoundManager.h"

namespace mirelon::presentation {

void PlayUISound::OnPointerClick(platform::PointerEventData& /*eventData*/) {
    // A flag is needed because null is a valid result: a control with neither component would
    // otherwise be searched on every click.
    if (!_lookedUp) {
        _button = Owner().GetComponent<platform::Button>();
        _toggle = Owner().GetComponent<platform::Toggle>();
        _lookedUp = true;
    }
    // A control with neither a button nor a toggle counts as enabled.
    const bool disabled = (_button != nullptr && !_button->IsInteractable()) ||
                          (_toggle != nullptr && !_toggle->IsInteractable());
    if (disabled && !_playSoundWhileNotInteractabel) {
        return;
    }
    if (_sound == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _sound = locator->GetService<server::ISoundManager>();
        }
    }
    if (_sound != nullptr) {
        _sound->PlaySound(_overwriteSound.empty() ? Sounds::CLICK : _overwriteSound, server::SoundType::SFX);
    }
}

void SoundDeviceChangeListener::OnStart() {
    if (_output == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _output = locator->GetService<platform::AudioOutput>();
        }
    }
    if (_output == nullptr) {
        return;
    }
    _subscription = _output->OnConfigurationChanged([](bool deviceWasChanged) {
        // The sound manager is looked up at each change, so one registered after OnStart is still
        // found.
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            if (auto* sound = locator->GetService<server::ISoundManager>()) {
                sound->RestoreAudioSettings(deviceWasChanged);
            }
        }
    });
}

} // namespace mirelon::presentation
