#pragma once

#include "platform/core/Subscription.h"
#include "world/entities/EntityModule.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
class IMessageBus;
} // namespace mirelon::kernel

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::movement {

class AnimationTriggerComponent;
class ILoadingScreenState;

// What a controller uses of the main park camera; the presentation layer implements it.
class IActorCamera {
public:
    virtual ~IActorCamera() = default;
    // The camera's rotation about the vertical axis, in [0, 360).
    virtual float Yaw() const = 0;
    virtual void ReleaseRotationLock() = 0;
};

// The window stack as animals see it; the UI layer implements it.
class IActorWindows {
public:
    virtual ~IActorWindows() = default;
    virtual bool IsAnyWindowOpen() const = 0;
    // Called once for every window that closes.
    [[nodiscard]] virtual platform::Subscription OnWindowClosed(std::function<void()> callback) = 0;
};

// Stored object templates by name (the particle effects a body wears). Instantiate answers null
// while the template is not loaded; Load asks for it, and the resource message names it once it is.
class IActorTemplates {
public:
    virtual ~IActorTemplates() = default;
    virtual platform::SceneObject* Instantiate(const std::string& name, platform::SceneObject& parent) = 0;
    virtual bool IsLoaded(const std::string& name) const = 0;
    virtual void Load(const std::string& name) = 0;
};

// An advisor character (the figure that greets the player); a marker role of its entity.
class IAdvisorRole : public virtual world::EntityModule {};

// What an animal's body needs of its animal module, its species' template and its enclosure.
class IAnimalActorData : public virtual world::EntityModule {
public:
    virtual bool IsShiny() const = 0;
    // The species' template lets it run.
    virtual bool DinoRun() const = 0;
    virtual std::int32_t NeededSpace() const = 0;
    // The Space of the enclosure the animal lives in; none without an enclosure.
    virtual std::optional<std::int32_t> EnclosureSpace() const = 0;
    virtual bool IsBaby() const = 0;
    // Any entry of the animal's active-needs table is set.
    virtual bool HasActiveNeed() const = 0;
    // The animation trigger of the first toy in the animal's enclosure; null without one.
    virtual AnimationTriggerComponent* FirstToyTrigger() const = 0;
};

// What every controller is handed when it is made; only the bus is required. A missing piece
// turns its feature off (no camera: the context-menu pose keeps the current facing).
struct ActorServices {
    kernel::IMessageBus* bus = nullptr;
    IActorCamera* camera = nullptr;
    const ILoadingScreenState* loadingScreen = nullptr;
    IActorWindows* windows = nullptr;
    IActorTemplates* templates = nullptr;
    // The random phase of each controller, the paths' picks and the animals' speed jitter; a
    // generator seeded from the system's entropy source when not given.
    std::function<std::int32_t(std::int32_t minInclusive, std::int32_t maxExclusive)> random;
    // Animals read "animal_needed_space_to_run_factor" and "animal_time_to_run" at creation.
    const kernel::IGameConstants* constants = nullptr;
    // The player's low-memory setting.
    bool lowMemoryMode = false;
};

} // namespace mirelon::movement
