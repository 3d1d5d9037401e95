/*
 * Holds two independent components for balloon characters. The first is given its balloon and
 * animator by Balloon, turns its body in OnStart and inflates the balloon on GiveBalloon. The
 * second only adds a random turn in Awake.
 */
#include "movement/animators/BalloonComponent.h"

#include "movement/actors/HumanActorController.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::movement {

void BalloonComponent::Balloon(platform::SceneObject* balloon, platform::Animator* animator) {
    _balloon = balloon != nullptr ? balloon->Ref() : platform::SceneRef<platform::SceneObject>();
    _balloonAnimator = animator;
    // The animator is kept as a plain pointer, which cannot tell when its target is gone; the
    // reference to its object is kept beside it for that test.
    _balloonAnimatorObject =
        animator != nullptr ? animator->Owner().Ref() : platform::SceneRef<platform::SceneObject>();
}

void BalloonComponent::GiveBalloon() {
    if (platform::SceneObject* balloon = _balloon.Get()) {
        _tweens.Scale(*balloon, platform::Vector3::One(), 2.0f);
    }
    if (_balloonAnimator != nullptr && !_balloonAnimatorObject.Destroyed()) {
        _balloonAnimator->SetTrigger("balloon");
    }
}

void BalloonComponent::OnStart() {
    // Only an object that carries a human controller is turned; others keep the rotation they
    // have.
    if (Owner().GetComponent<HumanActorController>() == nullptr) {
        return;
    }
    auto* view = Owner().GetComponentInParent<world::GameEntityComponent>(true);
    world::GameEntity* entity = view != nullptr ? view->GetGameEntity() : nullptr;
    if (entity == nullptr || !entity->Spatial()) {
        return;
    }
    Owner().SetLocalRotation(
        platform::Quaternion::Euler(0.0f, static_cast<float>(entity->Spatial()->Rotation()), 0.0f));
}

void BalloonsCharacterHelper::Awake() {
    std::int32_t quarters = 0;
    if (_random) {
        // The upper bound is exclusive, so 1 to 4 quarters come out: 90, 180, 270 or 360 degrees,
        // the last leaving the character as it was.
        quarters = _random(1, 5);
    } else {
        kernel::RandomGenerator random;
        quarters = random.Next(1, 5);
    }
    // Multiplying keeps the existing rotation as the base of the turn instead of replacing it.
    Owner().SetLocalRotation(Owner().LocalRotation() *
                             platform::Quaternion::Euler(0.0f, static_cast<float>(quarters) * 90.0f, 0.0f));
}

} // namespace mirelon::movement
