#pragma once

#include "input/dragdrop/DragObject.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

#include <cstdint>

namespace mirelon::ui {

class SwipeListConfig;

// Locks or unlocks a swipe list on "SetSwipeListLocked", which its drag objects send upwards.
class SwipeListDragControle : public platform::Component {
public:
    SwipeListConfig* Config = nullptr;

    void SetSwipeListLocked(bool locked);

    void Awake() override;

    template <class V> void Visit(V& v) { v("Config", Config); }
};

// An item of a swipe list that becomes a drag only once the pointer has moved past both
// thresholds from the press point; until then the list underneath keeps scrolling.
class SwipeListDragObject : public input::DragObject, public platform::IPointerDownHandler {
public:
    std::int32_t ThresholdX = 0;
    std::int32_t ThresholdY = 0;
    bool LockSwipeList = false;

    bool StartedDragging() const { return _startedDragging; }

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnPointerDown(platform::PointerEventData&) override {}

    template <class V> void Visit(V& v) {
        v("ThresholdX", ThresholdX);
        v("ThresholdY", ThresholdY);
        v("LockSwipeList", LockSwipeList);
    }

protected:
    void InternalEndDrag(platform::PointerEventData& eventData) override;

private:
    bool _startedDragging = false;
};

} // namespace mirelon::ui
