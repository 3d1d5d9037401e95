#pragma once

#include "kernel/messages/MessageBase.h"

#include <functional>
#include <memory>
#include <utility>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::presentation {

using OnEffectDone = std::function<void()>;
using OnMoveTargetReached = std::function<void()>;

// A ready-made effect: the effect manager sets its Parent (the root of effect objects) and
// starts it on a later frame, once effects are visible.
class IEffect {
public:
    virtual ~IEffect() = default;
    virtual platform::SceneObject* Parent() const = 0;
    virtual void Parent(platform::SceneObject* parent) = 0;
    virtual void Start() = 0;
    // Runs at most once, when the effect has finished (not every effect reports it).
    virtual void SetOnDoneCallback(OnEffectDone onDone) = 0;
};

// Hands an effect to the effect manager.
class EffectMessage : public kernel::MessageBase {
public:
    EffectMessage(kernel::SenderRef sender, std::shared_ptr<IEffect> effect)
        : MessageBase(std::move(sender)), Effect(std::move(effect)) {}
    std::shared_ptr<IEffect> Effect;
};

// Effects were switched on or off.
class ToggleEffectsMessage : public kernel::MessageBase {
public:
    ToggleEffectsMessage(kernel::SenderRef sender, bool enable)
        : MessageBase(std::move(sender)), EnableEffects(enable) {}
    bool EnableEffects;
};

} // namespace mirelon::presentation
