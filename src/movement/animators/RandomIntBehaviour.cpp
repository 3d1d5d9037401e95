/*
 * Sets an animator integer to a weighted random index whenever the animator enters a group of
 * states from outside it. State entries are followed while the component is enabled, and _inside
 * remembers whether the last state belonged to the group.
 */
#include "movement/animators/RandomIntBehaviour.h"

#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::movement {

RandomIntBehaviour::RandomIntBehaviour(kernel::RandomRange random) : _random(std::move(random)) {
    if (!_random) {
        _random = _ownRandom.AsRange();
    }
}

// Returns the first index whose running total reaches r. With {50, 30, 20}, r = 50 gives 0, 51
// gives 1 and 81 gives 2; if the total stays below r there is no index.
std::optional<int> RandomIntBehaviour::PickIndex(const std::vector<int>& probabilities, int r) {
    int total = 0;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        total += probabilities[i];
        if (total >= r) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void RandomIntBehaviour::OnEnable() {
    auto* animator = Owner().GetComponent<platform::Animator>();
    if (animator == nullptr) {
        return;
    }
    // The state the animator is in when the behaviour wakes counts as where it came from.
    const std::string& current = animator->CurrentStateName();
    _inside = std::find(States.begin(), States.end(), current) != States.end();
    _entries =
        animator->StateEntered().Subscribe([this](std::int32_t nameHash) { OnStateEntered(nameHash); });
}

void RandomIntBehaviour::OnDisable() {
    _entries = {};
}

void RandomIntBehaviour::OnStateEntered(std::int32_t nameHash) {
    const bool listed = std::any_of(States.begin(), States.end(), [&](const std::string& state) {
        return platform::Animator::StringToHash(state) == nameHash;
    });
    // Moving between two listed states draws nothing new; the group has to be left and entered
    // again.
    if (listed && !_inside) {
        OnGroupEntered();
    }
    _inside = listed;
}

void RandomIntBehaviour::OnGroupEntered() {
    const int r = _random(0, 100);
    // Without an index the parameter keeps its previous value.
    if (const std::optional<int> index = PickIndex(Probabilities, r)) {
        if (auto* animator = Owner().GetComponent<platform::Animator>()) {
            animator->SetInteger(ParameterName, *index);
        }
    }
}

} // namespace mirelon::movement
