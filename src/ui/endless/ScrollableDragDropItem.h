#pragma once

#include "platform/core/Event.h"
#include "ui/endless/DragDropItem.h"

#include <optional>

namespace corvane::core::ui {

class IScrollable;

// An item of a scrolling list that tells a tap, a scroll and a drag apart: pointer input goes to
// the list until the item is picked up (a drag beyond the threshold after DragMinDelay, or a long
// press of AutoDragTimer seconds); a tap raises EventClicked.
class ScrollableDragDropItem : public DragDropItem {
public:
    IScrollable* Scrollable = nullptr;
    mirelon::platform::SceneObject* DragItem = nullptr;
    mirelon::platform::RectTransform* RectTransform = nullptr;
    float DragMinDelay = 0.0f;
    float AutoDragThreshold = 5.0f;
    float AutoDragTimer = 0.0f;
    mirelon::platform::Event<ScrollableDragDropItem&> EventClicked;
    mirelon::platform::Event<ScrollableDragDropItem&, mirelon::platform::PointerEventData&> EventDropped;

    bool EnableDragging() const { return _enableDragging; }
    void SetEnableDragging(bool enable);

    void OnDrag(mirelon::platform::PointerEventData& eventData) override;
    void OnBeginDrag(mirelon::platform::PointerEventData&) override {}
    void OnEndDrag(mirelon::platform::PointerEventData&) override {}
    void OnPointerDown(mirelon::platform::PointerEventData& eventData) override;
    virtual void OnPointerUp(mirelon::platform::PointerEventData& eventData);
    void OnDrop(mirelon::platform::PointerEventData& eventData) override;
    void OnAutoDrop(mirelon::platform::Vector2) override {}
    DragDropHandle& InstantiateHandle(mirelon::platform::Vector2 position) override;
    bool IsClick(const mirelon::platform::PointerEventData& eventData);
    void OnClick(mirelon::platform::PointerEventData& eventData);
    void StartDrag(mirelon::platform::PointerEventData& eventData);
    bool AutoDrag(const mirelon::platform::PointerEventData& eventData);
    bool AutoDrag() const;

    void Awake() override;
    void OnStart() override;
    void OnDisable() override;
    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        DragDropItem::Visit(v);
        v("DragItem", DragItem);
        v("DragMinDelay", DragMinDelay);
        v("AutoDragThreshold", AutoDragThreshold);
        v("AutoDragTimer", AutoDragTimer);
        v("_enableDragging", _enableDragging);
        v("_clickLeashRange", _clickLeashRange);
    }

private:
    mirelon::platform::Vector2 PressDistance(const mirelon::platform::PointerEventData& eventData) const;

    mirelon::platform::Vector2 _pressDelta;
    float _dragDelay = 0.0f;
    float _autoDrag = 0.0f;
    float _autoDragDelta = 0.0f;
    mirelon::platform::Vector2 _lastPosition;
    bool _pressed = false;
    bool _enableDragging = false;
    float _clickLeashRange = 5.0f;
    float _canvasScale = 1.0f;
    // The running press: the input module's data of a pointer that is down, which it keeps until
    // after the release has been handled; forgotten on release.
    mirelon::platform::PointerEventData* _eventData = nullptr;
};

} // namespace corvane::core::ui
