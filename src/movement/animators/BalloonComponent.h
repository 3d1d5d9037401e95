#pragma once

#include "kernel/values/RandomGenerator.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

namespace mirelon::platform {
class Animator;
class SceneObject;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::movement {

// The balloon a visitor carries in the balloon mini game of park visits.
class BalloonComponent : public platform::Component {
public:
    explicit BalloonComponent(platform::TweenManager& tweens) : _tweens(tweens) {}

    // Set on the template: the balloon's object (grown from nothing) and its animator.
    void Balloon(platform::SceneObject* balloon, platform::Animator* animator);

    // Grows the balloon to full size over 2 s and plays its "balloon" trigger.
    void GiveBalloon();

    // Faces the body along its entity's grid rotation.
    void OnStart() override;

private:
    platform::TweenManager& _tweens;
    platform::SceneRef<platform::SceneObject> _balloon;
    platform::Animator* _balloonAnimator = nullptr;
    platform::SceneRef<platform::SceneObject> _balloonAnimatorObject;
};

// Turns a balloon character by a random quarter turn when it is created, so a crowd does not
// face one way.
class BalloonsCharacterHelper : public platform::Component {
public:
    // random: draws in [min, max); empty: a generator of its own.
    explicit BalloonsCharacterHelper(kernel::RandomRange random = {}) : _random(std::move(random)) {}

    void Awake() override;

private:
    kernel::RandomRange _random;
};

} // namespace mirelon::movement
