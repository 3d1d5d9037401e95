/*
 * Turns pointer events, bus messages and frame steps into camera moves and entity selections. The
 * pointer handlers store the last screen position, view ray and ground point and set flags such as
 * _scrolling, _rotating and _dragging; OnUpdate reads these to pan, to time a long press and to
 * scroll at the screen edge. Taps go out through the input manager, and OnEntitySelected answers
 * them while this component is the running mode. OnStart has to register it as the default mode
 * first.
 */
#include "input/modes/ParkInputComponent.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkCameraAdapters.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/ServiceLocator.h"
#include "park/land/IExtensionManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Camera.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/tween/TweenManager.h"
#include "presentation/camera/CameraComponent.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IParkInstanceView.h"

#include <cmath>
#include <limits>

namespace mirelon::input {

namespace {

constexpr int ForeignTappableMask = 1 << ParkInputComponent::ForeignTappableLayer;

float SqrLength(platform::Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

world::GameEntity* EntityInParents(platform::SceneObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    auto* view = object->GetComponentInParent<world::GameEntityComponent>();
    return view != nullptr ? view->GetGameEntity() : nullptr;
}

platform::SceneObject* PressedObject(const platform::PointerEventData& eventData) {
    if (!eventData.pointerPressRaycast.gameObject.Destroyed()) {
        return eventData.pointerPressRaycast.gameObject.Get();
    }
    return eventData.rawPointerPress.Get();
}

platform::SceneObject* ObjectUnderPointer(const platform::PointerEventData& eventData) {
    return eventData.pointerCurrentRaycast.gameObject.Get();
}

} // namespace

ParkInputComponent* ParkInputComponent::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<ParkInputComponent>(graph);
}

void ParkInputComponent::OnStart() {
    // A missing bus is taken to mean that Connect was not called, and the locator's services then
    // replace those already set. The camera is tested on its own, so services may be connected
    // without a rig.
    if (_services.Bus == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _services.Bus = locator->GetService<kernel::IMessageBus>();
            _services.Input = dynamic_cast<InputManager*>(locator->GetService<kernel::IInputManager>());
            _services.Instances = locator->GetService<world::IParkInstanceView>();
            _services.Popups = locator->GetService<kernel::IPopupManager>();
            _services.Sound = locator->GetService<server::ISoundManager>();
            if (auto* extensions = locator->GetService<park::IExtensionManager>()) {
                _services.ParkBounds = [extensions]() -> std::optional<world::Rectangle2D> {
                    return extensions->Bounds();
                };
            }
            _services.Tweens = locator->GetService<platform::TweenManager>();
        }
    }
    if (_services.Camera == nullptr) {
        ConnectSceneCamera();
    }
    if (_services.Input == nullptr) {
        platform::EngineLog::Error("ParkInputComponent: no input manager");
    } else {
        _services.Input->SetDefaultInputMode(*this);
        // The default must be set before this: stopping the present mode makes the manager start
        // the default, which calls Start here and turns _scrollingActive on.
        _services.Input->StopInputMode(InputModeStop::Cancel);
        _services.Input->PointerCell = [this]() -> std::optional<Cell> { return GetCurrentCell(); };
    }
    if (_services.Bus != nullptr) {
        _tokens.push_back(_services.Bus->Subscribe<world::FocusTransformMessage>(
            [this](const world::FocusTransformMessage& m) { OnFocus(m); }));
        _tokens.push_back(_services.Bus->Subscribe<UnfocusMessage>([this](const UnfocusMessage&) {
            _inputLocked = false;
            FocusedBounds.reset();
        }));
        _tokens.push_back(_services.Bus->Subscribe<ContextMenuClosedMessage>(
            [this](const ContextMenuClosedMessage&) { _contextMenuOpen = false; }));
        _tokens.push_back(_services.Bus->Subscribe<kernel::GamePausedMessage>(
            [this](const kernel::GamePausedMessage&) { ForceEndDrag(); }));
    }
    KeyScrollSpeed = 18;
    KeyRotateSpeed = 220.0f;
    _firstTimeScrolling = true;
}

ParkInputComponent::ParkInputComponent() = default;
ParkInputComponent::~ParkInputComponent() = default;

void ParkInputComponent::ConnectSceneCamera() {
    presentation::CameraComponent* camera = presentation::CameraComponent::Find(Owner().Graph());
    // The rig adapter dereferences the main camera without a check, so a camera lacking one is
    // refused. _services.Camera then stays null and the camera moves are skipped.
    if (camera == nullptr || camera->MainCamera() == nullptr) {
        platform::EngineLog::Warning("ParkInputComponent: no park camera in the scene");
        return;
    }
    _sceneRig = std::make_unique<CameraRigAdapter>(*camera);
    _services.Camera = _sceneRig.get();
    _viewInput = std::make_unique<ParkViewInputAdapter>(*this);
    camera->SetParkInput(_viewInput.get());
    _sceneCamera = platform::RefTo(*camera);
}

void ParkInputComponent::OnDestroy() {
    // Unregisters only if the locator still names this component, so a successor registered in the
    // meantime stays in place.
    if (auto* locator = kernel::ServiceLocator::Instance();
        locator != nullptr && locator->GetService<server::IParkInput>() == this) {
        locator->RegisterInstance<server::IParkInput>(std::nullopt, nullptr);
    }
    // The camera was given a raw pointer to _viewInput, which dies with this component; the scene
    // reference tells whether the camera went first.
    if (!_sceneCamera.Destroyed()) {
        _sceneCamera->SetParkInput(nullptr);
    }
    if (_sceneRig) {
        _services.Camera = nullptr;
    }
    _tokens.clear();
    // The tween's completion callback captures this, as does PointerCell below, so neither may be
    // left behind.
    if (_currentTweener) {
        _currentTweener->Kill();
        _currentTweener.reset();
    }
    if (_services.Input != nullptr) {
        _services.Input->PointerCell = nullptr;
        _services.Input->ForgetInputMode(*this);
    }
}

// Pointer plumbing.

platform::Input& ParkInputComponent::PointerInput() const {
    return Owner().Graph().Extension<platform::Input>();
}

platform::Vector2 ParkInputComponent::ScreenSize() const {
    return Owner().Graph().Extension<platform::Screen>().Size();
}

bool ParkInputComponent::IsPhone() const {
    return PointerInput().TouchSupported();
}

int ParkInputComponent::TouchCount() const {
    return PointerInput().TouchCount();
}

// Solves origin.y + t * direction.y = 0 for t: from height 10 with direction.y -0.5, t is 20. An
// origin exactly on the ground passes the sign test and is its own ground point.
std::optional<platform::Vector3> ParkInputComponent::GroundPointOf(const platform::Ray& ray) const {
    // A ray parallel to the ground, or pointing away from it, has no ground point.
    if (ray.direction.y == 0.0f || (ray.origin.y * ray.direction.y) > 0.0f) {
        return std::nullopt;
    }
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

void ParkInputComponent::RefreshGroundPoint(platform::Vector2 screenPosition) {
    const platform::Vector2 size = ScreenSize();
    // The upper limits are exclusive: with a width of 1920, x = 1919 counts and 1920 does not. Off
    // the screen, the pointer position, ray and ground point all keep their last values.
    if (screenPosition.x < 0 || screenPosition.y < 0 || screenPosition.x >= size.x ||
        screenPosition.y >= size.y || _services.Camera == nullptr) {
        return;
    }
    _pointerPosition = screenPosition;
    const platform::Ray ray = _services.Camera->MainCamera().ScreenPointToRay(screenPosition);
    // Ray and ground point change together or not at all, so a ray that misses the ground leaves
    // the previous pair for the later raycasts and cell lookups.
    if (const auto point = GroundPointOf(ray)) {
        _currentRay = ray;
        _currentWorldPos = *point;
    }
}

Cell ParkInputComponent::CellUnder(platform::Vector2 screenPosition) {
    RefreshGroundPoint(screenPosition);
    return CellOfGroundPoint(_currentWorldPos);
}

Cell ParkInputComponent::GetCurrentCell() {
    // Casts from the stored pointer position again, because the camera may have moved under a
    // resting pointer and changed the cell.
    return CellUnder(_pointerPosition);
}

platform::Vector3 ParkInputComponent::GetCurrentWorldViewPosition() {
    if (_services.Camera == nullptr) {
        return {};
    }
    const auto point = GroundPointOf(_services.Camera->MainCamera().ViewportPointToRay({0.5f, 0.5f}));
    return point.value_or(_services.Camera->Rig().Position());
}

Cell ParkInputComponent::GetCurrentViewedCell() {
    return CellOfGroundPoint(GetCurrentWorldViewPosition());
}

void ParkInputComponent::WriteWorldPosition() {
    if (_services.Input != nullptr) {
        _services.Input->HandledTouchX = _currentWorldPos.x;
        // The second coordinate runs opposite to world z: a ground point at x 3, z -7 is written
        // as 3 and 7.
        _services.Input->HandledTouchY = -_currentWorldPos.z;
    }
}

void ParkInputComponent::HideContextMenu() {
    if (_services.Bus != nullptr) {
        // Only asks for the closing; _contextMenuOpen is cleared by the ContextMenuClosedMessage
        // subscription, not here.
        _services.Bus->Publish(kernel::HideContextMenuMessage(_sender, std::nullopt));
    }
}

// Gestures.

void ParkInputComponent::OnBeginDrag(platform::PointerEventData& eventData) {
    // Decides once whether this drag pans, rotates or belongs to the running mode. If neither
    // _scrolling nor _rotating gets set, OnDrag passes single-pointer movement to the mode as
    // cells. Clearing _holdingDown stops the long-press timer.
    _dragging = true;
    _holdingDown = false;
    if (TouchCount() > 1 || _services.Input == nullptr) {
        return;
    }
    if (const auto* bulldozer =
            dynamic_cast<const IBulldozerInputMode*>(_services.Input->GetCurrentInputMode());
        bulldozer != nullptr && !bulldozer->InitialDragCompleted()) {
        return;
    }
    platform::Input& input = PointerInput();
    if (input.GetMouseButton(0) || TouchCount() > 0) {
        if (auto* pressed = PressedObject(eventData);
            pressed != nullptr && pressed->GetComponentInParent<IEntityInfoView>()) {
            _holdingDown = true;
            _scrolling = false;
            _dragging = false;
            return;
        }
        const Cell cell = CellUnder(eventData.position);
        const bool hot = _services.Input->Handles(cell);
        const world::GameEntity* under = EntityInParents(ObjectUnderPointer(eventData));
        const bool colliderHit = under != nullptr && under->CurrentState() == world::GameEntityState::Placing;
        if (colliderHit || hot) {
            _services.Input->InjectDown(cell, colliderHit);
            _services.Input->InjectCurrentCell(cell);
            WriteWorldPosition();
        }
        const bool popupShowing = _services.Popups != nullptr && _services.Popups->IsAnyPopupActive(false);
        // The mode keeps a drag that starts on a hot cell, and one on an entity being placed while
        // another mode than this runs. In the default mode _scrollingActive is true, so a drag
        // over such an entity still pans.
        if (hot || popupShowing || (colliderHit && !_scrollingActive)) {
            return;
        }
        _scrolling = true;
        _dragStartWorld = _currentWorldPos;
        HideContextMenu();
    } else if (input.GetMouseButton(1)) {
        _rotating = true;
        _rotateStartPosition = eventData.position;
        _currentWorldViewPosition = GetCurrentWorldViewPosition();
    }
}

void ParkInputComponent::OnDrag(platform::PointerEventData& eventData) {
    _dragging = true;
    if (_firstTimeScrolling) {
        _firstTimeScrolling = false;
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(FirstTimeCameraMovedMessage(_sender));
        }
    }
    if (TouchCount() == 2) {
        // A second finger ends the pan or rotation for the rest of the gesture: only OnBeginDrag
        // turns these flags on, so lifting the finger does not resume it.
        _scrolling = false;
        _rotating = false;
    } else {
        RefreshGroundPoint(eventData.position);
        _pointerPosition = eventData.position;
        _currentRotatePosition = eventData.position;
        if (_scrolling) {
            _currentDrag = _currentWorldPos - _dragStartWorld;
        } else if (_rotating) {
            if (_services.Camera != nullptr) {
                _services.Camera->RotateCamera(_currentWorldViewPosition,
                                               eventData.position.x - _rotateStartPosition.x);
            }
            // Moves the reference along, so each event turns the camera by its own step: x going
            // 100, 110, 125 rotates by 10 and then 15.
            _rotateStartPosition = eventData.position;
        } else {
            if (_services.Input != nullptr) {
                _services.Input->InjectCurrentCell(CellOfGroundPoint(_currentWorldPos));
            }
            WriteWorldPosition();
            return;
        }
    }
    _borderScroll = {};
}

void ParkInputComponent::OnEndDrag(platform::PointerEventData&) {
    _scrolling = false;
    _rotating = false;
    _dragging = false;
    _borderScroll = {};
}

// Stops a gesture midway, as when the game pauses. Later OnDrag events set _dragging again but
// find the other two flags off, so they neither pan nor rotate.
void ParkInputComponent::ForceEndDrag() {
    if (_dragging) {
        _scrolling = false;
        _rotating = false;
        _dragging = false;
        _borderScroll = {};
    }
}

void ParkInputComponent::OnPointerDown(platform::PointerEventData& eventData) {
    _pointerPosition = eventData.position;
    if (_services.Input != nullptr) {
        _services.Input->InjectDown(CellUnder(eventData.position), _scrolling);
    }
    _holdingDown = true;
    // LongPressStep sets this to swallow the click that follows; each new press clears it.
    _heldDownHandled = false;
}

void ParkInputComponent::OnPointerUp(platform::PointerEventData& eventData) {
    // Done ahead of the early returns, so a release stops and rewinds the long-press timer even
    // after a pan.
    _holdingDown = false;
    _currentHoldDownTime = 0.0f;
    if (_scrolling || _rotating || _services.Input == nullptr) {
        return;
    }
    // Lets a single pointer through: id 0 where touch is supported, -1 elsewhere. Releases with
    // other ids do not reach the mode.
    if (eventData.pointerId != (IsPhone() ? 0 : -1)) {
        return;
    }
    if (_inputLocked &&
        dynamic_cast<IDragDropInputMode*>(_services.Input->GetCurrentInputMode()) != nullptr) {
        return;
    }
    const Cell cell = CellUnder(eventData.position);
    _services.Input->InjectCurrentCell(cell);
    _services.Input->InjectUp(cell, false);
}

world::GameEntity* ParkInputComponent::EntityAtCellOfTypeEnclosure(Cell cell) const {
    world::IEntityManager* manager =
        _services.Instances != nullptr ? _services.Instances->CurrentEntityManager() : nullptr;
    if (manager == nullptr) {
        return nullptr;
    }
    const world::GameEntityType types[] = {world::GameEntityTypes::ENCLOSURES()};
    const world::EntitySequence found = manager->GetNonGroundEntitiesAtOfTypes(cell, types);
    return found.empty() ? nullptr : found.front().get();
}

void ParkInputComponent::OnPointerClick(platform::PointerEventData& eventData) {
    platform::SceneObject* tapped = PressedObject(eventData);
    if (_scrolling || _dragging || _heldDownHandled || tapped == nullptr || _services.Input == nullptr) {
        return;
    }
    if ((!IsPhone() && eventData.pointerId != -1) || TouchCount() > 1) {
        return;
    }
    const bool own = _services.Instances == nullptr || _services.Instances->IsOwn();
    // In a park that is not the player's own, an object outside the tappable layer may cover one
    // on it, so the ray is cast again against that layer alone and the click ends there. A tapped
    // object already on the layer takes the normal path below.
    if (!own && tapped->Layer() != ForeignTappableLayer) {
        RefreshGroundPoint(eventData.position);
        if (const auto hit = platform::Raycast(Owner().Graph(), _currentRay, ForeignTappableMask)) {
            if (world::GameEntity* entity = EntityInParents(hit->object)) {
                _services.Input->EntitySelected(entity);
            }
        }
        return;
    }
    if (auto* sign = tapped->GetComponentInParent<IParkExtensionSign>()) {
        sign->OnExtensionSignClicked();
    }
    const Cell cell = CellUnder(eventData.position);
    // The running mode hears of the click before any selection and may change the mode in
    // response, so the placement check below asks for the current mode afresh.
    _services.Input->InjectClicked(cell);
    world::GameEntity* target = EntityInParents(tapped);
    if (target == nullptr) {
        // Without this return, a tap on a pin that has no entity would select the enclosure at its
        // cell.
        if (tapped->GetComponentInParent<IPinView>() != nullptr) {
            return;
        }
        target = EntityAtCellOfTypeEnclosure(cell);
    }
    if (dynamic_cast<server::IPlacementInputMode*>(_services.Input->GetCurrentInputMode()) != nullptr ||
        _inputLocked) {
        return;
    }
    // With a menu open, a tap only asks for it to close; selecting something takes another tap.
    if (_contextMenuOpen) {
        HideContextMenu();
        return;
    }
    if (target != nullptr) {
        _services.Input->EntitySelected(target);
        if (target->Data() != nullptr && _services.Sound != nullptr) {
            _services.Sound->PlaySound("back-button-03", server::SoundType::SFX);
        }
        return;
    }
    world::IEntityManager* manager =
        _services.Instances != nullptr ? _services.Instances->CurrentEntityManager() : nullptr;
    if (manager != nullptr) {
        const world::EntitySequence paths = manager->GetPathEntities(PathTileOrigin(cell));
        if (!paths.empty()) {
            _services.Input->EntitySelected(paths.front().get());
        }
    }
}

void ParkInputComponent::OnEntitySelected(world::GameEntity* entity) {
    if (!_scrollingActive || _inputLocked || entity == nullptr) {
        return;
    }
    const bool own = _services.Instances == nullptr || _services.Instances->IsOwn();
    // A handler may remove the entity (a collected waste item): the entity and its modules stay
    // alive until the click is done.
    const world::GameEntityPtr keepAlive = entity->weak_from_this().lock();
    world::IEntityClickedModule* handler = nullptr;
    // Modules are asked in turn until one returns true, and that one decides whether a menu opens.
    // If none handles the click, there is no menu.
    for (world::IEntityClickedModule* module : entity->GetModules<world::IEntityClickedModule>()) {
        if (module->EntityClicked(own)) {
            handler = module;
            break;
        }
    }
    if (handler == nullptr || handler->AvoidContextMenuWhenHandled()) {
        return;
    }
    _contextMenuOpen = true;
    if (_services.Bus != nullptr) {
        const world::GameEntityPtr held = entity->shared_from_this();
        _services.Bus->Publish(ShowContextMenuMessage(held, entity->GetModule<IContextMenuProvider>(), held));
    }
}

// The frame step.

void ParkInputComponent::OnUpdate(float dt) {
    ScrollStep(dt);
    LongPressStep(dt);
    EdgeScrollStep(dt);
}

void ParkInputComponent::ScrollStep(float dt) {
    // Runs every frame, not just during a pan, because the glide after release comes from here.
    _inertiaScrolling.Update(_scrolling, _currentDrag, dt);
    const platform::Vector3 offset = _borderScroll * dt + _inertiaScrolling.GetDrag();
    if (SqrLength(offset) > std::numeric_limits<float>::denorm_min() && _services.Camera != nullptr) {
        platform::SceneObject& rig = _services.Camera->Rig();
        // The rig moves against the drag so that the ground follows the pointer: an offset of 2 in
        // x asks for a shift of -2, which the bounds may reduce.
        rig.SetLocalPosition(rig.LocalPosition() + Clamped(offset * -1.0f));
    }
    // The drag is used up here; otherwise a frame without a new drag event would apply it again.
    _currentDrag = {};
}

void ParkInputComponent::LongPressStep(float dt) {
    if (!_holdingDown) {
        return;
    }
    _currentHoldDownTime += dt;
    // The hold must exceed one second: with frames of 0.4 s the sum runs 0.4, 0.8, 1.2, and the
    // press fires on the third.
    if (_currentHoldDownTime <= LongPressSeconds) {
        return;
    }
    world::GameEntityComponent* view = nullptr;
    if (const auto hit = platform::Raycast(Owner().Graph(), _currentRay)) {
        view = hit->object->GetComponentInParent<world::GameEntityComponent>();
    }
    if (view == nullptr) {
        // Covers a press on ground inside an enclosure, where the ray meets no entity view.
        if (world::GameEntity* enclosure = EntityAtCellOfTypeEnclosure(CellOfGroundPoint(_currentWorldPos))) {
            view = dynamic_cast<world::GameEntityComponent*>(enclosure->EntityComponent());
        }
    }
    if (view != nullptr) {
        view->OnHeldDown();
    }
    // Done even when no view was found: the press counts as spent, so this fires once per press
    // and the following click is ignored.
    _currentHoldDownTime = 0.0f;
    _holdingDown = false;
    _heldDownHandled = true;
}

void ParkInputComponent::EdgeScrollStep(float dt) {
    if (_services.Input == nullptr || _services.Camera == nullptr) {
        return;
    }
    if (_services.Popups != nullptr && _services.Popups->IsAnyPopupActive(false)) {
        return;
    }
    // Only a drag left to a mode scrolls at the edge; panning and rotating already move the camera
    // themselves.
    if (!_dragging || _scrolling || _rotating) {
        return;
    }
    const auto* gridMode = dynamic_cast<const InputMode*>(_services.Input->GetCurrentInputMode());
    if (gridMode != nullptr && !gridMode->ShouldScrollAtBorder()) {
        return;
    }
    const platform::Vector2 size = ScreenSize();
    platform::SceneObject& rig = _services.Camera->Rig();
    // The clamp works on the ground; the move is then made along the rig's own axes.
    const auto moveAlongRig = [&](platform::Vector3 localMove) {
        const platform::Vector3 clamped = Clamped(localMove);
        rig.SetLocalPosition(rig.LocalPosition() + rig.LocalRotation() * clamped);
    };
    // A pointer in a corner moves the rig along both axes, one after the other, and each move is
    // clamped separately from the view as it then stands.
    if (const float m = EdgeScrollMove(_pointerPosition.x, size.x, _edgeScroll, dt); m != 0.0f) {
        moveAlongRig({m, 0.0f, 0.0f});
    }
    if (const float m = EdgeScrollMove(_pointerPosition.y, size.y, _edgeScroll, dt); m != 0.0f) {
        moveAlongRig({0.0f, 0.0f, m});
    }
}

// Focus.

platform::Vector3 ParkInputComponent::Clamped(platform::Vector3 offset) {
    // Focused bounds win over the park's. The clamp is worked out from the viewed ground point,
    // not from the rig's position.
    std::optional<world::Rectangle2D> bounds = FocusedBounds;
    if (!bounds && _services.ParkBounds) {
        bounds = _services.ParkBounds();
    }
    return ClampedOffset(offset, GetCurrentWorldViewPosition(), bounds);
}

void ParkInputComponent::FocusWorldPosition(platform::Vector3 position, float yOffset, bool tween) {
    if (_services.Camera == nullptr) {
        return;
    }
    const platform::Vector3 view = GetCurrentWorldViewPosition();
    platform::SceneObject& rig = _services.Camera->Rig();
    const platform::Vector3 towardsView = _services.Camera->DirectionNavPoint() - rig.Position();
    // Shifts a raised target sideways in proportion to its height. With towardsView x 0.5 and z
    // 0.25, a target (10, 2, 10) and yOffset 2, the shift is 4 and the aim becomes x 12, z 11.
    // Seen from a view at x 4, z 5, the rig's offset is (8, 0, 6), so its height stays.
    const float shift = position.y + yOffset;
    if (position.y != 0.0f || yOffset != 0.0f) {
        position.x += towardsView.x * shift;
        position.z += towardsView.z * shift;
    }
    const platform::Vector3 offset{position.x - view.x, 0.0f, position.z - view.z};
    _target = rig.Position() + offset;
    // With tween, FocusPosition clamps the offset. Without it, the rig goes exactly to _target,
    // but only if no tween is running.
    if (tween) {
        FocusPosition(offset);
    } else if (!_currentTweener) {
        rig.SetPosition(_target);
    }
}

void ParkInputComponent::FocusPosition(platform::Vector3 offset) {
    // Leftover glide would carry the rig away from the focus target.
    _inertiaScrolling.Reset();
    platform::SceneObject& rig = _services.Camera->Rig();
    const platform::Vector3 target = rig.Position() + Clamped(offset);
    // The thresholds are squared distances: 0.01 stands for 0.1 units and 0.2 for about 0.45. A
    // move of 0.3 gives 0.09 and is made at once; one of 0.5 gives 0.25 and is tweened if a tween
    // manager exists.
    const float d = SqrLength(target - rig.Position());
    if (d < 0.01f) {
        return;
    }
    if (_currentTweener) {
        _currentTweener->ChangeEndValue(target, true);
    }
    _target = target;
    if (d > 0.2f) {
        if (_services.Tweens == nullptr) {
            rig.SetPosition(target);
            return;
        }
        _tweening = true;
        _currentTweener = _services.Tweens->Move(rig, target, 0.4f);
        _currentTweener->SetEase(platform::Ease::InOutCubic);
        _currentTweener->OnComplete([this]() {
            // Dropping the finished tween lets focus requests without tween move the rig again.
            _currentTweener.reset();
            _tweening = false;
        });
    } else {
        rig.SetPosition(target);
    }
}

void ParkInputComponent::OnFocus(const world::FocusTransformMessage& message) {
    if (message.ResetRotation) {
        ResetCameraRotation();
    }
    FocusWorldPosition(message.Position, message.YOffset, message.Tween);
    FocusedBounds = message.FocusedBounds;
    _inputLocked = message.LockInput;
}

void ParkInputComponent::ResetCameraRotation() {
    if (_services.Camera != nullptr) {
        _services.Camera->ResetRotation();
    }
}

} // namespace mirelon::input
