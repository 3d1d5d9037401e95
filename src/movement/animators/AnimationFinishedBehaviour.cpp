/*
 * Forwards the exits of selected animator states while the component is enabled. OnEnable
 * subscribes to the animator, OnStateExit filters by name hash and delivers, and OnDisable drops
 * the subscription. Without an animator on the object nothing is subscribed, though OnStateExit
 * can still be called directly.
 */
#include "movement/animators/AnimationFinishedBehaviour.h"

#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::movement {

void AnimationFinishedBehaviour::States(std::vector<std::string> states) {
    _states = std::move(states);
}

void AnimationFinishedBehaviour::OnEnable() {
    auto* animator = Owner().GetComponent<platform::Animator>();
    if (animator == nullptr) {
        return;
    }
    _exits = animator->StateExited().Subscribe([this](std::int32_t nameHash) { OnStateExit(nameHash); });
}

void AnimationFinishedBehaviour::OnDisable() {
    // The callback captures this, so the subscription must not stay active past the component's
    // enabled time.
    _exits = {};
}

bool AnimationFinishedBehaviour::IsAttachedTo(std::int32_t nameHash) const {
    if (_states.empty()) {
        return true;
    }
    // Exits arrive as hashes, so the names are hashed for comparison on each call; a changed list
    // therefore takes effect at once.
    return std::any_of(_states.begin(), _states.end(), [&](const std::string& state) {
        return platform::Animator::StringToHash(state) == nameHash;
    });
}

void AnimationFinishedBehaviour::OnStateExit(std::int32_t nameHash) {
    if (!IsAttachedTo(nameHash)) {
        return;
    }
    if (auto* listener = Owner().GetComponent<IAnimationEventsListener>()) {
        listener->OnAnimationFinished(nameHash);
        return;
    }
    Owner().SendMessageUpwards("OnAnimationFinished", platform::MethodArgument::Number(nameHash));
}

} // namespace mirelon::movement
