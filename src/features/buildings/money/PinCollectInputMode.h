#pragma once

#include "input/dragdrop/DragDropInputModes.h"
#include "platform/scene/SceneObject.h"

#include <string>

namespace mirelon::ui {
class PinComponent;
}

namespace mirelon::features {

// What one member of the drag-collect family says about itself.
struct PinCollectKind {
    // The advisor hint's type; its text is the localised text of the same key.
    std::string HintKey;
    // Played when the mode starts; empty for none.
    std::string StartSound;
};

// A dragged pin that collects: the cursor takes the drag over, every pin of the mode's kind under
// the pointer is clicked (each once, the pin itself remembers it), and the park object under the
// pointer hears of the dragged pin (the base's drag-over), so that its modules collect.
class PinCollectInputMode : public input::PinDragInputMode {
public:
    PinCollectInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                        kernel::IMessageBus* messageBus, const std::any& draggedObject,
                        platform::Image& cursor, PinCollectKind kind);

    void Start() override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

protected:
    // The first pin view of this mode's kind in the UI element or its children, else on its
    // parent (FindPinOfKind); null for none.
    virtual ui::PinComponent* PinUnder(platform::SceneObject& element) const = 0;

private:
    // The object of the drag's cursor, which receives the drag events once it has taken over.
    platform::SceneObject* CursorObject() const;
    void TakeOverDrag(platform::PointerEventData& eventData);
    void ClickPinUnderPointer(platform::PointerEventData& eventData);

    PinCollectKind _kind;
};

template <class Pin> ui::PinComponent* FindPinOfKind(platform::SceneObject& element) {
    if (Pin* pin = element.GetComponentInChildren<Pin>()) {
        return pin;
    }
    return element.Parent() != nullptr ? element.Parent()->GetComponent<Pin>() : nullptr;
}

} // namespace mirelon::features
