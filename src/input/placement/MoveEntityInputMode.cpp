#include "input/placement/MoveEntityInputMode.h"

#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "input/placement/PlacementMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ServiceLocator.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IGameEntityDataProvider.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::input {

namespace {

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

} // namespace

MoveEntityServices MoveEntityServices::FromLocator(platform::SceneGraph& graph) {
    MoveEntityServices services;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        services.Bus = locator->GetService<kernel::IMessageBus>();
        services.Input = dynamic_cast<InputManager*>(locator->GetService<kernel::IInputManager>());
        services.Loca = locator->GetService<kernel::ILoca>();
        services.Sound = locator->GetService<server::ISoundManager>();
    }
    services.Loop = &graph.Loop();
    platform::SceneGraph* scene = &graph;
    services.PointerCell = [scene]() -> std::optional<Cell> {
        if (ParkInputComponent* park = ParkInputComponent::Instance(*scene)) {
            return park->GetCurrentCell();
        }
        return std::nullopt;
    };
    return services;
}

MoveEntityInputMode::MoveEntityInputMode(world::GameEntityPtr entity, bool drag, bool discardFirstInvalidMsg,
                                         std::int32_t placementSteps, bool firstPlacement,
                                         MoveEntityServices services)
    : _services(std::move(services)), _entity(std::move(entity)), _drag(drag),
      _discardFirstInvalidMsg(discardFirstInvalidMsg), _placementSteps(placementSteps),
      _firstPlacement(firstPlacement) {
    if (_entity == nullptr || _entity->Spatial() == nullptr) {
        throw std::invalid_argument("MoveEntityInputMode needs an entity with a spatial module");
    }
    if (_placementSteps < 1) {
        throw std::invalid_argument("MoveEntityInputMode: placement steps below 1");
    }
    _placeableModule = _entity->GetModule<world::IPlaceableModule>();
    if (_placeableModule == nullptr) {
        throw std::invalid_argument("MoveEntityInputMode needs a placeable entity");
    }
    _entity->SetCurrentState(world::GameEntityState::Placing);
    if (_services.Bus != nullptr) {
        _token = _services.Bus->Subscribe<MoveArrowClickedMessage>(
            [this](const MoveArrowClickedMessage& message) { OnMoveArrowClicked(message); });
    }
    if (IsAnimal()) {
        _entity->Spatial()->SetRotation(180);
    }
    _initialRotation = _entity->Spatial()->Rotation();
    _initialRotationCenterCell = _entity->Spatial()->GetCell();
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
    world::ISpatialModule& spatial = *_entity->Spatial();
    _startCell = spatial.GetCell();
    _startFlipped = spatial.Flipped();
    _startLocalCells = spatial.LocalCells();
    if (_services.Loop != nullptr) {
        std::weak_ptr<bool> alive = _alive;
        _services.Loop->AtEndOfFrame([this, alive]() {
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
        if (const auto* data = _entity->GetModule<world::IEnclosureDataProvider>();
            data != nullptr && IsWater(data->EnclosureType())) {
            _needsWaterOffset = true;
        }
    }
    if (const auto* member = _entity->GetModule<world::IObjectInEnclosureModule>();
        member != nullptr && IsWater(member->AllowedEnclosureType())) {
        _needsWaterOffset = true;
    }
}

void MoveEntityInputMode::PostStart() {
    if (_entity->Disposed() || _entity->Spatial() == nullptr || !_started) {
        return;
    }
    if (_drag && _services.PointerCell) {
        if (const std::optional<Cell> pointer = _services.PointerCell()) {
            const world::Rectangle2D bounds = OccupiedCells().Bounds();
            MoveTo(pointer->Translated(-(bounds.Width / 2), -(bounds.Height / 2)));
        }
    }
    const Cell cell = _entity->Spatial()->GetCell();
    if (_services.Input != nullptr) {
        _services.Input->HandledTouchX = static_cast<float>(cell.X());
        _services.Input->HandledTouchY = static_cast<float>(cell.Y());
    }
    if (_entity->GetModule<world::IObjectInEnclosureModule>() != nullptr) {
        _placeableModule->HighlightEntities();
    }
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
    _drag = _drag && down;
    if (down) {
        if (IsHotZone(cell) || colliderHit) {
            _referenceCell = Snapped(cell);
        }
        return;
    }
    _referenceCell.reset();
    if (_placeableModule->AnyInvalidCellsAt(_entity->Spatial()->GetCell(), false)) {
        const Cell from = _entity->Spatial()->GetCell();
        for (const auto& [dx, dy] : ReleaseOffsets) {
            if (CheckCell(from.Translated(dx, dy))) {
                break;
            }
        }
    }
    if (!_cellSet) {
        OnCurrentCellSet(cell, true);
    }
    if (!_invalidReasons.empty()) {
        ShowMessages(cell);
    }
}

bool MoveEntityInputMode::CheckCell(Cell cell) {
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
    if (_referenceCell && OccupiedCells().Count() > 1) {
        const Cell at = _entity->Spatial()->GetCell();
        target = at.Translated(p.X() - _referenceCell->X(), p.Y() - _referenceCell->Y());
    }
    _referenceCell = p;
    MoveTo(target);
    RenewInvalidCells();
    RenewArrows();
    _cellSet = true;
}

void MoveEntityInputMode::MoveTo(Cell target) {
    const Cell snapped = Snapped(target);
    const Cell clamped = Cell::GetCell(std::max(0, snapped.X()), std::max(0, snapped.Y()));
    _entity->Spatial()->MoveTo(clamped);
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(
            world::EntityMovedMessage(_sender, _entity, _startCell, _entity->Spatial()->GetCell()));
    }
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
    const auto dx = static_cast<std::int32_t>(message.Direction.x);
    const auto dy = static_cast<std::int32_t>(message.Direction.y);
    MoveTo(_entity->Spatial()->GetCell().Translated(_placementSteps * dx, _placementSteps * dy));
    RenewInvalidCells();
    RenewArrows();
}

void MoveEntityInputMode::Rotate(std::int32_t degree) {
    world::ISpatialModule& spatial = *_entity->Spatial();
    IsRotating = true;
    spatial.SetRotation(((spatial.Rotation() + degree) % 360 + 360) % 360);
    spatial.RotateAround(static_cast<float>(_initialRotationCenterCell.X()),
                         static_cast<float>(_initialRotationCenterCell.Y()), static_cast<float>(degree));
    MoveTo(_initialRotationCenterCell);
    RenewInvalidCells();
    RenewArrows();
    ShowMessages(spatial.GetCell());
    if (IsEnclosure()) {
        IsRotating = false;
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
        const std::string text =
            _services.Loca != nullptr ? _services.Loca->Get(reason.Display()) : reason.Display();
        _services.Bus->Publish(park::ShowTextEffectMessageMessage(_sender, text, {}, cell, "", true));
    }
}

void MoveEntityInputMode::ConfirmPlacement(std::function<void(bool)> callback) {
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
    _placeableModule->PlacementCommit();
    if (auto* data = _entity->GetModule<world::IGameEntityDataProvider>()) {
        data->CommitUpdate(false);
    }
    _entity->SetCurrentState(world::GameEntityState::Default);
    if (auto* container = _entity->GetModule<world::IEnclosureContainerModule>()) {
        for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
            if (contained == nullptr || contained->Spatial() == nullptr) {
                continue;
            }
            contained->SetCurrentState(world::GameEntityState::Default);
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(world::EntityMovedMessage(_sender, contained, _startCell,
                                                                 contained->Spatial()->GetCell()));
            }
        }
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(world::RespawnFootPrintsMessage(_sender, _entity));
        }
    }
    PlaySetDownSound();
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
    world::ISpatialModule& spatial = *_entity->Spatial();
    const bool enclosure = IsEnclosure();
    bool footprintRestored = false;
    if (!IsAnimal()) {
        const std::int32_t r = spatial.Rotation();
        spatial.SetRotation(_initialRotation);
        if (enclosure) {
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
        spatial.MoveTo(_startCell);
    }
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
