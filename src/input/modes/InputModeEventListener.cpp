/*
 * Finds the input switchboard and the owner's animator at start, then clears a running move mode's
 * rotation flag whenever that animator reports a finished state.
 */
#include "input/modes/InputModeEventListener.h"

#include "input/placement/MoveEntityInputMode.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::input {

void InputModeEventListener::OnStart() {
    if (_input == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _input = locator->GetService<kernel::IInputManager>();
        }
    }
    if (auto* animator = Owner().GetComponent<platform::Animator>()) {
        _stateFinished = animator->StateFinished().Subscribe(
            [this](std::int32_t nameHash) { OnAnimationFinished(nameHash); });
    }
}

void InputModeEventListener::OnDestroy() {
    // The callback captures this, so the subscription must not outlive the component.
    _stateFinished = {};
}

void InputModeEventListener::OnAnimationFinished(std::int32_t /*nameHash*/) {
    if (_input == nullptr) {
        return;
    }
    // The cast gives null for no mode or for another kind of mode, and nothing happens then.
    if (auto* move = dynamic_cast<MoveEntityInputMode*>(_input->GetCurrentInputMode())) {
        move->IsRotating = false;
    }
}

} // namespace mirelon::input
