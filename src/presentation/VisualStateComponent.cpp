/*
 * Shows or hides one part of a visual by the state flags of its entity. Setup finds the binding,
 * renderer and collider once, and UpdateVisualState then compares the flags with what is shown and
 * switches only on a difference.
 */
#include "presentation/VisualStateComponent.h"

#include "platform/scene/Physics.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/VisualGameEntityBinding.h"

#include <algorithm>

namespace mirelon::presentation {

template <class T> static platform::SceneRef<T> RefOrNone(T* component) {
    return component ? platform::RefTo(*component) : platform::SceneRef<T>();
}

void VisualStateComponent::Setup() {
    _entityBinding = RefOrNone(Owner().GetComponentInParent<world::VisualGameEntityBinding>(true));
    _meshRenderer = RefOrNone(Owner().GetComponent<platform::Renderer>());
    _collider = RefOrNone(Owner().GetComponent<platform::BoxCollider>());
}

bool VisualStateComponent::IsStateGiven() const {
    const world::VisualGameEntityBinding* binding = _entityBinding.Get();
    if (!binding) {
        // Unbound, no flag can hold, so only a part that requires none counts as given.
        return _required.empty();
    }
    const auto holds = [binding](const std::string& flag) { return binding->HasStateFlag(flag); };
    // With required {A} and forbidden {B}, flags {A} give true and {A, B} false; two empty lists
    // always give true.
    return std::all_of(_required.begin(), _required.end(), holds) &&
           std::none_of(_forbidden.begin(), _forbidden.end(), holds);
}

void VisualStateComponent::UpdateVisualState() {
    if (!_entityBinding) {
        return;
    }
    const bool given = IsStateGiven();
    if (platform::Renderer* renderer = _meshRenderer.Get()) {
        if (renderer->Enabled() != given) {
            renderer->SetEnabled(given);
            if (platform::BoxCollider* collider = _collider.Get()) {
                collider->SetEnabled(given);
            }
        }
        // With a renderer the object itself stays active, so its children are not switched off
        // with it.
        return;
    }
    if (Owner().ActiveSelf() != given) {
        Owner().SetActive(given);
    }
}

} // namespace mirelon::presentation
