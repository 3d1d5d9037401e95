/*
 * Turns pointer events on an item into a floating copy that is carried to a drop target. Pointer
 * down stores the camera and the drag's beginning stores the start point; drag events then measure
 * the distance from it until the threshold is reached and the handle is made. From then on
 * DragPointer is set, and each drag event moves the handle and updates CurrentDropTarget. Release
 * leaves that target, destroys the handle and drops on whatever lies under the pointer.
 */
#include "ui/endless/DragDropItem.h"

#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <cmath>

namespace corvane::core::ui {

namespace platform = mirelon::platform;

void DragDropHandle::Awake() {
    for (platform::Graphic* graphic : Owner().GetComponentsInChildren<platform::Graphic>(true)) {
        graphic->SetRaycastTarget(false);
    }
}

double DragDropHandle::Now() const {
    return Owner().Graph().Loop().GameTime();
}

void DragDropHandle::OnDrag(const platform::PointerEventData& eventData) {
    platform::Vector3 position{eventData.position.x, eventData.position.y, 0.0f};
    if (const platform::SceneObject* camera = CanvasCamera.Get()) {
        if (const auto* view = camera->GetComponent<platform::Camera>()) {
            // The depth lies just beyond the near plane, so the handle stays within the camera's
            // view and in front of farther objects.
            position = view->ScreenToWorldPoint({position.x, position.y, view->NearClipPlane() + 0.001f});
        }
    }
    Owner().SetPosition(position);
    _lastTimeMoved = Now();
    _lastDragPosition = position;
}

void DragDropHandle::OnLateUpdate(float) {
    if (!_lastDragPosition) {
        return;
    }
    Owner().SetPosition(*_lastDragPosition);
    // The wait must exceed the threshold: at 0.25, a last move at 10.0 does not fire at 10.25 but
    // does at 10.5. Clearing the position then stops further drops until OnDrag sets it again.
    if (Now() - _lastTimeMoved > AutoDropThreshold) {
        const platform::Vector2 at{_lastDragPosition->x, _lastDragPosition->y};
        _lastDragPosition.reset();
        _lastTimeMoved = Now() - 1.0;
        EventAutoDrop.Raise(at);
    }
}

platform::Vector2 DragDropItem::GetPointerPosition(platform::Vector2 screenPoint) const {
    if (const platform::SceneObject* camera = CanvasCamera.Get()) {
        if (const auto* view = camera->GetComponent<platform::Camera>()) {
            const platform::Vector3 world = view->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
            return {world.x, world.y};
        }
    }
    return screenPoint;
}

void DragDropItem::OnPointerDown(platform::PointerEventData& eventData) {
    CanvasCamera = eventData.pressEventCamera;
}

void DragDropItem::OnBeginDrag(platform::PointerEventData& eventData) {
    if (!DragStartPosition) {
        DragStartPosition = GetPointerPosition(eventData.position);
    }
}

void DragDropItem::OnDrag(platform::PointerEventData& eventData) {
    if (!DragStartPosition) {
        return;
    }
    if (DragPointer != nullptr) {
        OnPointerDrag(eventData);
        return;
    }
    const platform::Vector2 now = GetPointerPosition(eventData.position);
    const float dx = AllowHorizontalDrag ? now.x - DragStartPosition->x : 0.0f;
    const float dy = AllowVerticalDrag ? now.y - DragStartPosition->y : 0.0f;
    // A blocked axis counts as zero: with horizontal drag off and a threshold of 1, a move of (3,
    // 0.5) measures 0.5 and makes no handle. The distance is in world units with a camera,
    // otherwise in screen units.
    if (std::sqrt(dx * dx + dy * dy) < DragDropThreshold) {
        return;
    }
    // The camera is handed over before the handle's first OnDrag, which needs it to convert the
    // pointer position.
    InstantiateHandle(now).CanvasCamera = CanvasCamera;
}

// The pointer position goes unused: the copy starts where the item is and moves to the pointer
// with the next drag event.
DragDropHandle& DragDropItem::InstantiateHandle(platform::Vector2) {
    return MakeHandle(Owner(), Owner().Position());
}

DragDropHandle& DragDropItem::MakeHandle(const platform::SceneObject& source,
                                         platform::Vector3 worldPosition) {
    platform::SceneObject& copy =
        Owner().Graph().Instantiate(source, worldPosition, source.Rotation(), DragDropRoot);
    auto& handle = copy.AddComponent<DragDropHandle>();
    // The copy brings along the source's own item, which would make the floating copy draggable in
    // turn.
    if (auto* item = copy.GetComponent<DragDropItem>()) {
        copy.RemoveComponent(*item);
    }
    _autoDrop.Dispose();
    _autoDrop = handle.EventAutoDrop.Subscribe([this](platform::Vector2 at) { OnAutoDrop(at); });
    handle.AutoDropThreshold = AutoDropThreshold;
    DragPointer = &handle;
    return handle;
}

IDropTarget* DragDropItem::TargetUnder(const platform::PointerEventData& eventData) {
    const platform::SceneObject* under = eventData.pointerCurrentRaycast.gameObject.Get();
    return under != nullptr ? under->GetComponentInParent<IDropTarget>() : nullptr;
}

void DragDropItem::OnPointerDrag(platform::PointerEventData& eventData) {
    if (DragPointer == nullptr) {
        return;
    }
    DragPointer->OnDrag(eventData);
    IDropTarget* target = TargetUnder(eventData);
    // Targets hear only of changes: moving from one to another gives the first its exit, then the
    // second its enter, while staying on one gives neither.
    if (target == CurrentDropTarget) {
        return;
    }
    if (CurrentDropTarget != nullptr) {
        CurrentDropTarget->OnPointerExit(*this, eventData);
    }
    CurrentDropTarget = target;
    if (target != nullptr) {
        target->OnPointerEnter(*this, eventData);
    }
}

void DragDropItem::OnEndDrag(platform::PointerEventData& eventData) {
    if (DragPointer == nullptr) {
        return;
    }
    // A target under the pointer at release gets its exit first and then OnDropped, since OnDrop
    // looks it up afresh.
    if (CurrentDropTarget != nullptr) {
        CurrentDropTarget->OnPointerExit(*this, eventData);
        CurrentDropTarget = nullptr;
    }
    // DragPointer is already null when OnDrop runs, so an override cannot reach the handle there.
    DestroyHandle();
    OnDrop(eventData);
}

void DragDropItem::OnDrop(platform::PointerEventData& eventData) {
    if (IDropTarget* target = TargetUnder(eventData)) {
        target->OnDropped(*this, eventData);
    }
    DragStartPosition.reset();
}

void DragDropItem::DestroyHandle() {
    if (DragPointer != nullptr) {
        _autoDrop.Dispose();
        Owner().Graph().Destroy(DragPointer->Owner());
        DragPointer = nullptr;
    }
}

void DragDropItem::OnDisable() {
    DestroyHandle();
}

platform::RectTransform* CategoryToggle::RectTransform() const {
    return Owner().GetComponent<platform::RectTransform>();
}

} // namespace corvane::core::ui
