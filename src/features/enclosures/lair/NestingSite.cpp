/*
 * Shows or hides the nest's eggs and keeps them shaking for as long as they are both active and
 * finished. The last state passed to SetEggs is remembered, so repeating it neither regrows the
 * eggs nor restarts the shake.
 */
#include "features/enclosures/lair/NestingSite.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace mirelon::features {

platform::TweenManager* NestingSiteComponent::Tweens() const {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<platform::TweenManager>() : nullptr;
}

void NestingSiteComponent::SetEggs(bool active, bool isFinished) {
    platform::TweenManager* tweens = Tweens();
    if (active != _active) {
        _active = active;
        if (Eggs != nullptr) {
            Eggs->SetActive(active);
            if (active && tweens != nullptr) {
                Eggs->SetLocalScale({0.0f, 0.0f, 0.0f});
                tweens->Scale(*Eggs, 1.0f, GrowSeconds);
            }
        }
    }
    const bool shake = active && isFinished;
    if (shake == _shaking) {
        return;
    }
    _shaking = shake;
    // The shake loops without end, so it has to be killed here before the eggs can rest or another
    // one begins.
    if (_shake) {
        _shake->Kill(true);
        _shake.reset();
    }
    if (shake && tweens != nullptr && Eggs != nullptr) {
        _shake = tweens->ShakeScale(*Eggs, 1.0f, {0.1f, 0.1f, 0.1f}, 10, false);
        _shake->SetLoops(-1);
    }
}

} // namespace mirelon::features
