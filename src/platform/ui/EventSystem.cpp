/*
 * Turns each frame's touches, mouse and keys into calls on the UI handler interfaces. Enabled ray
 * casters register themselves in the scene's UiSystem, and the current EventSystem runs its first
 * enabled input module in the Input stage. That module moves each pointer, has the EventSystem
 * cast and sort the hits, and derives press, hover, drag, click and scroll events from the topmost
 * one. What must last between frames is kept in the PointerEventData of each pointer, so the steps
 * depend on their order: position and ray cast first, then press, hover and drag. Keys go to the
 * selected object last.
 */
#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirelon::platform {

namespace {

// Pointer data holds the camera's object rather than the Camera, so a camera destroyed between
// press and release reads as none. No module, or one without a camera such as a screen overlay,
// gives an empty reference.
SceneRef<SceneObject> CameraObject(const BaseRaycaster* module) {
    Camera* camera = module ? module->EventCamera() : nullptr;
    return camera ? camera->Owner().Ref() : SceneRef<SceneObject>{};
}

} // namespace

// Registration order matters: RaycastAll sorts stably, so hits that tie on every key keep the
// order in which their ray casters were enabled. The search keeps a ray caster from being listed
// twice, which would report its hits twice.
void BaseRaycaster::OnEnable() {
    auto& raycasters = Owner().Graph().Extension<UiSystem>()._raycasters;
    if (std::find(raycasters.begin(), raycasters.end(), this) == raycasters.end()) {
        raycasters.push_back(this);
    }
}

void BaseRaycaster::OnDisable() {
    std::erase(Owner().Graph().Extension<UiSystem>()._raycasters, this);
}

// Appends to results without clearing or sorting them; RaycastAll does both.
void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const UiSystem& ui = Owner().Graph().Extension<UiSystem>();
    // The rectangle first: it turns away nearly every graphic, and costs no walk up the tree.
    const std::vector<std::uint32_t>& under = ui.DrawnAt(eventData.position);
    const std::vector<DrawnGraphic>& order = ui.DrawOrder();
    // The entries of under are indices into the draw order, not graphics.
    for (const std::uint32_t at : under) {
        const DrawnGraphic& entry = order[at];
        Graphic& graphic = *entry.graphic;
        SceneObject& object = graphic.Owner();
        // Only the nearest ray caster above a graphic reports it, so a nested canvas with its own
        // ray caster is left to that one and no graphic is hit twice.
        if (!graphic.RaycastTarget() || object.GetComponentInParent<GraphicRaycaster>(true) != this ||
            !CanvasGroup::BlocksRaycastsAt(object)) {
            continue;
        }
        // On a world-space canvas the screen rectangle only bounds the graphic: the exact test is
        // where the pointer's ray meets the graphic's plane.
        Vector3 world{eventData.position.x, eventData.position.y, 0.0f};
        // Without a view camera the world position stays the screen point itself with z = 0, as
        // overlay points are pixels.
        if (const Camera* camera = entry.canvas->ViewCamera()) {
            const auto* rect = object.GetComponent<RectTransform>();
            const auto point =
                RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, eventData.position, camera);
            if (!point ||
                !RectTransformUtility::RectangleContainsScreenPoint(*rect, eventData.position, camera)) {
                continue;
            }
            world = *point;
        }
        // The distance stays 0 for graphics; among themselves they are ranked by sorting layer,
        // sorting order and depth.
        RaycastResult hit;
        hit.gameObject = object.Ref();
        hit.module = this;
        hit.graphic = &graphic;
        hit.sortingLayer = entry.sortingLayer;
        hit.sortingOrder = entry.sortingOrder;
        hit.depth = entry.depth;
        hit.screenPosition = eventData.position;
        hit.worldPosition = world;
        results.push_back(hit);
    }
}

// Looks for the Canvas on the ray caster's own object only, not on its ancestors.
Camera* GraphicRaycaster::EventCamera() const {
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    return canvas ? canvas->ViewCamera() : nullptr;
}

Camera* PhysicsRaycaster::EventCamera() const {
    return Owner().GetComponent<Camera>();
}

// With neither a projection nor a camera, the screen point (100, 50) gives a ray from (100, 50,
// -1000) along +z, so world x and y are then read as pixels.
Ray PhysicsRaycaster::ScreenPointToRay(Vector2 screen) const {
    if (_project) {
        return _project(screen);
    }
    if (const Camera* camera = EventCamera()) {
        return camera->ScreenPointToRay(screen);
    }
    return {{screen.x, screen.y, -1000.0f}, {0.0f, 0.0f, 1.0f}};
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Ray ray = ScreenPointToRay(eventData.position);
    // The platform:: qualifier is needed, as the member Raycast hides the free function of that
    // name. At most one hit is added per call, with its sorting fields left at 0, so two physics
    // ray casters are ranked against each other by distance.
    if (const auto hit = platform::Raycast(Owner().Graph(), ray, _eventMask)) {
        RaycastResult result;
        result.gameObject = hit->object->Ref();
        result.module = this;
        result.distance = hit->distance;
        result.worldPosition = hit->point;
        result.screenPosition = eventData.position;
        results.push_back(result);
    }
}

EventSystem* EventSystem::Current(const SceneObject& anyObject) {
    return anyObject.Graph().Extension<UiSystem>().CurrentEventSystem();
}

// Every enabled event system subscribes to the Input stage, but only the first takes the current
// slot. Being current is therefore checked in the callback each frame and not here, so a system
// that becomes current later needs no new subscription.
void EventSystem::OnEnable() {
    UiSystem& ui = Owner().Graph().Extension<UiSystem>();
    if (!ui._eventSystem) {
        ui._eventSystem = this;
    }
    _input = Owner().Graph().Loop().OnStage(FrameStage::Input, [this] {
        if (Owner().Graph().Extension<UiSystem>().CurrentEventSystem() != this) {
            return;
        }
        // Only the first enabled module runs; a second one would deliver the same input twice.
        for (StandaloneInputModule* module : Owner().GetComponents<StandaloneInputModule>()) {
            if (module->Enabled()) {
                module->Process();
                break;
            }
        }
    });
}

// The subscription's callback captures this, so it must not outlive the enabled state. The slot is
// emptied only by its holder: disabling a system that is not current leaves the current one in
// place.
void EventSystem::OnDisable() {
    _input.Dispose();
    UiSystem& ui = Owner().Graph().Extension<UiSystem>();
    if (ui._eventSystem == this) {
        ui._eventSystem = nullptr;
    }
}

// The new selection is stored before any handler runs, so OnDeselect already reads the new object
// as selected. Selecting the same object again calls no handlers.
void EventSystem::SetSelectedGameObject(SceneObject* object) {
    SceneObject* old = _selected.Get();
    if (old == object) {
        return;
    }
    PointerEventData none;
    _selected = object ? object->Ref() : SceneRef<SceneObject>{};
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(none); });
    ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(none); });
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // A copy: a ray caster may enable or disable others.
    for (BaseRaycaster* raycaster :
         std::vector<BaseRaycaster*>(Owner().Graph().Extension<UiSystem>().Raycasters())) {
        // Checked at its turn, since an earlier ray caster in the copy may have disabled this one.
        if (raycaster->IsActiveAndEnabled()) {
            raycaster->Raycast(eventData, results);
        }
    }
    // Priority decides first, so any UI hit (1) comes before any collider hit (0), however near
    // the collider is. After that higher layer, order and depth win, and last the smaller
    // distance.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.module != b.module && a.module->SortOrderPriority() != b.module->SortOrderPriority()) {
            return a.module->SortOrderPriority() > b.module->SortOrderPriority();
        }
        if (a.sortingLayer != b.sortingLayer) {
            return a.sortingLayer > b.sortingLayer;
        }
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        return a.distance < b.distance;
    });
}

// Reads the hits stored by the last UpdatePointer and casts nothing. The cast to GraphicRaycaster
// leaves out collider hits, and also an empty result, whose module is null. With -1 any pointer
// counts, touches included.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const StandaloneInputModule* module : Owner().GetComponents<StandaloneInputModule>()) {
        for (const auto& [id, data] : module->Pointers()) {
            if ((pointerId == -1 || id == pointerId) && data.pointerCurrentRaycast.IsValid() &&
                dynamic_cast<GraphicRaycaster*>(data.pointerCurrentRaycast.module)) {
                return true;
            }
        }
    }
    return false;
}

EventSystem* StandaloneInputModule::System() const {
    return Owner().GetComponent<EventSystem>();
}

Input& StandaloneInputModule::InputState() const {
    return Owner().Graph().Extension<Input>();
}

// References to map entries stay valid while others are added, so Process may hold one across
// handler calls. Only erasing that same id ends it.
PointerEventData& StandaloneInputModule::GetPointerData(int pointerId) {
    auto [it, made] = _pointers.try_emplace(pointerId);
    if (made) {
        it->second.pointerId = pointerId;
    }
    return it->second;
}

// The delta is taken before the position is overwritten, and the ray cast comes after, as it reads
// the new position. Without an event system on the object the pointer hits nothing.
void StandaloneInputModule::UpdatePointer(PointerEventData& data, Vector2 position) {
    data.delta = position - data.position;
    data.position = position;
    std::vector<RaycastResult> hits;
    if (EventSystem* system = System()) {
        system->RaycastAll(data, hits);
    }
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void StandaloneInputModule::Process() {
    Input& input = InputState();
    EventSystem* system = System();
    // While there is a touch, the mouse is not processed at all, so one gesture does not arrive as
    // two pointers.
    if (input.TouchCount() > 0) {
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Touch touch = *input.GetTouch(i);
            PointerEventData& data = GetPointerData(touch.fingerId);
            const bool pressed = touch.phase == TouchPhase::Began;
            const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
            if (pressed) {
                data.position = touch.position; // no delta from an earlier touch
            }
            UpdatePointer(data, touch.position);
            ProcessPress(data, pressed, released);
            if (!released) {
                ProcessMove(data);
                ProcessDrag(data);
            } else {
                // Runs after ProcessPress, so the up, click and drop handlers still see the
                // finger's hover state. The erase has to come last, because data refers to the
                // erased entry.
                HandleEnterExit(data, nullptr); // a lifted finger hovers nothing
                _pointers.erase(touch.fingerId);
            }
        }
    } else if (input.MousePresent()) {
        PointerEventData& data = GetPointerData(-1);
        UpdatePointer(data, input.MousePosition());
        // Down and up within one frame are both handled in this call, press first, so a very quick
        // click is not lost.
        ProcessPress(data, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0));
        ProcessMove(data);
        if (input.GetMouseButton(0)) {
            ProcessDrag(data);
        }
        const float scroll = input.GetAxis("Mouse ScrollWheel");
        if (scroll != 0.0f) {
            ProcessScroll(data, {0.0f, scroll});
        }
    }
    // Keys come after the pointers, so an object selected by a press in this frame already gets
    // them. One key is delivered per frame: Return before Escape, then the arrows in the order
    // left, right, up, down.
    if (system && system->CurrentSelectedGameObject()) {
        PointerEventData none;
        if (input.GetKeyDown(KeyCode::Return)) {
            ExecuteEvents::Execute<ISubmitHandler>(system->CurrentSelectedGameObject(),
                                                   [&](ISubmitHandler& h) { h.OnSubmit(none); });
        } else if (input.GetKeyDown(KeyCode::Escape)) {
            ExecuteEvents::Execute<ICancelHandler>(system->CurrentSelectedGameObject(),
                                                   [&](ICancelHandler& h) { h.OnCancel(none); });
        } else {
            AxisEventData move;
            move.moveDir = input.GetKeyDown(KeyCode::LeftArrow)    ? MoveDirection::Left
                           : input.GetKeyDown(KeyCode::RightArrow) ? MoveDirection::Right
                           : input.GetKeyDown(KeyCode::UpArrow)    ? MoveDirection::Up
                           : input.GetKeyDown(KeyCode::DownArrow)  ? MoveDirection::Down
                                                                   : MoveDirection::None;
            if (move.moveDir != MoveDirection::None) {
                ExecuteEvents::Execute<IMoveHandler>(system->CurrentSelectedGameObject(),
                                                     [&](IMoveHandler& h) { h.OnMove(move); });
            }
        }
    }
}

// For example, moving from C in A/B/C to D in A/D finds A as the common ancestor: C and B are
// exited, D is entered, and A hears nothing. A null newEnter has no common ancestor, so everything
// up to the root is exited.
void StandaloneInputModule::HandleEnterExit(PointerEventData& data, SceneObject* newEnter) {
    SceneObject* old = data.pointerEnter.Get();
    if (old == newEnter) {
        return;
    }
    // Exit up to (not including) the common ancestor, enter from the new object up to it.
    SceneObject* common = nullptr;
    for (SceneObject* o = newEnter; o && !common; o = o->Parent()) {
        if (old && old->IsChildOf(*o)) {
            common = o;
        }
    }
    for (SceneObject* o = old; o && o != common; o = o->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(o,
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        std::erase_if(data.hovered,
                      [&](const SceneRef<SceneObject>& h) { return h.Get() == o || h.Destroyed(); });
    }
    // Changed between the two loops: exit handlers still read the old entered object and camera,
    // enter handlers the new ones.
    data.pointerEnter = newEnter ? newEnter->Ref() : SceneRef<SceneObject>{};
    data.enterEventCamera = CameraObject(newEnter ? data.pointerCurrentRaycast.module : nullptr);
    for (SceneObject* o = newEnter; o && o != common; o = o->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.push_back(o->Ref());
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
}

void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
    EventSystem* system = System();
    if (pressed) {
        data.eligibleForClick = true;
        // With no delta and no drag under way, ProcessDrag does nothing in the frame of the press.
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.pressEventCamera = CameraObject(data.pointerCurrentRaycast.module);
        HandleEnterExit(data, current); // what is pressed has been entered first
        // A press elsewhere than on the selected object's handler clears the selection.
        if (system &&
            ExecuteEvents::GetEventHandler<ISelectHandler>(current) != system->CurrentSelectedGameObject()) {
            system->SetSelectedGameObject(nullptr);
        }
        // The press is recorded before the down handlers run, so that one may clear it (a release
        // after that is no click).
        SceneObject* press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(current);
        // An object that handles only clicks is recorded as pressed too; without this its release
        // would find no press and give no click.
        if (!press) {
            press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        }
        data.pointerPress = press ? press->Ref() : SceneRef<SceneObject>{};
        data.rawPointerPress = current ? current->Ref() : SceneRef<SceneObject>{};
        ExecuteEvents::Execute<IPointerDownHandler>(
            ExecuteEvents::GetEventHandler<IPointerDownHandler>(current),
            [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // Counts presses in a row on the same object: A, A, B gives 1, 2, 1. Time plays no part,
        // and a press on nothing counts as 1. The down handlers have run by now and saw the
        // previous count.
        data.clickCount = press && press == data.lastPress.Get() ? data.clickCount + 1 : 1;
        // Found separately from the press: pressing a Dropdown inside a ScrollRect records the
        // dropdown as pressed and the scroll rect as the object to drag.
        SceneObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        data.pointerDrag = drag ? drag->Ref() : SceneRef<SceneObject>{};
        // Called on the press itself, before any movement, so a handler can still clear
        // useDragThreshold for this press; the next press sets it again.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (released) {
        Release(data);
    }
}

// The order is up, then click or drop, then end of drag. A click needs the object under the
// pointer now to lead to the same handler that was pressed, so sliding off a button before letting
// go gives none.
void StandaloneInputModule::Release(PointerEventData& data) {
    SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
    SceneObject* press = data.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (press && press == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag.Get() && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.lastPress = data.pointerPress;
    data.pointerPress = {};
    data.rawPointerPress = {};
    // Read again, since a drop handler may have destroyed or replaced the dragged object. The drag
    // fields are cleared only afterwards, so OnEndDrag still sees dragging as true, while the
    // press is already gone.
    if (SceneObject* drag = data.pointerDrag.Get(); drag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerDrag = {};
}

// With the default threshold of 10 pixels, a move of (6, 8) from the press position has length 10
// and starts the drag; (6, 7), about 9.2, does not. The distance is measured from the press and
// not from the last frame, so slow movement adds up.
void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.Get();
    if (!drag || (!data.IsPointerMoving() && !data.dragging)) {
        return;
    }
    if (!data.dragging) {
        const EventSystem* system = System();
        const float threshold = system ? static_cast<float>(system->PixelDragThreshold()) : 10.0f;
        const Vector2 moved = data.position - data.pressPosition;
        const bool beyond = std::sqrt(moved.x * moved.x + moved.y * moved.y) >= threshold;
        if (!beyond && data.useDragThreshold) {
            return;
        }
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Set after OnBeginDrag, which therefore still reads dragging as false. The first OnDrag
        // follows in the same frame, and later ones only in frames in which the pointer moves.
        data.dragging = true;
        drag = data.pointerDrag.Get(); // a begin-drag handler may hand the drag to another object
    }
    if (data.dragging && data.IsPointerMoving() && drag) {
        // A drag is no click: the press is let go.
        if (SceneObject* press = data.pointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress = {};
            data.rawPointerPress = {};
        }
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

// The delta is set only for the delivery, so other handlers do not read an old scroll. The nearest
// scroll handler above the hit gets it, so the wheel over a Dropdown inside a ScrollRect moves the
// scroll rect.
void StandaloneInputModule::ProcessScroll(PointerEventData& data, Vector2 scroll) {
    data.scrollDelta = scroll;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
    data.scrollDelta = {};
}

} // namespace mirelon::platform
