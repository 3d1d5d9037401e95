#include "features/buildings/money/PinCollectInputMode.h"

#include "content/localisation/Loca.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/IMessageBus.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "server/seams/ISoundManager.h"
#include "ui/pins/PinComponent.h"

namespace mirelon::features {

PinCollectInputMode::PinCollectInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                                         kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                         platform::Image& cursor, PinCollectKind kind)
    : PinDragInputMode(control, manager, messageBus, draggedObject, cursor), _kind(std::move(kind)) {}

void PinCollectInputMode::Start() {
    PinDragInputMode::Start();
    if (_state->messageBus != nullptr) {
        _state->messageBus->Publish(input::ShowAdvisorHintMessage(
            _sender,
            input::AdvisorHintConfig(_kind.HintKey, content::Loca::Get(_kind.HintKey),
                                     input::AdvisorHintPriority::Normal, 0.0f, false, false, 10, false)));
    }
    if (!_kind.StartSound.empty()) {
        if (server::ISoundManager* sound = _manager->Services().Sound) {
            sound->PlaySound(_kind.StartSound, server::SoundType::SFX);
        }
    }
}

void PinCollectInputMode::OnDrag(platform::PointerEventData& eventData) {
    TakeOverDrag(eventData);
    ClickPinUnderPointer(eventData);
    // The base moves the cursor and hands the park object under the pointer the dragged pin.
    PinDragInputMode::OnDrag(eventData);
}

platform::SceneObject* PinCollectInputMode::CursorObject() const {
    input::DragDropCursor* cursor = _manager->Cursor();
    return cursor != nullptr ? &cursor->Owner() : nullptr;
}

void PinCollectInputMode::TakeOverDrag(platform::PointerEventData& eventData) {
    platform::SceneObject* cursor = CursorObject();
    platform::SceneObject* dragged = eventData.pointerDrag.Get();
    if (cursor == nullptr || dragged == cursor) {
        return;
    }
    // The drag goes on with the cursor, so that the pin it started on may disappear beneath it.
    if (dragged != nullptr) {
        platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
            dragged, [&](platform::IEndDragHandler& handler) { handler.OnEndDrag(eventData); });
    }
    eventData.pointerDrag = cursor->Ref();
    platform::ExecuteEvents::Execute<platform::IBeginDragHandler>(
        cursor, [&](platform::IBeginDragHandler& handler) { handler.OnBeginDrag(eventData); });
}

void PinCollectInputMode::OnEndDrag(platform::PointerEventData& eventData) {
    // The drag ends with the cursor that took it over; the pin's own end (at the takeover) is not
    // the end of the gesture.
    platform::SceneObject* dragged = eventData.pointerDrag.Get();
    const platform::Image* icon = Cursor();
    if (dragged != nullptr && (dragged == CursorObject() || (icon != nullptr && dragged == &icon->Owner()))) {
        input::DragDropDragMode::OnEndDrag(eventData);
    }
}

void PinCollectInputMode::ClickPinUnderPointer(platform::PointerEventData& eventData) {
    platform::SceneObject* element = eventData.pointerCurrentRaycast.gameObject.Get();
    // Only interface elements: a park object under the pointer is reached by the drag-over.
    if (element == nullptr || (element->GetComponent<platform::RectTransform>() == nullptr &&
                               element->GetComponent<platform::Graphic>() == nullptr)) {
        return;
    }
    if (ui::PinComponent* pin = PinUnder(*element)) {
        pin->OnClick();
    }
}

} // namespace mirelon::features
