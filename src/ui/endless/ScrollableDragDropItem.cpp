/*
 * Lets one press on a list item become a scroll, a click or a drag. The press goes to both the
 * base class and Scrollable, and movement scrolls the list until the pointer has left the item far
 * enough or the press has lasted long enough. StartDrag then makes the handle and releases the
 * list, and later movement goes to the handle. The release decides between click, drop and cancel.
 */
#include "ui/endless/ScrollableDragDropItem.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "ui/endless/EndlessSwipeList.h"

#include <cmath>

namespace corvane::core::ui {

namespace platform = mirelon::platform;

namespace {

float Length(platform::Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

void ScrollableDragDropItem::Awake() {
    // The search starts at the parent, so a scrollable on the item itself isn't taken.
    if (Scrollable == nullptr && Owner().Parent() != nullptr) {
        Scrollable = Owner().Parent()->GetComponentInParent<IScrollable>(true);
    }
    RectTransform = Owner().GetComponent<platform::RectTransform>();
    if (DragItem == nullptr) {
        DragItem = &Owner();
    }
}

void ScrollableDragDropItem::OnStart() {
    const auto* canvas = Owner().GetComponentInParent<platform::Canvas>(true);
    _canvasScale = canvas != nullptr ? canvas->Owner().LocalScale().x : 1.0f;
}

// Switching off in the middle of a press drops the handle and forgets the press; further movement
// then goes to Scrollable alone.
void ScrollableDragDropItem::SetEnableDragging(bool enable) {
    _enableDragging = enable;
    if (!enable) {
        DestroyHandle();
        _eventData = nullptr;
        _pressed = false;
    }
}

// Measured from the grabbed point on the item, not from where the press began, so scrolling along
// with the finger adds nothing: grabbed at 110 on an item at 100, with the item now at 140 and the
// finger at 150, gives 140 + 10 - 150 = 0.
platform::Vector2 ScrollableDragDropItem::PressDistance(const platform::PointerEventData& eventData) const {
    const platform::Vector3 at = Owner().Position();
    const platform::Vector2 pointer = GetPointerPosition(eventData.position);
    return platform::Vector2{at.x, at.y} + _pressDelta - pointer;
}

void ScrollableDragDropItem::OnPointerDown(platform::PointerEventData& eventData) {
    DragDropItem::OnPointerDown(eventData);
    const platform::Vector3 at = Owner().Position();
    _pressDelta = GetPointerPosition(eventData.position) - platform::Vector2{at.x, at.y};
    _pressed = true;
    if (Scrollable != nullptr) {
        Scrollable->OnPointerDown(eventData);
    }
    // Kept as a plain pointer for OnUpdate, so the event has to live until the release or
    // OnDisable clears it.
    _eventData = &eventData;
    if (_enableDragging) {
        _dragDelay = DragMinDelay;
        _autoDrag = AutoDragTimer;
        _autoDragDelta = 0.0f;
        _lastPosition = eventData.position;
        AutoDrag(eventData);
        eventData.useDragThreshold = false;
    }
}

bool ScrollableDragDropItem::AutoDrag(const platform::PointerEventData& eventData) {
    if (AutoDragTimer <= 0.0f) {
        return false;
    }
    // Adds up the path, not the distance from the start: 5 out and 5 back count as 10.
    _autoDragDelta += Length(eventData.position - _lastPosition);
    _lastPosition = eventData.position;
    return AutoDrag();
}

bool ScrollableDragDropItem::AutoDrag() const {
    return AutoDragTimer > 0.0f && _autoDrag <= 0.0f && _autoDragDelta <= AutoDragThreshold;
}

void ScrollableDragDropItem::OnUpdate(float dt) {
    if (!_enableDragging) {
        return;
    }
    // Both timers run here, so a press held without movement can still start a drag.
    _dragDelay -= dt;
    _autoDrag -= dt;
    if (_pressed && DragPointer == nullptr && _eventData != nullptr && AutoDrag()) {
        StartDrag(*_eventData); // a long press picks the item up
    }
}

void ScrollableDragDropItem::OnDrag(platform::PointerEventData& eventData) {
    if (!_enableDragging || _eventData == nullptr) {
        if (Scrollable != nullptr) {
            Scrollable->OnDrag(eventData);
        }
        return;
    }
    if (DragPointer != nullptr) {
        OnPointerDrag(eventData);
        return;
    }
    if (Scrollable != nullptr) {
        Scrollable->OnDrag(eventData);
    }
    platform::Vector2 d = PressDistance(eventData);
    // A blocked axis counts as no movement, so pulling along it goes on scrolling the list.
    d.x = AllowHorizontalDrag ? d.x : 0.0f;
    d.y = AllowVerticalDrag ? d.y : 0.0f;
    const bool stillScrolling =
        _canvasScale * (d.x * d.x + d.y * d.y) < DragDropThreshold * DragDropThreshold || _dragDelay > 0.0f;
    if (stillScrolling && !AutoDrag(eventData)) {
        return;
    }
    StartDrag(eventData);
}

DragDropHandle& ScrollableDragDropItem::InstantiateHandle(platform::Vector2 position) {
    const platform::Vector3 at = DragItem->Position();
    return MakeHandle(*DragItem, {position.x, position.y, at.z});
}

void ScrollableDragDropItem::StartDrag(platform::PointerEventData& eventData) {
    InstantiateHandle(GetPointerPosition(eventData.position)).CanvasCamera = CanvasCamera;
    if (Scrollable != nullptr) {
        Scrollable->OnPointerUp(eventData); // the list stops following the finger
    }
}

// A long press that stayed nearly still is a pick-up, not a click, even over a short distance.
bool ScrollableDragDropItem::IsClick(const platform::PointerEventData& eventData) {
    if (DragPointer != nullptr) {
        return false;
    }
    const platform::Vector2 moved =
        GetPointerPosition(eventData.position) - GetPointerPosition(eventData.pressPosition);
    return moved.x * moved.x + moved.y * moved.y < _clickLeashRange * _clickLeashRange &&
           !AutoDrag(eventData);
}

void ScrollableDragDropItem::OnClick(platform::PointerEventData&) {
    EventClicked.Raise(*this);
}

void ScrollableDragDropItem::OnPointerUp(platform::PointerEventData& eventData) {
    _pressed = false;
    if (Scrollable != nullptr) {
        Scrollable->OnPointerUp(eventData);
    }
    // IsClick reads DragPointer, so it has to run before the drag is ended below.
    if (IsClick(eventData)) {
        OnClick(eventData);
    }
    if (_enableDragging) {
        if (Length(PressDistance(eventData)) > 20.0f) {
            DragDropItem::OnEndDrag(eventData);
        } else {
            DestroyHandle(); // released near the pick-up point: cancelled
        }
    }
    _eventData = nullptr;
}

void ScrollableDragDropItem::OnDrop(platform::PointerEventData& eventData) {
    if (!_enableDragging) {
        return;
    }
    EventDropped.Raise(*this, eventData);
    DragDropItem::OnDrop(eventData);
}

// Ends a press that is cut off when the item is disabled, so no handle or event pointer is left
// behind.
void ScrollableDragDropItem::OnDisable() {
    if (_pressed) {
        _pressed = false;
        if (_enableDragging && _eventData != nullptr) {
            DragDropItem::OnEndDrag(*_eventData);
        }
    }
    DestroyHandle();
    _eventData = nullptr;
}

} // namespace corvane::core::ui
