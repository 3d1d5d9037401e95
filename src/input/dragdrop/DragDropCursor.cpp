/*
 * Passes a drag's pointer events from the cursor object to its DragDropManager and switches the
 * cursor's particles and animator along with them. OnStart gathers those effects unless they are
 * already set. The care cursor can also take over a drag that began on another object, and the
 * input module can redirect a running drag to its own object through a flag that one call sets and
 * a later ProcessDrag consumes.
 */
#include "input/dragdrop/DragDropCursor.h"

#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragObject.h"
#include "input/dragdrop/ParkDragReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"

namespace mirelon::input {

// --- DragDropCursor ---

void DragDropCursor::Awake() {
    RegisterMethod("Destroy", [this](const auto&) { Destroy(); });
}

void DragDropCursor::OnStart() {
    if (_particleSystems.empty()) {
        _particleSystems = Owner().GetComponentsInChildren<platform::ParticleSystem>(true);
    }
    // An animator bound in the template wins; if the lookup finds none either, SetAnimatorActive
    // does nothing.
    if (_animator == nullptr) {
        _animator = Owner().GetComponent<platform::Animator>();
    }
}

void DragDropCursor::SetAnimatorActive(bool active) const {
    if (_animator != nullptr) {
        _animator->SetBool("Active", active);
    }
}

void DragDropCursor::OnBeginDrag(platform::PointerEventData&) {
    _active = true;
    for (platform::ParticleSystem* particles : _particleSystems) {
        particles->Play();
    }
    SetAnimatorActive(true);
}

void DragDropCursor::OnDrag(platform::PointerEventData& eventData) {
    if (Manager != nullptr) {
        Manager->OnDrag(eventData);
    }
}

void DragDropCursor::OnEndDrag(platform::PointerEventData& eventData) {
    if (Manager != nullptr) {
        Manager->OnEndDrag(eventData);
    }
    _active = false;
    for (platform::ParticleSystem* particles : _particleSystems) {
        particles->Stop();
    }
    SetAnimatorActive(false);
}

void DragDropCursor::Destroy() {
    Owner().SetActive(false);
    Owner().Graph().Destroy(Owner());
}

// --- EnclosureCareDragDropCursor ---

void EnclosureCareDragDropCursor::OnStart() {
    DragDropCursor::OnStart();
    SetAnimatorActive(true);
}

void EnclosureCareDragDropCursor::OnDrag(platform::PointerEventData& eventData) {
    if (Manager != nullptr) {
        Manager->OnDrag(eventData);
    }
    // After an OnEndDrag, the next drag event switches the animator back on, once rather than on
    // every event.
    if (!_active) {
        _active = true;
        SetAnimatorActive(true);
    }
}

void EnclosureCareDragDropCursor::OnPointerEnter(platform::PointerEventData& eventData) {
    platform::SceneObject* current = eventData.pointerDrag.Get();
    // Needs a held press and a drag owned by another object. The last test keeps the cursor from
    // ending and restarting its own drag when the finger re-enters it.
    if (eventData.pointerPress.Get() == nullptr || current == nullptr || current == &Owner()) {
        return;
    }
    // Hand the running drag over to the cursor: the old object ends, the cursor begins.
    platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
        current, [&](platform::IEndDragHandler& handler) { handler.OnEndDrag(eventData); });
    // Until here pointerDrag named the old object, so PinDragInputMode::OnEndDrag, if the end call
    // reached it, left the mode running.
    eventData.pointerDrag = Owner().Ref();
    platform::ExecuteEvents::Execute<platform::IBeginDragHandler>(
        &Owner(), [&](platform::IBeginDragHandler& handler) { handler.OnBeginDrag(eventData); });
}

// --- CustomInputModule ---

bool CustomInputModule::RequestDragOverride(const platform::SceneObject& anyObject) {
    auto* module = anyObject.Graph().FindComponent<CustomInputModule>();
    if (module == nullptr) {
        return false;
    }
    // True means only that the request is stored; it takes effect at the first ProcessDrag whose
    // data is dragging.
    module->TriggerOverrideDrag = true;
    return true;
}

void CustomInputModule::ProcessDrag(platform::PointerEventData& data) {
    if (data.dragging && TriggerOverrideDrag) {
        // Swapped before the base call, so the base already handles this event with the new
        // target. Clearing the flag limits each request to one redirect.
        data.pointerDrag = Owner().Ref();
        data.pointerPress = Owner().Ref();
        TriggerOverrideDrag = false;
    }
    platform::StandaloneInputModule::ProcessDrag(data);
}

void RegisterDragDropComponents(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DragDropCursor>(registry, "DragDropCursor");
    platform::RegisterComponent<EnclosureCareDragDropCursor>(registry, "EnclosureCareDragDropCursor");
    platform::RegisterComponent<EnclosureFeedDragDropCursor>(registry, "EnclosureFeedDragDropCursor");
    platform::RegisterComponent<DragObject>(registry, "DragObject");
    platform::RegisterComponent<DragDropManager>(registry, "DragDropManager");
    platform::RegisterComponent<CustomInputModule>(registry, "CustomInputModule");
    platform::RegisterComponent<ParkDragReceiver>(registry, "ParkDragReceiver");
}

} // namespace mirelon::input
