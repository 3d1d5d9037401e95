/*
 * Lets the player move, rotate and flip one entity, and keeps enough of its starting state to undo
 * that. Start records cell, flip and footprint, then waits for the end of the frame before
 * _started opens the mode to input. Pointer and arrow input goes through MoveTo, followed by
 * RenewInvalidCells and RenewArrows, which check the place and publish cells, buttons and arrows.
 * CommitInternal or CancelInternal ends the mode and finishes with CleanUp. Services may be absent
 * and are tested before use, and objects inside an enclosure are announced and restored along with
 * it.
 */
#include "input/placement/MoveEntityInputMode.h"

#include "input/dragdrop/DragDropCursor.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "input/placement/PlacementMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ServiceLocator.h"
#include "park/factories/IKindDataProviders.h"
#include "park/instances/IParkWalker.h"
#include "park/objects/IGameEntityDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/anim/Animator.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "presentation/SceneVisual.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/TileChunk.h"
#include "world/seams/IPinUIRenderManager.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::input {

namespace {

// Compares without regard to case, for ASCII letters and independent of the locale.
bool IsWater(const std::string& type) {
    std::string lower;
    for (const char c : type) {
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower == "water";
}

std::vector<Cell> ToVector(const CellSet& cells) {
    return std::vector<Cell>(cells.begin(), cells.end());
}

// Null when the entity's component is missing or of another kind; callers take that as nothing to
// animate.
world::GameEntityComponent* SceneComponentOf(const world::GameEntity& entity) {
    return dynamic_cast<world::GameEntityComponent*>(entity.EntityComponent());
}

// Where a rim tile's dust puffs out from its cell's corner, and which way.
struct DustPlacement {
    float ox;
    float oz;
    float angle;
};

// Offsets are in cells: 0.5 is the middle of a side, and a value below 0 or above 1 lies just
// outside the tile. Type 1 on cell (10, 20) thus puffs from x 9.9, z 20.5.
DustPlacement DustOf(std::int32_t tileType) {
    switch (tileType) {
    case 1:
        return {-0.1f, 0.5f, 270.0f};
    case 3:
        return {0.1f, 1.1f, -45.0f};
    case 4:
        return {1.1f, 0.5f, 90.0f};
    case 6:
        return {1.1f, 1.1f, 45.0f};
    case 8:
        return {0.5f, -0.1f, 180.0f};
    case 9:
        return {-0.1f, -0.1f, -135.0f};
    case 12:
        return {1.1f, -0.1f, 135.0f};
    default:
        return {0.5f, 1.0f, 0.0f};
    }
}

// The scene object the entity's render module built, when it is a mesh visual.
platform::SceneObject* VisualInstanceOf(const world::GameEntity& entity) {
    // A dynamic_cast of null gives null, so an entity without a renderer ends in the same null as
    // one with another kind of visual.
    const auto* mesh = dynamic_cast<const world::MeshRenderModule*>(entity.Renderer());
    auto* visual =
        mesh != nullptr ? dynamic_cast<presentation::SceneVisual*>(mesh->PrefabInstance()) : nullptr;
    return visual != nullptr ? &visual->Owner() : nullptr;
}

platform::Quaternion Yaw(float degrees) {
    return platform::Quaternion::Euler(0.0f, degrees, 0.0f);
}

// The weak pointer keeps the wait from holding the entity alive. If the entity has been picked up
// again within the second, its state is Placing and the animators stay on for the new move.
platform::Routine SwitchOffAnimatorsAfterASecond(std::weak_ptr<world::GameEntity> held) {
    co_await platform::WaitSeconds(1.0f);
    const std::shared_ptr<world::GameEntity> entity = held.lock();
    if (entity == nullptr || entity->CurrentState() == world::GameEntityState::Placing) {
        co_return;
    }
    if (world::GameEntityComponent* view = SceneComponentOf(*entity)) {
        view->TogglePlacementAnimators(false);
    }
}

} // namespace

// Without a locator its services stay at their defaults, while the loop and the two pointer
// functions still come from the graph. Those functions keep a plain pointer to the graph, which
// therefore has to outlive them.
MoveEntityServices MoveEntityServices::FromLocator(platform::SceneGraph& graph) {
    MoveEntityServices services;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        services.Bus = locator->GetService<kernel::IMessageBus>();
        services.Input = dynamic_cast<InputManager*>(locator->GetService<kernel::IInputManager>());
        services.Loca = locator->GetService<kernel::ILoca>();
        services.Sound = locator->GetService<server::ISoundManager>();
        services.Tweens = locator->GetService<platform::TweenManager>();
        if (auto* pins = locator->GetService<world::IPinUIRenderManager>()) {
            services.ShowPinLayer = [pins](bool visible) { pins->SetPinLayerVisible(visible); };
        }
    }
    services.Loop = &graph.Loop();
    platform::SceneGraph* scene = &graph;
    services.PointerCell = [scene]() -> std::optional<Cell> {
        // Looked up at each call, so the park component may be added or replaced after the
        // services were built.
        if (ParkInputComponent* park = ParkInputComponent::Instance(*scene)) {
            return park->GetCurrentCell();
        }
        return std::nullopt;
    };
    services.RequestDragOverride = [scene] {
        if (auto* module = scene->FindComponent<CustomInputModule>()) {
            module->TriggerOverrideDrag = true;
        }
    };
    return services;
}

MoveEntityInputMode::MoveEntityInputMode(world::GameEntityPtr entity, bool drag, bool discardFirstInvalidMsg,
                                         std::int32_t placementSteps, bool firstPlacement,
                                         MoveEntityServices services)
    : _services(std::move(services)), _entity(std::move(entity)), _drag(drag),
      _discardFirstInvalidMsg(discardFirstInvalidMsg), _placementSteps(placementSteps),
      _firstPlacement(firstPlacement) {
    // The checks come before any change to the entity, so a rejected one is not left in Placing.
    if (_entity == nullptr || _entity->Spatial() == nullptr) {
        throw std::invalid_argument("MoveEntityInputMode needs an entity with a spatial module");
    }
    // Snapped takes a remainder by this number, so 0 would be a division by zero.
    if (_placementSteps < 1) {
        throw std::invalid_argument("MoveEntityInputMode: placement steps below 1");
    }
    _placeableModule = _entity->GetModule<world::IPlaceableModule>();
    if (_placeableModule == nullptr) {
        throw std::invalid_argument("MoveEntityInputMode needs a placeable entity");
    }
    _entity->SetCurrentState(world::GameEntityState::Placing);
    if (_services.Bus != nullptr) {
        // The handler captures this, so the subscription must not outlive the mode; CleanUp
        // disposes the token.
        _token = _services.Bus->Subscribe<MoveArrowClickedMessage>(
            [this](const MoveArrowClickedMessage& message) { OnMoveArrowClicked(message); });
    }
    // Turned before _initialRotation is read, so 180 counts as an animal's starting rotation.
    if (IsAnimal()) {
        _entity->Spatial()->SetRotation(180);
    }
    _initialRotation = _entity->Spatial()->Rotation();
    _initialRotationCenterCell = _entity->Spatial()->GetCell();
    if (_drag && _services.RequestDragOverride) {
        _services.RequestDragOverride();
    }
}

MoveEntityInputMode::~MoveEntityInputMode() {
    if (_services.Input != nullptr) {
        _services.Input->ForgetInputMode(*this);
    }
}

bool MoveEntityInputMode::IsAnimal() const {
    return _entity->GetModule<world::IAnimalDataProvider>() != nullptr;
}

bool MoveEntityInputMode::IsEnclosure() const {
    return _entity->GetModule<world::IEnclosureContainerModule>() != nullptr;
}

Cell MoveEntityInputMode::Snapped(Cell cell) const {
    // With 4 placement steps (10, 7) becomes (8, 4). The remainder has the sign of the coordinate,
    // so negative values move towards zero: -5 becomes -4.
    return Cell::GetCell(cell.X() - cell.X() % _placementSteps, cell.Y() - cell.Y() % _placementSteps);
}

CellSet MoveEntityInputMode::OccupiedCells() const {
    return _entity->Spatial()->OccupiedCells();
}

void MoveEntityInputMode::Start() {
    if (_services.ShowPinLayer) {
        _services.ShowPinLayer(false);
    }
    if (_services.UnlockCameraRotation) {
        _services.UnlockCameraRotation();
    }
    TogglePlacementAnimators(true);
    world::ISpatialModule& spatial = *_entity->Spatial();
    // Recorded before the MoveTo below, which may snap the entity elsewhere: with 4 steps a start
    // at (10, 7) shows at (8, 4), and a cancel still returns it to (10, 7).
    _startCell = spatial.GetCell();
    _startFlipped = spatial.Flipped();
    _startLocalCells = spatial.LocalCells();
    if (_services.Loop != nullptr) {
        std::weak_ptr<bool> alive = _alive;
        _services.Loop->AtEndOfFrame([this, alive]() {
            // The mode may be destroyed or cancelled before the frame ends. The alive test has to
            // come first, as _cleanedUp is itself a member of the mode.
            if (alive.expired() || _cleanedUp) {
                return;
            }
            _started = true;
            PostStart();
        });
    }
    MoveTo(_startCell);
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::MoveEntityStartedMessage(_sender, _entity));
    }
    if (auto* container = _entity->GetModule<world::IEnclosureContainerModule>()) {
        for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
            if (contained == nullptr || contained->Spatial() == nullptr) {
                continue;
            }
            contained->SetCurrentState(world::GameEntityState::Placing);
            // Contained objects keep their start cell and rotation in their own placeable module,
            // where CancelInternal reads them back; one without such a module only changes state.
            if (auto* placeable = contained->GetModule<world::IPlaceableModule>()) {
                placeable->SetPlacementStartCell(contained->Spatial()->GetCell());
                placeable->SetPlacementStartRotation(contained->Spatial()->Rotation());
            }
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(world::EntityMovedMessage(_sender, contained, _startCell,
                                                                 contained->Spatial()->GetCell()));
                _services.Bus->Publish(world::MoveEntityStartedMessage(_sender, contained));
            }
        }
        // A water enclosure and an object meant for one both get the offset, which goes out with
        // the cells and the arrows.
        if (const auto* data = _entity->GetModule<world::IEnclosureDataProvider>();
            data != nullptr && IsWater(data->EnclosureType())) {
            _needsWaterOffset = true;
        }
    }
    if (IsAnimal()) {
        ShowAnimalPlacingState();
    }
    if (const auto* member = _entity->GetModule<world::IObjectInEnclosureModule>();
        member != nullptr && IsWater(member->AllowedEnclosureType())) {
        _needsWaterOffset = true;
    }
}

void MoveEntityInputMode::ShowAnimalPlacingState() {
    world::IRenderModule* renderer = _entity->Renderer();
    if (renderer == nullptr) {
        return;
    }
    // Construction takes precedence over age, so a baby still under construction shows the ice.
    // The remaining time is a fraction: 0.49 gives the melted state, 0.5 does not. An animal that
    // is neither under construction nor a baby keeps its present state.
    if (const auto* construction = _entity->GetModule<world::IConstructionStateModule>();
        construction != nullptr && construction->UnderConstruction()) {
        // An arriving animal stands in a block of ice that melts as its time runs out.
        renderer->SetState(construction->GetRemainingCompletionTimePercent() < 0.5f ? "construction_melted"
                                                                                    : "construction");
        return;
    }
    if (const auto* animal = _entity->GetModule<park::IAnimalRenderSource>();
        animal != nullptr && animal->IsBaby()) {
        renderer->SetState(animal->GetRenderState());
    }
}

void MoveEntityInputMode::PostStart() {
    // This runs at the end of the frame, by which time the entity may have been disposed.
    if (_entity->Disposed() || _entity->Spatial() == nullptr || !_started) {
        return;
    }
    TogglePlacementAnimators(true);
    if (_drag) {
        if (const std::optional<Cell> pointer =
                _services.PointerCell ? _services.PointerCell() : std::nullopt) {
            // Centres the footprint on the pointer: with 4 × 2 cells and the pointer at (20, 20)
            // the entity goes to (18, 19). Odd sizes round down, so a width of 3 shifts by 1.
            const world::Rectangle2D bounds = OccupiedCells().Bounds();
            MoveTo(pointer->Translated(-(bounds.Width / 2), -(bounds.Height / 2)));
        }
    } else if (!IsAnimal()) {
        ShowSetDownEffect();
    }
    const Cell cell = _entity->Spatial()->GetCell();
    if (_services.Input != nullptr) {
        _services.Input->HandledTouchX = static_cast<float>(cell.X());
        _services.Input->HandledTouchY = static_cast<float>(cell.Y());
    }
    if (_entity->GetModule<world::IObjectInEnclosureModule>() != nullptr) {
        _placeableModule->HighlightEntities();
    }
    // The arrows carry _invalid and the messages read _invalidReasons, so the check comes before
    // both.
    RenewInvalidCells();
    RenewArrows();
    if (!_drag && !_discardFirstInvalidMsg) {
        ShowMessages(cell);
    }
    if (_firstPlacement && _services.Bus != nullptr) {
        const std::string text =
            _services.Loca != nullptr ? _services.Loca->Get("advisor_hint_move") : "advisor_hint_move";
        _services.Bus->Publish(ShowAdvisorHintMessage(
            _sender, AdvisorHintConfig("advisor_hint_move", text, AdvisorHintPriority::Normal, 0.0f, true,
                                       false, 10, false)));
    }
}

void MoveEntityInputMode::SetDown(bool down, Cell cell, bool, bool colliderHit) {
    if (!_started) {
        return;
    }
    // Once released, the drag is over for good: a later press does not bring it back.
    _drag = _drag && down;
    if (down) {
        // Only a press that hits the entity sets a grip here, from which the following moves are
        // measured.
        if (IsHotZone(cell) || colliderHit) {
            _referenceCell = Snapped(cell);
        }
        return;
    }
    // Cleared before the search below: with a reference cell, OnCurrentCellSet would shift a
    // larger entity by a difference and miss the cell that was just checked.
    _referenceCell.reset();
    if (_placeableModule->AnyInvalidCellsAt(_entity->Spatial()->GetCell(), false)) {
        const Cell from = _entity->Spatial()->GetCell();
        // After a release on an invalid place the first valid offset wins. If none is valid, the
        // search leaves the entity where it is.
        for (const auto& [dx, dy] : ReleaseOffsets) {
            if (CheckCell(from.Translated(dx, dy))) {
                break;
            }
        }
    }
    if (!IsAnimal()) {
        ShowSetDownEffect();
    }
    // Neither a pointer move nor the search above has set a cell so far, so the release itself
    // gives the place.
    if (!_cellSet) {
        OnCurrentCellSet(cell, true);
    }
    if (!_invalidReasons.empty()) {
        ShowMessages(cell);
    }
}

bool MoveEntityInputMode::CheckCell(Cell cell) {
    // Checked before moving, so a failed candidate causes no move and no messages.
    if (_placeableModule->AnyInvalidCellsAt(cell, false)) {
        return false;
    }
    OnCurrentCellSet(cell, true);
    return true;
}

bool MoveEntityInputMode::IsHotZone(Cell cell) {
    if (_drag) {
        return true;
    }
    return _entity->Spatial() != nullptr && _entity->Spatial()->Occupies(cell);
}

void MoveEntityInputMode::OnCurrentCellSet(std::optional<Cell> cell, bool changed) {
    if (!_started || !changed || !cell) {
        return;
    }
    const Cell p = Snapped(*cell);
    Cell target = p;
    // A larger entity keeps its distance to the pointer: at (10, 10), gripped at (11, 12), a
    // pointer at (13, 12) moves it to (12, 10). A single cell, or an entity without a grip, goes
    // straight to the pointer.
    if (_referenceCell && OccupiedCells().Count() > 1) {
        const Cell at = _entity->Spatial()->GetCell();
        target = at.Translated(p.X() - _referenceCell->X(), p.Y() - _referenceCell->Y());
    }
    // Differences count from the last pointer cell, so the reference has to move along each time.
    _referenceCell = p;
    MoveTo(target);
    RenewInvalidCells();
    RenewArrows();
    _cellSet = true;
}

void MoveEntityInputMode::MoveTo(Cell target) {
    // Snapping comes first, then negative coordinates are raised to 0: with a step of 1, (-3, 5)
    // becomes (0, 5). As 0 fits every step, the clamp does not leave the grid.
    const Cell snapped = Snapped(target);
    const Cell clamped = Cell::GetCell(std::max(0, snapped.X()), std::max(0, snapped.Y()));
    _entity->Spatial()->MoveTo(clamped);
    // The message carries the cell where the whole move began, not the one before this step.
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(
            world::EntityMovedMessage(_sender, _entity, _startCell, _entity->Spatial()->GetCell()));
    }
    // A rotation turns about this cell, so it follows each move.
    _initialRotationCenterCell = _entity->Spatial()->GetCell();
}

void MoveEntityInputMode::RenewInvalidCells() {
    _invalid = !_placeableModule->GetInvalidCells(_invalidReasons).empty();
    if (_services.Bus != nullptr) {
        const std::vector<Cell> footprint = ToVector(_placeableModule->GetOccupiedCells());
        std::optional<std::vector<Cell>> inner;
        if (const CellSet* area = _entity->Spatial()->InnerArea()) {
            inner = ToVector(*area);
        }
        // The footprint goes out as a whole, either as valid or as invalid cells, so one blocked
        // cell marks all of it.
        _services.Bus->Publish(ShowCellsMessage(_sender, _invalid ? std::nullopt : std::optional(footprint),
                                                _invalid ? std::optional(footprint) : std::nullopt, inner,
                                                std::nullopt, std::nullopt, _needsWaterOffset));
    }
    ShowPlacementButtons(_invalid);
}

void MoveEntityInputMode::ShowPlacementButtons(bool invalid) {
    if (_services.Bus == nullptr) {
        return;
    }
    const PlacementButtonTypes types =
        invalid ? PlacementButtonTypes::Cancel | PlacementButtonTypes::Rotate
                : PlacementButtonTypes::Confirm | PlacementButtonTypes::Cancel | PlacementButtonTypes::Rotate;
    _services.Bus->Publish(SetPlacementButtonActiveMessage(_sender, types, std::nullopt));
}

void MoveEntityInputMode::RenewArrows() {
    if (_services.Bus == nullptr) {
        return;
    }
    // Stays without a value unless the entity has action spots; an empty list is not sent.
    std::optional<std::vector<platform::Vector3>> directions;
    if (auto* jobs = _entity->GetModule<world::IJobProvider>()) {
        const std::vector<world::IActionSpot*> spots = jobs->ActionSpots();
        if (!spots.empty()) {
            directions.emplace();
            for (const world::IActionSpot* spot : spots) {
                directions->push_back(spot->Forward());
            }
        }
    }
    _services.Bus->Publish(ShowMoveArrowsMessage(_sender, ToVector(OccupiedCells()), _invalid,
                                                 std::move(directions), _needsWaterOffset));
}

void MoveEntityInputMode::OnMoveArrowClicked(const MoveArrowClickedMessage& message) {
    if (!_started) {
        return;
    }
    // The direction is cut to whole numbers and then scaled: (1, 0) with 4 steps moves by 4 cells,
    // while 0.9 would count as 0.
    const auto dx = static_cast<std::int32_t>(message.Direction.x);
    const auto dy = static_cast<std::int32_t>(message.Direction.y);
    MoveTo(_entity->Spatial()->GetCell().Translated(_placementSteps * dx, _placementSteps * dy));
    RenewInvalidCells();
    RenewArrows();
}

void MoveEntityInputMode::Rotate(std::int32_t degree) {
    world::ISpatialModule& spatial = *_entity->Spatial();
    IsRotating = true;
    // The double remainder brings negative turns into 0 to 359: from 0, a turn of -90 gives (-90 +
    // 360) % 360 = 270. RotateAround gets the signed turn.
    spatial.SetRotation(((spatial.Rotation() + degree) % 360 + 360) % 360);
    spatial.RotateAround(static_cast<float>(_initialRotationCenterCell.X()),
                         static_cast<float>(_initialRotationCenterCell.Y()), static_cast<float>(degree));
    // Whatever cell the turned footprint ends up with, this puts the entity back on the cell it
    // turned about and announces it.
    MoveTo(_initialRotationCenterCell);
    RenewInvalidCells();
    RenewArrows();
    ShowMessages(spatial.GetCell());
    // An enclosure plays the drop instead of the turn, so no sequence is there to clear the flag
    // later.
    if (IsEnclosure()) {
        IsRotating = false;
        ShowSetDownEffect();
    } else {
        ShowRotateEffect();
    }
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::EntityRotatedMessage(_sender, _entity));
    }
}

void MoveEntityInputMode::Flip() {
    _entity->Spatial()->Flip();
    MoveTo(_entity->Spatial()->GetCell());
    RenewInvalidCells();
    RenewArrows();
    ShowMessages(_entity->Spatial()->GetCell());
}

void MoveEntityInputMode::ShowMessages(Cell cell) {
    if (_services.Bus == nullptr) {
        return;
    }
    for (const world::NotPlaceableReason& reason : _invalidReasons) {
        // Without a text service the key is shown in place of its text.
        const std::string text =
            _services.Loca != nullptr ? _services.Loca->Get(reason.Display()) : reason.Display();
        _services.Bus->Publish(park::ShowTextEffectMessageMessage(_sender, text, {}, cell, "", true));
    }
}

void MoveEntityInputMode::ConfirmPlacement(std::function<void(bool)> callback) {
    // The place is checked afresh, as the surroundings may have changed since the last move. A
    // valid one passes the callback on to the placeable module, so the answer need not come before
    // this returns.
    if (!_placeableModule->GetInvalidCells(_invalidReasons).empty()) {
        callback(false);
        return;
    }
    _placeableModule->UserConfirmPlacement(std::move(callback));
}

void MoveEntityInputMode::PlaySetDownSound() {
    if (_services.Sound == nullptr || _entity->GetModule<world::BorderModule>() == nullptr) {
        return;
    }
    if (IsEnclosure()) {
        _services.Sound->PlaySound("saw_cut_wood", server::SoundType::SFX);
        _services.Sound->PlaySound("hammer_wood", server::SoundType::SFX);
    } else {
        _services.Sound->PlaySound("gangland_stomp_nova_sound", server::SoundType::SFX);
    }
}

void MoveEntityInputMode::ShowSetDownEffect() {
    world::GameEntityComponent* view = SceneComponentOf(*_entity);
    if (view == nullptr) {
        return;
    }
    std::vector<platform::Animator*> animators =
        view->Owner().GetComponentsInChildren<platform::Animator>(true);
    // An enclosure sets down all its animators; for other entities only the first one found is
    // triggered.
    if (!IsEnclosure() && animators.size() > 1) {
        animators.erase(animators.begin() + 1, animators.end());
    }
    for (platform::Animator* animator : animators) {
        animator->SetEnabled(true);
        animator->SetTrigger("SetDown");
    }
    if (_services.Tweens == nullptr) {
        return;
    }
    // A drop still running would fight the new one over the height.
    if (const std::shared_ptr<platform::Tween> running = _setDownLift.lock()) {
        running->Kill();
    }
    platform::SceneObject& object = view->Owner();
    platform::Vector3 lifted = object.LocalPosition();
    // The height jumps to 4 at once and the tween brings it to 0 within 0.15 seconds; x and z stay
    // as they are.
    lifted.y = 4.0f;
    object.SetLocalPosition(lifted);
    _setDownLift = _services.Tweens->LocalMoveY(object, 0.0f, 0.15f);
}

void MoveEntityInputMode::ShowRotateEffect() {
    platform::SceneObject* instance = VisualInstanceOf(*_entity);
    if (instance == nullptr) {
        return;
    }
    const auto rotation = static_cast<float>(_entity->Spatial()->Rotation());
    if (const std::shared_ptr<platform::Tween> running = _rotationSequence.lock()) {
        running->Kill();
    }
    // With no tweens to run, the final rotation is set at once, and the flag is cleared here
    // because no sequence will do it.
    if (_services.Tweens == nullptr) {
        instance->SetRotation(Yaw(rotation));
        IsRotating = false;
        return;
    }
    platform::SceneRef<platform::Animator> animator;
    if (world::GameEntityComponent* view = SceneComponentOf(*_entity)) {
        if (auto* first = view->Owner().GetComponentInChildren<platform::Animator>(true)) {
            // Off while the tweens turn and scale the visual; the completion handler switches it
            // on again.
            first->SetEnabled(false);
            animator = platform::RefTo(*first);
        }
    }
    platform::TweenManager& tweens = *_services.Tweens;
    tweens.KillAll(*instance);
    // The spatial module already holds the new rotation, so the visual starts a quarter turn
    // behind and catches up: for 90 it turns from 0 to 90. The scale is reset because a killed
    // sequence can leave it squashed.
    instance->SetRotation(Yaw(rotation - 90.0f));
    instance->SetLocalScale(platform::Vector3::One());
    const std::shared_ptr<platform::Sequence> sequence = tweens.MakeSequence();
    sequence->Insert(0.0f, tweens.Rotate(*instance, {0.0f, rotation, 0.0f}, 1.0f));
    // The squash and stretch of the vertical scale, by start time.
    constexpr struct {
        float at;
        float scale;
        float duration;
    } Keys[] = {{0.0f, 0.58f, 0.125f}, {0.125f, 1.55f, 0.25f}, {0.375f, 0.85f, 0.125f},
                {0.5f, 1.0f, 0.25f},   {0.75f, 0.89f, 0.1f},   {0.85f, 1.0f, 0.15f}};
    // Each key starts where the one before it ends, and the last ends at 0.85 + 0.15 = 1 second,
    // together with the turn.
    for (const auto& key : Keys) {
        sequence->Insert(key.at, tweens.ScaleY(*instance, key.scale, key.duration));
    }
    std::weak_ptr<bool> alive = _alive;
    // The completion may come after the end of the mode. The animator is held by a checked
    // reference and is switched on even then; IsRotating belongs to the mode and needs the alive
    // test.
    sequence->OnComplete([this, alive, animator] {
        if (platform::Animator* first = animator.Get()) {
            first->SetEnabled(true);
        }
        if (!alive.expired()) {
            IsRotating = false;
        }
    });
    _rotationSequence = sequence;
}

void MoveEntityInputMode::ShowDustEffects() {
    auto* border = _entity->GetModule<world::BorderModule>();
    if (border == nullptr || _services.Bus == nullptr) {
        return;
    }
    const Cell at = _entity->Spatial()->GetCell();
    for (const world::TileChunk::TilePtr& tile : border->GetChunk().tiles) {
        // Missing and central tiles raise no dust, which leaves the rim.
        if (tile == nullptr || tile->type == world::Tile::CENTRAL) {
            continue;
        }
        const DustPlacement dust = DustOf(tile->type);
        _services.Bus->Publish(presentation::EffectMessage(
            _sender,
            std::make_shared<presentation::ParticleEffect>(
                platform::Vector3{static_cast<float>(at.X() + tile->x), 0.0f,
                                  static_cast<float>(at.Y() + tile->y)},
                platform::Vector3{}, "placement_dust_particles", platform::Vector3{dust.ox, 0.15f, dust.oz},
                platform::Vector3{0.0f, dust.angle, 0.0f}, nullptr, platform::Vector3{})));
    }
}

void MoveEntityInputMode::TogglePlacementAnimators(bool active) {
    if (world::GameEntityComponent* view = SceneComponentOf(*_entity)) {
        view->TogglePlacementAnimators(active);
    }
}

void MoveEntityInputMode::SwitchOffPlacementAnimatorsLater() {
    if (world::GameEntityComponent* view = SceneComponentOf(*_entity)) {
        // The routine runs on the entity's view and not on the mode, because the mode is cleaned
        // up before the second is over.
        view->StartRoutine(SwitchOffAnimatorsAfterASecond(_entity));
    }
}

void MoveEntityInputMode::CommitInternal() {
    if (!_started) {
        // Before the first frame ended nothing was shown or checked: committing now would leave the
        // entity in Placing, so it counts as a cancel.
        CancelInternal();
        return;
    }
    if (_services.ShowPinLayer) {
        _services.ShowPinLayer(true);
    }
    // Started while the state is still Placing: the routine looks at the state only after a
    // second, and Default is set further down.
    SwitchOffPlacementAnimatorsLater();
    _placeableModule->PlacementCommit();
    if (auto* data = _entity->GetModule<park::IGameEntityDataProvider>()) {
        data->CommitUpdate(false);
    }
    _entity->SetCurrentState(world::GameEntityState::Default);
    if (auto* container = _entity->GetModule<world::IEnclosureContainerModule>()) {
        for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
            if (contained == nullptr || contained->Spatial() == nullptr) {
                continue;
            }
            contained->SetCurrentState(world::GameEntityState::Default);
            // A walker's job was planned on the old ground: it is dropped once the frame is over.
            if (contained->HasModule<park::IParkWalker>() && _services.Loop != nullptr) {
                // Held weakly, since the walker may be gone before the frame ends.
                std::weak_ptr<world::GameEntity> walker = contained;
                _services.Loop->AtEndOfFrame([walker] {
                    if (const auto entity = walker.lock()) {
                        if (auto* agent = entity->GetModule<park::IParkWalker>()) {
                            agent->CancelCurrentJob();
                        }
                    }
                });
            }
            // The start cell sent for a contained object is that of the enclosure, not its own.
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(world::EntityMovedMessage(_sender, contained, _startCell,
                                                                 contained->Spatial()->GetCell()));
            }
        }
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(world::RespawnFootPrintsMessage(_sender, _entity));
        }
    }
    if (!IsEnclosure()) {
        ShowDustEffects();
    }
    PlaySetDownSound();
    if (world::GameEntityComponent* view = SceneComponentOf(*_entity)) {
        view->RefreshComponents();
    }
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(
            world::EntityMovedMessage(_sender, _entity, _startCell, _entity->Spatial()->GetCell()));
    }
    CleanUp();
}

void MoveEntityInputMode::CancelInternal() {
    if (_services.ShowPinLayer) {
        _services.ShowPinLayer(true);
    }
    SwitchOffPlacementAnimatorsLater();
    world::ISpatialModule& spatial = *_entity->Spatial();
    const bool enclosure = IsEnclosure();
    bool footprintRestored = false;
    if (!IsAnimal()) {
        if (const std::shared_ptr<platform::Tween> running = _rotationSequence.lock()) {
            running->Kill();
        }
        if (platform::SceneObject* instance = VisualInstanceOf(*_entity)) {
            if (_services.Tweens != nullptr) {
                _services.Tweens->KillAll(*instance);
            }
            instance->SetRotation(Yaw(static_cast<float>(spatial.Rotation())));
            instance->SetLocalScale(platform::Vector3::One());
        }
        // The turned rotation is kept for the way back computed below, since the next line
        // overwrites it.
        const std::int32_t r = spatial.Rotation();
        spatial.SetRotation(_initialRotation);
        if (enclosure) {
            // The turn back is made positive: from 90 to a start of 0 it is -90, which becomes
            // 270.
            std::int32_t back = _initialRotation - r;
            if (back < 0) {
                back += 360;
            }
            spatial.RotateAround(static_cast<float>(_initialRotationCenterCell.X()),
                                 static_cast<float>(_initialRotationCenterCell.Y()),
                                 static_cast<float>(back));
            MoveTo(_initialRotationCenterCell);
        } else if (_startLocalCells) {
            // Storing the rotation leaves the turned footprint behind; the footprint of the start
            // (with its flip) is put back with it, so the object occupies what it occupied before.
            std::optional<CellSet> inner;
            // The inner area is copied first, because the Reset below replaces what the pointer
            // refers to.
            if (spatial.HasInnerArea() && spatial.InnerArea() != nullptr) {
                inner = *spatial.InnerArea();
            }
            spatial.Reset(static_cast<float>(_startCell.X()), static_cast<float>(_startCell.Y()),
                          *_startLocalCells, std::move(inner));
            spatial.SetFlipped(_startFlipped);
            footprintRestored = true;
        }
    }
    if (spatial.GetCell() != _startCell) {
        // Goes to the spatial module directly, because the mode's own MoveTo would snap a start
        // cell that lies off the step grid.
        spatial.MoveTo(_startCell);
    }
    // Skipped after a restored footprint, where the flip has already been put back with
    // SetFlipped; enclosures are left out as well.
    if (!footprintRestored && spatial.Flipped() != _startFlipped && !enclosure) {
        spatial.Flip();
    }
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::EntityRotatedMessage(_sender, _entity));
        _services.Bus->Publish(world::EntityMovedMessage(_sender, _entity, _startCell, spatial.GetCell()));
    }
    if (auto* container = _entity->GetModule<world::IEnclosureContainerModule>()) {
        for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
            if (contained == nullptr || contained->Spatial() == nullptr) {
                continue;
            }
            contained->SetCurrentState(world::GameEntityState::Default);
            if (auto* placeable = contained->GetModule<world::IPlaceableModule>()) {
                world::ISpatialModule& inner = *contained->Spatial();
                inner.MoveTo(placeable->PlacementStartCell());
                const std::int32_t rotation = placeable->PlacementStartRotation();
                inner.SetRotation(rotation);
                // The flip is derived from the rotation: a quarter turn, 90 or 270, counts as
                // flipped, while 0 and 180 do not.
                inner.SetFlipped(rotation == 90 || rotation == 270);
            }
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(world::EntityRotatedMessage(_sender, contained));
                _services.Bus->Publish(world::EntityMovedMessage(_sender, contained, _startCell,
                                                                 contained->Spatial()->GetCell()));
            }
        }
    }
    _entity->SetCurrentState(world::GameEntityState::Default);
    _placeableModule->PlacementCanceled();
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::ReopenWindowMessage(_sender, false, false));
    }
    CleanUp();
}

void MoveEntityInputMode::ClearInValidCells() {
    if (_services.Bus != nullptr) {
        // The message with no cell lists and no water offset takes the shown cells away.
        _services.Bus->Publish(ShowCellsMessage(_sender, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, std::nullopt, false));
    }
}

void MoveEntityInputMode::ClearArrows() {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(ShowMoveArrowsMessage(_sender, {}, _invalid, std::nullopt, false));
    }
}

void MoveEntityInputMode::CleanUp() {
    // Both flags are set first: input and arrow handlers test _started, and a pending end-of-frame
    // start tests _cleanedUp, so neither acts on the mode from here on.
    _started = false;
    _cleanedUp = true;
    _token.Dispose();
    ClearInValidCells();
    ClearArrows();
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(
            world::ShowEntityHighlightArrowsMessage(_sender, {}, std::nullopt, {}, {}, false));
        if (_hideAdvisor) {
            _services.Bus->Publish(HideAdvisorHintMessage(_sender, std::string("advisor_hint_move"), false));
        }
    }
}

} // namespace mirelon::input
