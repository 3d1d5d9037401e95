/*
 * Carries a drag from the first cursor placement to the drop, keeping its shared record in the
 * manager's DragDropState. The manager forwards pointer events to OnDrag and OnEndDrag, while
 * presses and cells come in through SetDown and SetCurrentCell. Ending goes through StopInputMode
 * and the manager's CancelInput, which retires the mode but keeps the object alive so that its
 * running methods can finish. The pin mode adds its own press handling, and the product mode ends
 * the drag over the park and selects the dragged card.
 */
#include "input/dragdrop/DragDropInputModes.h"

#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragDropMessage.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "kernel/services/IMessageBus.h"
#include "platform/input/Input.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransformUtility.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntityComponent.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IParkInstanceView.h"

namespace mirelon::input {

namespace {

constexpr const char* StartSound = "button_tap_2_appsgamesui";
constexpr const char* EndSound = "button_tap_appsuimenu";

} // namespace

// --- DragDropInputMode ---

DragDropInputMode::DragDropInputMode(DragDropControl& control) : Control(control) {}

// Returns a reference, so the case without state needs an object that outlives the call. The state
// belongs to the manager, so an ended mode reports the object of whichever drag came last.
const std::any& DragDropInputMode::DraggedObject() const {
    static const std::any none;
    return _state != nullptr ? _state->draggedObject : none;
}

bool DragDropInputMode::Running() const {
    return _state != nullptr && _state->running;
}

bool DragDropInputMode::ShouldScrollAtBorder() const {
    return Control.ShouldScrollAtBorder();
}

// The control gets a null entity manager when there is no manager or park view, so overrides of
// HighlightObjects must accept null.
void DragDropInputMode::HighlightObjects() {
    world::IParkInstanceView* instances = _manager != nullptr ? _manager->Services().Instances : nullptr;
    Control.HighlightObjects(instances != nullptr ? instances->CurrentEntityManager() : nullptr);
}

void DragDropInputMode::ClearArrows() {
    if (_state != nullptr && _state->messageBus != nullptr) {
        _state->messageBus->Publish(
            world::ShowEntityHighlightArrowsMessage(_sender, {}, std::nullopt, {}, {}, false));
    }
}

// --- DragDropDragMode ---

DragDropDragMode::DragDropDragMode(DragDropControl& control, DragDropManager& manager,
                                   kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                   platform::Image& cursor)
    : DragDropInputMode(control), _cursor(platform::RefTo(cursor)),
      _canvas(platform::Canvas::NearestCanvas(cursor.Owner())) {
    // The state is the manager's and outlives this mode; these lines replace what the previous
    // drag left in it. The running flag is not touched until Start.
    _manager = &manager;
    _state = &manager.State();
    _state->draggedObject = draggedObject;
    _state->messageBus = messageBus;
}

void DragDropDragMode::PlaySound(const char* name) const {
    if (server::ISoundManager* sound = _manager->Services().Sound) {
        sound->PlaySound(name, server::SoundType::SFX);
    }
}

platform::Vector2 DragDropDragMode::PointerPosition() const {
    const auto& input = _manager->Owner().Graph().Extension<platform::Input>();
    if (input.TouchCount() > 0) {
        return input.GetTouch(0)->position;
    }
    return input.MousePosition();
}

void DragDropDragMode::MoveCursor(platform::Vector2 screen) {
    platform::Image* cursor = Cursor();
    const auto* canvasRect =
        _canvas != nullptr ? _canvas->Owner().GetComponent<platform::RectTransform>() : nullptr;
    if (cursor == nullptr || canvasRect == nullptr) {
        return;
    }
    // Screen point to canvas-local point to world position: a local result of (120, -40) places
    // the cursor at the canvas's transform of (120, -40, 0), on the canvas plane. Without a result
    // the cursor stays where it was.
    const auto local = platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *canvasRect, screen, _canvas->ViewCamera());
    if (local.has_value()) {
        cursor->Owner().SetPosition(_canvas->Owner().TransformPoint({local->x, local->y, 0.0f}));
    }
}

void DragDropDragMode::SetCursorRaycastTarget(bool target) {
    if (platform::Image* cursor = Cursor()) {
        cursor->SetRaycastTarget(target);
    }
}

void DragDropDragMode::Start() {
    _state->running = true;
    if (platform::Image* cursor = Cursor()) {
        cursor->Owner().SetActive(true);
    }
    // Start receives no event, so the position is read from the input directly; otherwise the
    // cursor would sit at its template position until the first OnDrag.
    MoveCursor(PointerPosition());
    HighlightObjects();
    PlaySound(StartSound);
}

void DragDropDragMode::OnDrag(platform::PointerEventData& eventData) {
    MoveCursor(eventData.position);
    platform::SceneGraph& graph = _manager->Owner().Graph();
    const platform::Camera* camera = platform::Camera::Main(graph);
    if (camera == nullptr) {
        return;
    }
    const auto hit = platform::Raycast(graph, camera->ScreenPointToRay(eventData.position), LayerMask);
    if (!hit.has_value() || hit->object == nullptr) {
        return;
    }
    // A drop handler found on the hit object or its parents takes precedence, and the entity view
    // is then not told.
    if (auto* handler = hit->object->GetComponentInParent<IWorldObjectDropHandler>()) {
        handler->OnDragOver(eventData);
    } else if (auto* view = hit->object->GetComponentInParent<world::GameEntityComponent>()) {
        // An entity's view is its drop target: its drag-over modules get the item being dragged.
        view->OnDragOver(static_cast<const void*>(_manager->ItemBeingDragged()));
    }
}

void DragDropDragMode::OnEndDrag(platform::PointerEventData&) {
    if (InputManager* input = _manager->GetInputManager()) {
        input->StopInputMode(InputModeStop::Commit);
    }
    _state->running = false;
    PlaySound(EndSound);
}

// Acts on release only. The drop message goes out first, while the drag is still in place, and
// carries an empty cell if none was set. CancelInput is called even after StopInputMode, so the
// drag also ends when there is no input manager; a repeated call does no harm.
void DragDropDragMode::SetDown(bool down, Cell, bool, bool) {
    if (down) {
        return;
    }
    if (_state->messageBus != nullptr) {
        _state->messageBus->Publish(DragDropMessage(_sender, _state->draggedObject, CurrentCell));
    }
    if (InputManager* input = _manager->GetInputManager()) {
        input->StopInputMode(InputModeStop::Commit);
    }
    _manager->CancelInput();
    _state->running = false;
    ClearArrows();
}

void DragDropDragMode::CommitInternal() {
    _state->running = false;
    _manager->ResetCursor();
    ClearArrows();
    // CancelInput moves this mode into the manager's _endedInputMode rather than deleting it,
    // which is what allows the member access below.
    _manager->CancelInput();
    if (ParkInputComponent* park = _manager->ParkPointer()) {
        park->ForceEndDrag();
    }
}

void DragDropDragMode::CancelInternal() {
    // The qualified name bypasses virtual dispatch: a derived CommitInternal does not run on
    // cancel, so derived modes repeat their own clean-up in CancelInternal.
    DragDropDragMode::CommitInternal();
    PlaySound(EndSound);
}

// ResetDrag is empty in this class, so the delay has an effect only in a mode that overrides it.
void DragDropDragMode::CheckDragDelayed(float delay) {
    _dragCheckerCoroutine = _manager->StartRoutine(DelayedCheck(delay));
}

platform::Routine DragDropDragMode::DelayedCheck(float delay) {
    co_await platform::WaitSeconds(delay);
    ResetDrag();
}

// --- PinDragInputMode ---

void PinDragInputMode::Start() {
    DragDropDragMode::Start();
    PlaySound(StartSound);
    // Pointer events pass through the cursor to what lies below.
    SetCursorRaycastTarget(false);
}

void PinDragInputMode::OnEndDrag(platform::PointerEventData& eventData) {
    // Only once the cursor has taken the drag over; a feature's commit or cancel ends it otherwise.
    const platform::Image* cursor = Cursor();
    if (cursor != nullptr && eventData.pointerDrag.Get() == &cursor->Owner()) {
        DragDropDragMode::OnEndDrag(eventData);
    }
}

void PinDragInputMode::SetDown(bool down, Cell cell, bool, bool) {
    // The base handles the release completely; what follows applies to a press, which brings the
    // cursor to the finger, keeping its z, and makes it the event system's selected object.
    DragDropDragMode::SetDown(down, cell, false, false);
    if (!down) {
        return;
    }
    if (platform::Image* cursor = Cursor()) {
        cursor->Owner().SetPosition({PointerPosition().x, PointerPosition().y, cursor->Owner().Position().z});
        if (auto* system = platform::EventSystem::Current(cursor->Owner())) {
            system->SetSelectedGameObject(&cursor->Owner());
        }
    }
}

void PinDragInputMode::CommitInternal() {
    DragDropDragMode::CommitInternal();
    SetCursorRaycastTarget(true);
    if (_state->messageBus != nullptr) {
        _state->messageBus->Publish(HideAdvisorHintMessage(_sender, std::nullopt, false));
    }
    if (ParkInputComponent* park = _manager->ParkPointer()) {
        park->ForceEndDrag();
    }
    PlaySound(EndSound);
}

void PinDragInputMode::CancelInternal() {
    DragDropDragMode::CancelInternal();
    SetCursorRaycastTarget(true);
    if (_state->messageBus != nullptr) {
        _state->messageBus->Publish(HideAdvisorHintMessage(_sender, std::nullopt, false));
    }
}

// --- DragProductInputMode ---

void DragProductInputMode::Start() {
    DragDropDragMode::Start();
    // OnDrag asks whether the pointer is over UI, and an icon that catches raycasts under the
    // finger could itself give that answer.
    SetCursorRaycastTarget(false);
}

void DragProductInputMode::CommitInternal() {
    DragDropDragMode::CommitInternal();
    SetCursorRaycastTarget(true);
}

void DragProductInputMode::CancelInternal() {
    DragDropDragMode::CancelInternal();
    SetCursorRaycastTarget(true);
    PlaySound(EndSound);
}

void DragProductInputMode::OnDrag(platform::PointerEventData& eventData) {
    DragDropDragMode::OnDrag(eventData);
    // Over the park with a known cell the drag turns into the product's placement; over UI it goes on.
    const auto* system = Cursor() != nullptr ? platform::EventSystem::Current(Cursor()->Owner()) : nullptr;
    const bool overUi = system != nullptr && system->IsPointerOverGameObject(eventData.pointerId);
    // The drag goes on while any one condition fails: the pointer must be off the UI, must have
    // hit some object, and a cell must have been set.
    if (overUi || eventData.pointerCurrentRaycast.gameObject.Get() == nullptr || !CurrentCell.has_value()) {
        return;
    }
    // Local copies, because SelectProduct may lead to another DoDragDrop, which overwrites the
    // shared draggedObject and destroys the ended mode. No member is used after that call for the
    // same reason.
    const std::any dragged = _state->draggedObject;
    DragDropManager& manager = *_manager;
    manager.ResetCursor();
    manager.CancelInput();
    if (InputManager* input = manager.GetInputManager()) {
        input->StopInputMode(InputModeStop::Commit);
    }
    // any_cast matches the exact type, so the any must hold an IProductBarCard* and not a pointer
    // to a derived class. With anything else the drag has ended and nothing is selected.
    if (auto* const* card = std::any_cast<IProductBarCard*>(&dragged); card != nullptr && *card != nullptr) {
        (*card)->SelectProduct();
    }
}

} // namespace mirelon::input
