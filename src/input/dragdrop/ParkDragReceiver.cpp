/*
 * Relays begin, drag, end and pointer-up events unchanged to the park's input component, keeping
 * no state of its own.
 */
#include "input/dragdrop/ParkDragReceiver.h"

#include "input/modes/ParkInputComponent.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::input {

namespace {

// Without a park (a foreign scene, the loading screen) the drag ends here.
ParkInputComponent* Park(const platform::Component& receiver) {
    // Looked up anew for each event, so no park pointer is held from one event to the next.
    return ParkInputComponent::Instance(receiver.Owner().Graph());
}

} // namespace

void ParkDragReceiver::OnBeginDrag(platform::PointerEventData& eventData) {
    if (ParkInputComponent* park = Park(*this)) {
        park->OnBeginDrag(eventData);
    }
}

void ParkDragReceiver::OnDrag(platform::PointerEventData& eventData) {
    if (ParkInputComponent* park = Park(*this)) {
        park->OnDrag(eventData);
    }
}

void ParkDragReceiver::OnEndDrag(platform::PointerEventData& eventData) {
    if (ParkInputComponent* park = Park(*this)) {
        park->OnEndDrag(eventData);
    }
}

// Passed on separately from OnEndDrag; the park gets both calls if the event system sends both.
void ParkDragReceiver::OnPointerUp(platform::PointerEventData& eventData) {
    if (ParkInputComponent* park = Park(*this)) {
        park->OnPointerUp(eventData);
    }
}

} // namespace mirelon::input
