#pragma once

#include "platform/core/Subscription.h"
#include "platform/loop/GuardedCall.h"
#include "platform/scene/Component.h"
#include "platform/scene/Physics.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/UiTypes.h"

#include <functional>
#include <map>
#include <vector>

namespace mirelon::platform {

class BaseRaycaster;
class Camera;
class EventSystem;
class Graphic;
class Input;
class SceneObject;

// One hit of a ray cast at a pointer position.
struct RaycastResult {
    SceneRef<SceneObject> gameObject;
    BaseRaycaster* module = nullptr;
    Graphic* graphic = nullptr; // for UI hits
    float distance = 0.0f;      // for 3D hits
    Vector3 worldPosition;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;
    Vector2 screenPosition;

    bool IsValid() const { return !gameObject.Destroyed(); }
};

enum class InputButton { Left, Right, Middle };

// What the event system knows about one pointer (a finger or a mouse button); handlers read it
// and may change it (clear the pressed object so that a release is no click, hand the drag to
// another object). Objects are held as SceneRefs, so a destroyed one reads as none.
class PointerEventData {
public:
    int pointerId = -1; // the finger id, or -1, -2, -3 for the left, right and middle mouse buttons
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    SceneRef<SceneObject> pointerEnter;
    SceneRef<SceneObject> pointerPress; // the handler of the press
    SceneRef<SceneObject> rawPointerPress;
    SceneRef<SceneObject> lastPress;
    SceneRef<SceneObject> pointerDrag;
    SceneRef<SceneObject> pressEventCamera;
    SceneRef<SceneObject> enterEventCamera;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<SceneRef<SceneObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool used = false;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

// The handler interfaces: a component implementing one receives that event.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Submit, cancel, select and deselect carry no pointer; they get the pointer data of no pointer.
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(PointerEventData& eventData) = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(PointerEventData& eventData) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(PointerEventData& eventData) = 0;
};

enum class MoveDirection { Left, Up, Right, Down, None };
// A move of the selection (the arrow keys), delivered to the selected object.
struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
};
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};

// Delivery of an event to the components of an object that handle it.
namespace ExecuteEvents {

// Calls fn on every enabled handler of the object; false when there is none.
template <class Handler, class F> bool Execute(SceneObject* target, F&& fn);
// The object itself or the nearest ancestor with an enabled handler; null when none has one.
template <class Handler> SceneObject* GetEventHandler(SceneObject* object);
// Execute on GetEventHandler(object); the object that handled it, or null.
template <class Handler, class F> SceneObject* ExecuteHierarchy(SceneObject* object, F&& fn) {
    SceneObject* handler = GetEventHandler<Handler>(object);
    if (handler) {
        Execute<Handler>(handler, fn);
    }
    return handler;
}

} // namespace ExecuteEvents

// Something that finds what a pointer position hits: UI graphics of a canvas, or colliders.
class BaseRaycaster : public Component {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // Results of modules of a higher priority come first (UI overlays before the 3D world).
    virtual int SortOrderPriority() const = 0;
    // The camera its hits are seen through (the press and enter cameras of pointer data); null
    // for screen overlays, whose points are screen pixels.
    virtual Camera* EventCamera() const { return nullptr; }

    void OnEnable() override;
    void OnDisable() override;
};

// Hits the graphics under its canvas (nested canvases without their own ray caster included):
// active and enabled, ray-cast targets, not under a canvas group that blocks ray casts, inside
// every mask above them; in sorting layer, then sort order, then drawing order, topmost first.
class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    int SortOrderPriority() const override { return 1; }
    // The view camera of its canvas (world-space canvases only).
    Camera* EventCamera() const override;
};

// Hits colliders in the layers of its event mask along the ray the screen point gives: a set
// projection, else that of a Camera on its own object, else a ray into the screen (+z) from
// z = -1000 through the screen point.
class PhysicsRaycaster : public BaseRaycaster {
public:
    void SetEventMask(int mask) { _eventMask = mask; }
    Ray ScreenPointToRay(Vector2 screen) const;
    Camera* EventCamera() const override;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    int SortOrderPriority() const override { return 0; }

    template <class V> void Visit(V& v) { v("eventMask", _eventMask); }

private:
    int _eventMask = -1;
    std::function<Ray(Vector2)> _project;
};

// Turns input into pointer events. Process runs once a frame in the Input stage (before every
// update): touches when there are any, else the left mouse button and the scroll wheel once a
// mouse is present. Only then does it ray-cast: with no pointer a frame costs no ray cast. Derive to
// change a step: ProcessDrag is virtual, as is Process.
class StandaloneInputModule : public Component {
public:
    virtual void Process();

    // The pointer data of an id, made on first use.
    PointerEventData& GetPointerData(int pointerId);
    const std::map<int, PointerEventData>& Pointers() const { return _pointers; }

protected:
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMove(PointerEventData& data);
    virtual void ProcessDrag(PointerEventData& data);
    void ProcessScroll(PointerEventData& data, Vector2 scroll);
    // Moves a pointer to a position and ray-casts there.
    void UpdatePointer(PointerEventData& data, Vector2 position);
    EventSystem* System() const;
    Input& InputState() const;

private:
    void HandleEnterExit(PointerEventData& data, SceneObject* newEnter);
    void Release(PointerEventData& data);

    std::map<int, PointerEventData> _pointers;
    Vector2 _lastMousePosition;
};

// The current event system: the selected object, ray casts over every ray caster, and the input
// module it drives in the Input stage. The first one enabled becomes current.
class EventSystem : public Component {
public:
    SceneObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the old object and selects the new one (their select handlers run); null clears.
    void SetSelectedGameObject(SceneObject* object);
    int PixelDragThreshold() const { return _pixelDragThreshold; }

    // Every hit at the pointer's position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // The last ray cast of the pointer hit a UI graphic (-1: the mouse, or any pointer).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // The current one of the graph, or null.
    static EventSystem* Current(const SceneObject& anyObject);

    template <class V> void Visit(V& v) { v("pixelDragThreshold", _pixelDragThreshold); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BaseRaycaster;
    friend class StandaloneInputModule;

    SceneRef<SceneObject> _selected;
    int _pixelDragThreshold = 10;
    Subscription _input;
};

} // namespace mirelon::platform

namespace mirelon::platform::ExecuteEvents {

template <class Handler, class F> bool Execute(SceneObject* target, F&& fn) {
    if (!target) {
        return false;
    }
    bool handled = false;
    for (Handler* handler : target->GetComponents<Handler>()) {
        auto* component = dynamic_cast<Component*>(handler);
        if (component && !component->IsActiveAndEnabled()) {
            continue;
        }
        handled = true;
        GuardedAction("UI event handler", [&] { fn(*handler); });
    }
    return handled;
}

template <class Handler> SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent()) {
        for (Handler* handler : o->GetComponents<Handler>()) {
            auto* component = dynamic_cast<Component*>(handler);
            if (!component || component->IsActiveAndEnabled()) {
                return o;
            }
        }
    }
    return nullptr;
}

} // namespace mirelon::platform::ExecuteEvents
