/*
 * Holds back an item's drag until the pointer has moved far enough, and locks or unlocks the
 * surrounding swipe list by a message sent up the scene.
 */
#include "ui/swipe/SwipeListDrag.h"

#include "platform/scene/SceneObject.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/UpdatableWrapContent.h"

#include <algorithm>
#include <cmath>

namespace mirelon::ui {

void SwipeListDragControle::Awake() {
    RegisterMethod("SetSwipeListLocked", [this](const platform::MethodArgument& argument) {
        SetSwipeListLocked(argument.number != 0.0);
    });
}

void SwipeListDragControle::SetSwipeListLocked(bool locked) {
    if (Config != nullptr && Config->ContentWrapper != nullptr) {
        Config->ContentWrapper->Locked(locked);
    }
}

void SwipeListDragObject::OnBeginDrag(platform::PointerEventData&) {
    _startedDragging = false;
}

void SwipeListDragObject::OnDrag(platform::PointerEventData& eventData) {
    if (_startedDragging) {
        DragObject::OnDrag(eventData);
        return;
    }
    const platform::Vector2 moved = eventData.position - eventData.pressPosition;
    // Both axes have to pass: with thresholds of 10 and 10, a move of (40, 3) starts nothing,
    // while (12, -11) does.
    if (std::fabs(moved.x) > static_cast<float>(ThresholdX) &&
        std::fabs(moved.y) > static_cast<float>(ThresholdY)) {
        _startedDragging = true;
        if (LockSwipeList) {
            Owner().SendMessageUpwards("SetSwipeListLocked", platform::MethodArgument::Number(1.0));
        }
        // The base class gets its begin call only now, and its OnDrag from the next event on.
        DragObject::OnBeginDrag(eventData);
    }
}

void SwipeListDragObject::InternalEndDrag(platform::PointerEventData& eventData) {
    DragObject::InternalEndDrag(eventData);
    _startedDragging = false;
    // Sent even when LockSwipeList is off, so the end of a drag leaves no lock behind.
    Owner().SendMessageUpwards("SetSwipeListLocked", platform::MethodArgument::Number(0.0));
}

} // namespace mirelon::ui
