#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectables.h"

#include <optional>
#include <string>

namespace mirelon::platform {
class RectTransform;
class SceneObject;
} // namespace mirelon::platform

namespace corvane::core::ui {

class DragDropItem;

// Something a dragged item can be dropped on.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual void OnDropped(DragDropItem& droppedItem, mirelon::platform::PointerEventData& eventData) = 0;
    virtual void OnPointerEnter(DragDropItem& droppedItem,
                                mirelon::platform::PointerEventData& eventData) = 0;
    virtual void OnPointerExit(DragDropItem& droppedItem, mirelon::platform::PointerEventData& eventData) = 0;
};

using DropEvent = mirelon::platform::Event<DragDropItem&, mirelon::platform::PointerEventData&>;

// A drop target that announces what happens to it.
class IDropEventTarget : public IDropTarget {
public:
    virtual DropEvent& EventPointerEnter() = 0;
    virtual DropEvent& EventPointerExit() = 0;
    virtual DropEvent& EventDroppedItem() = 0;
};

// The floating copy of a dragged item: it follows the pointer and reports an automatic drop
// once each time the pointer has rested AutoDropThreshold seconds.
class DragDropHandle : public mirelon::platform::Component {
public:
    mirelon::platform::Event<mirelon::platform::Vector2> EventAutoDrop;
    float AutoDropThreshold = 0.25f;
    mirelon::platform::SceneRef<mirelon::platform::SceneObject> CanvasCamera;

    void OnDrag(const mirelon::platform::PointerEventData& eventData);

    // The pointer should find what lies under the handle, not the handle.
    void Awake() override;
    void OnLateUpdate(float dt) override;

private:
    double Now() const;

    double _lastTimeMoved = 0.0;
    std::optional<mirelon::platform::Vector3> _lastDragPosition;
};

// An item that, once dragged past a threshold, makes a floating copy of itself that follows the
// pointer, tells drop targets under the pointer about it, and is dropped on release.
class DragDropItem : public mirelon::platform::Component,
                     public mirelon::platform::IDragHandler,
                     public mirelon::platform::IBeginDragHandler,
                     public mirelon::platform::IEndDragHandler,
                     public mirelon::platform::IPointerDownHandler {
public:
    mirelon::platform::SceneObject* DragDropRoot = nullptr;
    float DragDropThreshold = 1.0f;
    float AutoDropThreshold = 0.25f;
    bool AllowHorizontalDrag = true;
    bool AllowVerticalDrag = true;
    std::optional<mirelon::platform::Vector2> DragStartPosition;
    DragDropHandle* DragPointer = nullptr;
    mirelon::platform::SceneRef<mirelon::platform::SceneObject> CanvasCamera;
    IDropTarget* CurrentDropTarget = nullptr;

    void OnDrag(mirelon::platform::PointerEventData& eventData) override;
    void OnBeginDrag(mirelon::platform::PointerEventData& eventData) override;
    void OnEndDrag(mirelon::platform::PointerEventData& eventData) override;
    void OnPointerDown(mirelon::platform::PointerEventData& eventData) override;
    virtual void OnDrop(mirelon::platform::PointerEventData& eventData);
    virtual void OnAutoDrop(mirelon::platform::Vector2) {}
    virtual DragDropHandle& InstantiateHandle(mirelon::platform::Vector2 position);
    void OnPointerDrag(mirelon::platform::PointerEventData& eventData);
    mirelon::platform::Vector2 GetPointerPosition(mirelon::platform::Vector2 screenPoint) const;

    void OnDisable() override;

    template <class V> void Visit(V& v) {
        v("DragDropRoot", DragDropRoot);
        v("DragDropThreshold", DragDropThreshold);
        v("AutoDropThreshold", AutoDropThreshold);
        v("AllowHorizontalDrag", AllowHorizontalDrag);
        v("AllowVerticalDrag", AllowVerticalDrag);
    }

protected:
    // Makes the handle from a copy of source: adds the handle, removes the copy's item, and
    // listens to its automatic drop once.
    DragDropHandle& MakeHandle(const mirelon::platform::SceneObject& source,
                               mirelon::platform::Vector3 worldPosition);
    void DestroyHandle();
    static IDropTarget* TargetUnder(const mirelon::platform::PointerEventData& eventData);

private:
    mirelon::platform::Subscription _autoDrop;
};

// A toggle that carries a category name.
class CategoryToggle : public mirelon::platform::Toggle {
public:
    std::string Category;
    mirelon::platform::RectTransform* RectTransform() const;

    template <class V> void Visit(V& v) {
        Toggle::Visit(v);
        v("Category", Category);
    }
};

} // namespace corvane::core::ui
