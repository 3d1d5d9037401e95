#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

#include <string>

namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::platform {
class AudioOutput;
class Button;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::presentation {

// The click sound of a UI control, on the SFX channel. A disabled control stays silent unless
// the scene asks for its sound anyway.
class PlayUISound : public platform::Component, public platform::IPointerClickHandler {
public:
    void OnPointerClick(platform::PointerEventData& eventData) override;

    void SetOverwriteSound(std::string sound) { _overwriteSound = std::move(sound); }
    void SetPlaySoundWhileNotInteractable(bool play) { _playSoundWhileNotInteractabel = play; }
    // The sound service; without one the first click takes it from the service locator.
    void SetSoundManager(server::ISoundManager* sound) { _sound = sound; }

    template <class V> void Visit(V& v) {
        v("overwriteSound", _overwriteSound);
        v("playSoundWhileNotInteractabel", _playSoundWhileNotInteractabel);
    }

private:
    std::string _overwriteSound;
    bool _playSoundWhileNotInteractabel = false;
    bool _lookedUp = false;
    platform::Button* _button = nullptr;
    platform::Toggle* _toggle = nullptr;
    server::ISoundManager* _sound = nullptr;
};

// Re-applies the volumes when the audio output changes (headphones, another device).
class SoundDeviceChangeListener : public platform::Component {
public:
    void OnStart() override;

    template <class V> void Visit(V&) {}

private:
    platform::AudioOutput* _output = nullptr;
    platform::Subscription _subscription;
};

} // namespace mirelon::presentation
