#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace mirelon::input {

// Sits beside the CustomInputModule: a drag the module takes over (a placement started by dragging
// a HUD card onto the park) arrives here and goes on to the park's pointer input, which feeds the
// running mode its cells and the release, as for a drag that began on the park.
class ParkDragReceiver : public platform::Component,
                         public platform::IBeginDragHandler,
                         public platform::IDragHandler,
                         public platform::IEndDragHandler,
                         public platform::IPointerUpHandler {
public:
    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;

    template <class V> void Visit(V&) {}
};

} // namespace mirelon::input
