#pragma once

#include "kernel/values/RandomGenerator.h"
#include "platform/core/Subscription.h"

#include <functional>

namespace mirelon::content {
class SoundRepository;
}
namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class IAudioClock;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class ISettingsManager;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// What the transport helicopter sees of the UI above this layer; the UI implements it.
class IHelicopterUi {
public:
    virtual ~IHelicopterUi() = default;
    virtual bool IsAnyWindowOpen() const = 0;
    // The current window is the transport window or a window derived from it.
    virtual bool IsTransportWindowCurrent() const = 0;
    // The context menu opened for that entity.
    [[nodiscard]] virtual platform::Subscription
    OnContextMenuShown(std::function<void(const world::GameEntity* entity)> callback) = 0;
};

// The helicopter's services. The bus and the audio clock are required; without the UI the
// context menu and popups do not reach it, without the settings the effects volume counts as
// full, without tweens the take-off does not climb.
struct HelicopterServices {
    kernel::IMessageBus* bus = nullptr;
    const platform::IAudioClock* audioClock = nullptr;
    const server::ISettingsManager* settings = nullptr;
    const content::SoundRepository* sounds = nullptr;
    IHelicopterUi* ui = nullptr;
    platform::TweenManager* tweens = nullptr;
    // Draws in [min, max); empty: a generator of its own.
    kernel::RandomRange random;
    bool lowGraphics = false;
};

} // namespace mirelon::movement
