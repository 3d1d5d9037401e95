/*
 * Runs the bulldozer from pointer input to the commit that sends the marked decorations to the
 * warehouse or pays for their move. A press starts a rectangle, cell changes rebuild a provisional
 * selection, and the release turns that selection into the marking, which taps then adjust. In
 * move mode the marked group is shifted and turned on the spot, and each change re-checks its
 * cells, which decides whether commit is enabled. Renderer looks are stored before they are
 * painted red and are put back on deselect, commit, cancel and destruction. Commit and cancel both
 * end in CleanUp, where the started flag stops a second pass. BulldozerStarter owns the mode and
 * replaces it on each start.
 */
#include "features/decorations/BulldozerInputMode.h"

#include "content/localisation/Loca.h"
#include "input/modes/InputManager.h"
#include "input/placement/PlacementMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/land/IExtensionManager.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/core/Log.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/hud/GroundInputButtonProvider.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace mirelon::features {

namespace {

// Gives null when the entity has no component or one of another type, so callers must check before
// painting.
platform::SceneObject* SceneObjectOf(const world::GameEntity& entity) {
    auto* view = dynamic_cast<world::GameEntityComponent*>(entity.EntityComponent());
    return view != nullptr ? &view->Owner() : nullptr;
}

// Makes a new material on each call, so a cut-out value set for one renderer does not reach
// another. The texture may be null.
std::shared_ptr<platform::Material> MarkingMaterial(std::shared_ptr<platform::Texture> texture) {
    auto material =
        std::make_shared<platform::Material>("RedSelected", BulldozerInputMode::MarkingShader, std::string());
    material->SetMainTexture(std::move(texture));
    return material;
}

// An entity without decoration data counts as an ordinary one, not as an event decoration.
bool IsEventDecoration(const world::GameEntity& entity) {
    const auto* decoration = entity.GetModule<park::DecorationDataProvider>();
    return decoration != nullptr && decoration->IsEventDecoration();
}

} // namespace

// Fills in what can be found and leaves the rest at its default: without a locator the service
// pointers stay null, and without a graph there is neither bar nor camera lock. The text function
// is set in either case.
BulldozerServices BulldozerServices::FromLocator(platform::SceneGraph* graph) {
    BulldozerServices services;
    if (kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance()) {
        services.Bus = locator->GetService<kernel::IMessageBus>();
        services.Input = locator->GetService<kernel::IInputManager>();
        if (const auto* instances = locator->GetService<world::IParkInstanceView>()) {
            services.Entities = instances->CurrentEntityManager();
        }
        services.Balance = locator->GetService<server::IBalanceProvider>();
        services.Payments = locator->GetService<server::IPaymentManager>();
        if (const auto* land = locator->GetService<park::IExtensionManager>()) {
            // The manager pointer is captured by value, so it has to outlive the mode that keeps
            // this function.
            services.IsPositionUnlocked = [land](world::Cell cell) {
                return land->IsPositionUnlocked(cell.X(), cell.Y());
            };
        }
        services.Constants = locator->GetService<kernel::IGameConstants>();
        services.Pins = locator->GetService<world::IPinUIRenderManager>();
    }
    if (graph != nullptr) {
        // The panel is looked up when the function is called, which Start does, not when the
        // services are gathered.
        services.Bar = [graph] { return ui::GroundInputButtonProvider::Instance(*graph); };
        // The camera is searched for on each call, so no pointer to it is kept between calls;
        // without a camera the call does nothing.
        services.LockCameraRotation = [graph](bool locked) {
            if (auto* camera = graph->FindComponent<presentation::CameraComponent>(true)) {
                camera->SetLockRotation(locked);
            }
        };
    }
    services.Text = [](const std::string& key, const std::optional<std::int32_t>& amount) {
        return amount ? content::Loca::Get(key, "amount", std::to_string(*amount)) : content::Loca::Get(key);
    };
    return services;
}

// Locks the camera rotation and subscribes to arrow clicks already here, before Start; the handler
// ignores clicks until the mode has started and move mode is on.
BulldozerInputMode::BulldozerInputMode(BulldozerServices services) : _services(std::move(services)) {
    if (_services.Constants != nullptr) {
        // The constant is cut to a whole number, so 12.7 would give 12. Without constants the
        // limit stays 0, and then only event decorations can be marked.
        _selectionLimit =
            static_cast<std::int32_t>(std::trunc(_services.Constants->GetNumber(SelectionLimitConstant)));
    }
    if (_services.LockCameraRotation) {
        _services.LockCameraRotation(true);
    }
    if (_services.Bus != nullptr) {
        _arrowClicked = _services.Bus->Subscribe<input::MoveArrowClickedMessage>(
            [this](const input::MoveArrowClickedMessage& message) {
                if (!_started || !_moveModeactive) {
                    return;
                }
                const world::Cell corner = GetTopLeftCell(GetAllOccupiedCells());
                // An arrow click moves the group by whole steps from its present corner: corner
                // (4, 7) with direction (1, 0) and step 1 gives target (5, 7). Fractions are cut
                // towards zero, so a component of 0.9 does not move it.
                MoveTo(corner.Translated(
                    _stepSize * static_cast<std::int32_t>(std::trunc(message.Direction.x)),
                    _stepSize * static_cast<std::int32_t>(std::trunc(message.Direction.y))));
            });
    }
}

// The renderers can outlive the mode, so any that are still painted get their look back here.
// Stopping the mode in the input manager is left to the owner.
BulldozerInputMode::~BulldozerInputMode() {
    ChangeAllToOrigMaterial();
}

// The corners may come in any order: (4, 2) and (2, 3) span X 2 to 4 and Y 2 to 3, which gives 3 *
// 2 = 6 cells starting with (2, 2), (3, 2), (4, 2). The same cell twice gives one cell. The row
// order also decides which objects are taken first when a limit is near.
std::vector<world::Cell> BulldozerInputMode::GetSetFromCorners(world::Cell a, world::Cell b) {
    const std::int32_t left = std::min(a.X(), b.X());
    const std::int32_t right = std::max(a.X(), b.X());
    const std::int32_t bottom = std::min(a.Y(), b.Y());
    const std::int32_t top = std::max(a.Y(), b.Y());
    std::vector<world::Cell> cells;
    cells.reserve(static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(top - bottom + 1));
    for (std::int32_t y = bottom; y <= top; ++y) {
        for (std::int32_t x = left; x <= right; ++x) {
            cells.push_back(world::Cell::GetCell(x, y));
        }
    }
    return cells;
}

// This corner is the group's anchor for all moves: shifts are measured from it. For (3, 1), (2, 9)
// and (2, 4) it is (2, 4), because X is compared before Y.
world::Cell BulldozerInputMode::GetTopLeftCell(const std::vector<world::Cell>& cells) {
    if (cells.empty()) {
        return world::Cell::GetCell(0, 0);
    }
    return *std::min_element(cells.begin(), cells.end(), [](world::Cell l, world::Cell r) {
        return l.X() != r.X() ? l.X() < r.X() : l.Y() < r.Y();
    });
}

void BulldozerInputMode::Start() {
    _started = true;
    ShowPins(false);
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::BulldozerModeStartedMessage(_sender, this));
    }
    _bulldozerButtonProvider = _services.Bar ? _services.Bar() : nullptr;
    if (_services.LockCameraRotation) {
        _services.LockCameraRotation(true);
    }
    // The marking the panel kept from the last use comes back.
    if (_bulldozerButtonProvider != nullptr && !_bulldozerButtonProvider->CachedEntities().empty()) {
        for (const world::GameEntityPtr& entity : _bulldozerButtonProvider->CachedEntities()) {
            // Cached objects may have been disposed since they were stored, and one listed twice
            // must be marked once. The limit and the fuel balance are not asked again here.
            if (entity != nullptr && !entity->Disposed() && !IsMarked(entity.get())) {
                Mark(entity);
            }
        }
        // Mark does not touch the counter, so it is set from the list after the whole cache has
        // been taken over.
        _selectedCount = static_cast<std::int32_t>(_markedEntities.size());
        _bulldozerButtonProvider->RemoveCachedEntitys();
        PaintMarkingRed();
    }
    RefreshBar();
}

// The counter includes event decorations, although they pass without the limit and fuel checks.
// With 5 fuel and 2 event decorations chosen, 3 ordinary ones still fit. Callers raise the counter
// after each accepted entity, so the next check sees it.
bool BulldozerInputMode::MayAddToSelection(const world::GameEntity& entity) const {
    if (IsEventDecoration(entity)) {
        return true;
    }
    return !_moveModeactive && _selectedCount < _selectionLimit && _selectedCount < FuelBalance() &&
           entity.GetModule<park::DecorationDataProvider>() != nullptr;
}

// Returns true only when the entity was newly marked and counted. Painting it and refreshing the
// cells are left to the caller.
bool BulldozerInputMode::AddEntityWithCheck(const world::GameEntityPtr& entity) {
    if (entity == nullptr || IsMarked(entity.get()) || !MayAddToSelection(*entity)) {
        return false;
    }
    Mark(entity);
    ++_selectedCount;
    return true;
}

void BulldozerInputMode::SetDown(bool down, world::Cell cell, bool, bool) {
    if (down) {
        // The list covers one gesture, so a new press drops what the last release put there.
        _justMarked.clear();
        // A press on the group's cells remembers the grabbed cell, from which a drag in move mode
        // measures its shift. This runs before the early return below, because move mode needs it
        // too.
        if (IsHotZone(cell)) {
            _referenceCell = cell;
        }
    } else if (_referenceCell) {
        _referenceCell.reset();
        ShowMessages(cell);
    }
    // With camera mode or move mode on, a drag must not open or close a marking rectangle.
    if (_initialDragCompleted || _moveModeactive) {
        return;
    }
    // A second press while a rectangle is open matches neither branch, so the first start cell
    // stays in force.
    if (down && !_startCell) {
        ClearCurrentSelection();
        _startCell = cell;
        // The start cell belongs to the rectangle from the first moment.
        UpdateCurrentSelection(cell, cell);
        RefreshBar();
        return;
    }
    if (!down && _startCell) {
        ChangeAllToOrigMaterial();
        // The text is shown, but the release still goes on, since event decorations may have been
        // selected without fuel.
        if (FuelBalance() < 1) {
            ShowText(Localised(NoFuelText, std::nullopt), 1.0f, 0.0f, 0.0f, *_startCell, false);
        }
        // These entities were counted when the rectangle took them in, so the counter is not
        // raised again. Noting them in the just-marked list lets OnEntitySelected recognise the
        // tap of the same gesture.
        for (const world::GameEntityPtr& entity : _currentSelection) {
            if (!IsMarked(entity.get())) {
                Mark(entity);
                _justMarked.push_back(entity.get());
            }
        }
        PaintMarkingRed();
        _currentSelection.clear();
        _currentSet.clear();
        _startCell.reset();
        RefreshBar();
        platform::EngineLog::Info("[Bulldozer] " + std::to_string(_markedEntities.size()) + " marked");
    }
}

void BulldozerInputMode::OnCurrentCellSet(std::optional<world::Cell> cell, bool changed) {
    if (!cell || !changed) {
        return;
    }
    if (_moveModeactive && _referenceCell) {
        const world::Cell corner = GetTopLeftCell(GetAllOccupiedCells());
        // The group follows the pointer by the difference to the grabbed cell: corner (10, 10),
        // grabbed (12, 11) and pointer (14, 11) give target (12, 10).
        const world::Cell target =
            corner.Translated(cell->X() - _referenceCell->X(), cell->Y() - _referenceCell->Y());
        // The pointer's cell becomes the new reference. Without this the next change would add the
        // shift already made once more.
        _referenceCell = cell;
        MoveTo(target);
        return;
    }
    if (!_initialDragCompleted && _startCell) {
        UpdateCurrentSelection(*_startCell, *cell);
        RefreshBar();
    }
}

// Gives back the count and the look of the provisional selection. Both must happen before the
// lists are emptied, or the limit would stay used up by entities no longer selected.
void BulldozerInputMode::ClearCurrentSelection() {
    for (const world::GameEntityPtr& entity : _currentSelection) {
        --_selectedCount;
        ChangeToOrigMaterial(*entity);
    }
    _currentSelection.clear();
    _currentSet.clear();
}

// Rebuilds the selection from nothing on each change, so objects that fall outside a shrinking
// rectangle lose their colour and free their place under the limit.
void BulldozerInputMode::UpdateCurrentSelection(world::Cell a, world::Cell b) {
    ClearCurrentSelection();
    const std::vector<world::Cell> rectangle = GetSetFromCorners(a, b);
    if (_services.Entities != nullptr) {
        for (const world::Cell& cell : rectangle) {
            // Agents never join a marking, so the drag does not ask for them.
            for (const world::GameEntityPtr& entity :
                 _services.Entities->GetNonGroundEntitiesAt(cell, true)) {
                // An object covering several cells turns up once for each of them, and the set
                // lets it in once. The limit check comes last and sees the counter as raised by
                // the entities before it.
                if (entity == nullptr || IsMarked(entity.get()) || _currentSet.count(entity.get()) > 0 ||
                    !MayAddToSelection(*entity)) {
                    continue;
                }
                _currentSelection.push_back(entity);
                _currentSet.insert(entity.get());
                ++_selectedCount;
                ChangeToRedMaterial(*entity);
            }
        }
    }
    // The cells of the chosen objects go into the second list, the one that carries the blocked
    // cells in move mode.
    ShowCells(rectangle, GetAllOccupiedCells());
}

// Toggles one object by tap. Camera mode does not prevent this, but move mode does, since the
// group must stay the same while it is being moved.
void BulldozerInputMode::OnEntitySelected(world::GameEntity* entity) {
    if (_moveModeactive || entity == nullptr) {
        return;
    }
    // The marking gesture that ended with this tap has marked it already.
    if (const auto just = std::find(_justMarked.begin(), _justMarked.end(), entity);
        just != _justMarked.end()) {
        _justMarked.erase(just);
        RefreshBar();
        return;
    }
    if (IsMarked(entity)) {
        --_selectedCount;
        std::erase_if(_markedEntities, [entity](const world::GameEntityPtr& e) { return e.get() == entity; });
        _markedSet.erase(entity);
        // The occupied cells are gathered after the entity has left the list, so its own cells are
        // no longer shown.
        ShowCells(std::vector<world::Cell>{}, GetAllOccupiedCells());
        ChangeToOrigMaterial(*entity);
    } else if (AddEntityWithCheck(entity->shared_from_this())) {
        ShowCells(std::vector<world::Cell>{}, GetAllOccupiedCells());
        ChangeToRedMaterial(*entity);
    }
    RefreshBar();
}

// Gives an empty text for no selection. Event decorations can push the count past the limit, and
// the text then names the limit: with a limit of 20 and 22 chosen it shows 20.
std::string BulldozerInputMode::GetAmountText() const {
    if (_selectedCount == 0) {
        return {};
    }
    if (_selectedCount < _selectionLimit) {
        return Localised(AmountText, _selectedCount);
    }
    return Localised(LimitReachedText, _selectionLimit);
}

// Camera mode on means that drags no longer mark and the rotation is free; off brings back marking
// and the lock. The new state is returned.
bool BulldozerInputMode::ToggleCameraMode() {
    _initialDragCompleted = !_initialDragCompleted;
    RefreshBar();
    if (_services.LockCameraRotation) {
        _services.LockCameraRotation(!_initialDragCompleted);
    }
    return _initialDragCompleted;
}

bool BulldozerInputMode::ToggleMoveMode() {
    _moveModeactive = !_moveModeactive;
    if (_moveModeactive) {
        for (const world::GameEntityPtr& entity : _markedEntities) {
            entity->SetCurrentState(world::GameEntityState::Placing);
        }
        // The corner is stored before anything has moved. Cancelling measures the way back from
        // it, and commit passes the offset to it on to the move command.
        _startCorner = GetTopLeftCell(GetAllOccupiedCells());
        // The cells are checked before the arrows are sent, because the arrow message carries the
        // invalid flag set by that check.
        RenewInvalidCells();
        RenewArrows();
        return true;
    }
    for (const world::GameEntityPtr& entity : _markedEntities) {
        entity->SetCurrentState(world::GameEntityState::Default);
    }
    // Leaving by the toggle counts as giving up the move: the group is turned and shifted back to
    // where it stood.
    CleanupMoveMode();
    return false;
}

void BulldozerInputMode::MoveTo(world::Cell target) {
    // The stored turning centre belongs to the old place. Keeping it would make the next turn
    // swing the group around a point it has left.
    _rotationCell.reset();
    const world::Cell corner = GetTopLeftCell(GetAllOccupiedCells());
    const auto dx = static_cast<float>(target.X() - corner.X());
    const auto dy = static_cast<float>(target.Y() - corner.Y());
    // The same shift goes to each object, so their distances within the group are kept. Objects
    // without a spatial module are passed over and send no message.
    for (const world::GameEntityPtr& entity : _markedEntities) {
        world::ISpatialModule* spatial = entity->Spatial();
        if (spatial == nullptr) {
            continue;
        }
        spatial->Move(dx, dy);
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(
                world::EntityMovedMessage(_sender, entity, std::nullopt, spatial->GetCell()));
        }
    }
    RenewInvalidCells();
    RenewArrows();
}

// In move mode the group's corner, not its middle, lands on the clicked cell, and the reasons
// against that place appear there.
void BulldozerInputMode::OnClicked(world::Cell cell) {
    if (!_moveModeactive) {
        return;
    }
    MoveTo(cell);
    ShowMessages(cell);
}

bool BulldozerInputMode::IsHotZone(world::Cell cell) {
    // Once the group is grabbed, each cell counts as hot until the release, so a fast drag that
    // leaves the group's cells does not lose it.
    if (_referenceCell) {
        return true;
    }
    const std::vector<world::Cell> occupied = GetAllOccupiedCells();
    return std::find(occupied.begin(), occupied.end(), cell) != occupied.end();
}

void BulldozerInputMode::SpinSelected(std::int32_t degree, bool visualize) {
    if (_markedEntities.empty()) {
        return;
    }
    // Whole turns drop out of the running total, so 450 becomes 90 before the new angle is added
    // at the end.
    while (_degree >= 360.0f) {
        _degree -= 360.0f;
    }
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (const world::GameEntityPtr& entity : _markedEntities) {
        if (const world::ISpatialModule* spatial = entity->Spatial()) {
            minX = std::min(minX, spatial->X());
            maxX = std::max(maxX, spatial->X());
            minY = std::min(minY, spatial->Y());
            maxY = std::max(maxY, spatial->Y());
        }
    }
    // The box spans the objects' positions, not their cells. X values 2 and 5 give 2 + 1.5 = 3.5,
    // cut to 3. The centre is kept for later turns until a move clears it, so rounding cannot make
    // a repeatedly turned group wander. If no object has a spatial module, the minimum stays above
    // the maximum and no centre is stored.
    if (!_rotationCell && minX <= maxX) {
        _rotationCell =
            world::Cell::GetCell(static_cast<std::int64_t>(std::trunc(minX + (maxX - minX) * 0.5f)),
                                 static_cast<std::int64_t>(std::trunc(minY + (maxY - minY) * 0.5f)));
    }
    const world::Cell centre = _rotationCell.value_or(world::Cell::GetCell(0, 0));
    for (const world::GameEntityPtr& entity : _markedEntities) {
        world::ISpatialModule* spatial = entity->Spatial();
        if (spatial == nullptr) {
            continue;
        }
        // The remainder keeps the sign of the turned angle.
        spatial->SetRotation((spatial->Rotation() + degree) % 360);
        spatial->RotateAround(static_cast<float>(centre.X()), static_cast<float>(centre.Y()),
                              static_cast<float>(degree));
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(world::EntityRotatedMessage(_sender, entity));
            _services.Bus->Publish(
                world::EntityMovedMessage(_sender, entity, std::nullopt, spatial->GetCell()));
        }
    }
    RenewInvalidCells();
    RenewArrows();
    if (visualize) {
        const world::ISpatialModule* first = _markedEntities.front()->Spatial();
        ShowRotationEffect(first != nullptr ? first->Rotation() : 0);
        ShowMessages(first != nullptr ? first->GetCell() : centre);
    }
    // The total is what CleanupMoveMode turns back, so it must take in each turn, negative ones as
    // well.
    _degree += static_cast<float>(degree);
}

void BulldozerInputMode::ShowRotationEffect(std::int32_t) {}

// Undoes a move that was not committed. The turn goes back first and the shift second, because a
// turned group has a different corner and would otherwise be measured wrongly.
void BulldozerInputMode::CleanupMoveMode() {
    _moveModeactive = false;
    if (_degree != 0.0f) {
        SpinSelected(static_cast<std::int32_t>(-_degree), true);
    }
    _degree = 0.0f;
    const world::Cell corner = GetTopLeftCell(GetAllOccupiedCells());
    // The corner is read after turning back, so the difference is a plain shift: start (5, 5) and
    // now (8, 4) give (-3, 1).
    const std::int32_t dx = _startCorner.X() - corner.X();
    const std::int32_t dy = _startCorner.Y() - corner.Y();
    for (const world::GameEntityPtr& entity : _markedEntities) {
        world::ISpatialModule* spatial = entity->Spatial();
        if (spatial != nullptr && (dx != 0 || dy != 0)) {
            spatial->Move(static_cast<float>(dx), static_cast<float>(dy));
        }
        entity->SetCurrentState(world::GameEntityState::Default);
        if (auto* placeable = entity->GetModule<world::IPlaceableModule>()) {
            placeable->PlacementCanceled();
        }
        if (_services.Bus != nullptr && spatial != nullptr) {
            _services.Bus->Publish(
                world::EntityMovedMessage(_sender, entity, std::nullopt, spatial->GetCell()));
        }
    }
    ClearArrows();
    // The check runs once more at the original place, so the shown cells, the invalid flag and the
    // commit button match it again.
    RenewInvalidCells();
}

// Must run after each change of position, as it rebuilds the reasons, the invalid flag, the shown
// cells and the state of the commit button together.
void BulldozerInputMode::RenewInvalidCells() {
    _invalidReasons.clear();
    std::vector<world::Cell> invalid;
    std::vector<world::Cell> valid;
    for (const world::GameEntityPtr& entity : _markedEntities) {
        auto* placeable = entity->GetModule<world::IPlaceableModule>();
        if (placeable == nullptr) {
            continue;
        }
        // The reasons reported by the object itself are dropped, since they may concern members of
        // the same group; the loop below collects its own.
        std::vector<world::NotPlaceableReason> ignored;
        // The group's objects stand on cells of their own: an object's valid cells are its cells
        // less its own invalid ones, which keeps each look-up to the object's few cells.
        std::vector<world::Cell> own;
        for (const world::Cell& cell : placeable->GetInvalidCells(ignored)) {
            // Only objects outside the group and locked land stand in the way.
            if (_services.Entities != nullptr) {
                const world::EntitySequence there = _services.Entities->GetNonGroundEntitiesAt(cell, false);
                const bool occupied =
                    std::any_of(there.begin(), there.end(), [this](const world::GameEntityPtr& e) {
                        // Cells held by marked objects do not block, so the group can be shifted
                        // by one cell onto places its own members are leaving.
                        return e != nullptr && !IsMarked(e.get());
                    });
                if (occupied) {
                    own.push_back(cell);
                    // One reason is added per occupied cell. Locked land makes the place invalid
                    // without adding a reason, so ShowMessages has no text for it.
                    _invalidReasons.push_back(world::NotPlaceableReason::PlaceOccupied());
                }
            }
            if (_services.IsPositionUnlocked && !_services.IsPositionUnlocked(cell)) {
                own.push_back(cell);
            }
        }
        const std::vector<world::Cell> entityValid = placeable->GetValidCells(&own);
        invalid.insert(invalid.end(), own.begin(), own.end());
        valid.insert(valid.end(), entityValid.begin(), entityValid.end());
    }
    // A single blocked cell of one object makes the whole group's place invalid.
    _invalid = !invalid.empty();
    ShowCells(valid, _invalid ? std::optional<std::vector<world::Cell>>(invalid) : std::nullopt);
    if (_bulldozerButtonProvider != nullptr) {
        _bulldozerButtonProvider->EnableCommitButton(!_invalid);
    }
}

void BulldozerInputMode::RenewArrows() {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(
            input::ShowMoveArrowsMessage(_sender, GetAllOccupiedCells(), _invalid, std::nullopt, false));
    }
}

void BulldozerInputMode::ClearArrows() {
    if (_services.Bus != nullptr) {
        // An empty cell list takes the place of the group's cells, so there is nothing left to put
        // arrows around.
        _services.Bus->Publish(input::ShowMoveArrowsMessage(_sender, {}, _invalid, std::nullopt, false));
    }
}

void BulldozerInputMode::ClearInValidCells() {
    ShowCells(std::nullopt, std::nullopt);
}

void BulldozerInputMode::ShowCells(std::optional<std::vector<world::Cell>> valid,
                                   std::optional<std::vector<world::Cell>> invalid) {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(input::ShowCellsMessage(_sender, std::move(valid), std::move(invalid),
                                                       std::nullopt, std::nullopt, std::nullopt, false));
    }
}

// Shows one text for each collected reason at the given cell; with an empty list nothing appears.
void BulldozerInputMode::ShowMessages(world::Cell cell) {
    for (const world::NotPlaceableReason& reason : _invalidReasons) {
        ShowText(Localised(reason.Display(), std::nullopt), 1.0f, 1.0f, 1.0f, cell, true);
    }
}

void BulldozerInputMode::ShowText(const std::string& text, float r, float g, float b, world::Cell cell,
                                  bool fading) {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(park::ShowTextEffectMessageMessage(
            _sender, text, park::ShowTextEffectMessageMessage::Colour{r, g, b, 1.0f}, cell, "", fading));
    }
}

// Has two outcomes, a paid move or a removal. In both a failed price check returns before anything
// changes, so the marking and the mode stay and the player can go on.
void BulldozerInputMode::CommitInternal() {
    if (!_started) {
        return;
    }
    if (_moveModeactive) {
        const world::Cell corner = GetTopLeftCell(GetAllOccupiedCells());
        // The offset leads from the present place back to the start, not forwards: start (5, 5)
        // and present (8, 4) give (-3, 1). The objects already stand at the new place when the
        // command is made.
        auto command = std::make_shared<park::MoveMultipleCommand>(
            _markedEntities,
            world::Cell::GetCell(_startCorner.X() - corner.X(), _startCorner.Y() - corner.Y()));
        // Short of fuel (event decorations skip the fuel check): the wallet says so, the mode stays.
        if (!command->ValidatePrice(false)) {
            return;
        }
        if (_services.Payments != nullptr) {
            _services.Payments->ExecuteRequest(*command);
        } else {
            // Without a payment manager the command runs directly.
            command->Execute();
        }
        platform::EngineLog::Info("[Bulldozer] moved " + std::to_string(_markedEntities.size()) +
                                  " objects for " + std::to_string(_markedEntities.size()) + " fuel");
        // The group stays where it was put: leaving move mode must not take it back.
        _moveModeactive = false;
        ShowPins(true);
        ChangeAllToOrigMaterial();
        // The pointer is copied before CleanUp, which can stop this mode in the input manager, so
        // the lines after it read no member.
        ui::GroundInputButtonProvider* bar = _bulldozerButtonProvider;
        CleanUp();
        if (bar != nullptr) {
            bar->RemoveCachedEntitys();
        }
        return;
    }
    if (_markedEntities.empty()) {
        return;
    }
    auto command = std::make_shared<park::RemoveMultipleCommand>(_markedEntities);
    if (!command->ValidatePrice(false)) {
        return;
    }
    // The colours go back before the objects leave the park.
    ChangeAllToOrigMaterial();
    if (_services.Payments != nullptr) {
        _services.Payments->ExecuteRequest(*command);
    } else {
        command->Execute();
    }
    platform::EngineLog::Info("[Bulldozer] sent " + std::to_string(_markedEntities.size()) +
                              " decorations to the warehouse for " + std::to_string(_markedEntities.size()) +
                              " fuel");
    ShowPins(true);
    CleanUp();
}

void BulldozerInputMode::RemoveAllSelectedDecoration() {
    if (_markedEntities.empty()) {
        return;
    }
    auto command = std::make_shared<park::RemoveMultipleCommand>(_markedEntities);
    // The painted looks go back before the command runs, as in the commit.
    ChangeAllToOrigMaterial();
    if (_services.Payments != nullptr) {
        _services.Payments->ExecuteRequest(*command);
    } else {
        command->Execute();
    }
}

void BulldozerInputMode::CancelInternal() {
    // Stopping the mode from CleanUp comes back here: the cancel has run already.
    if (!_started) {
        return;
    }
    // The group must be put back while it is still listed as marked, since CleanUp empties the
    // lists.
    if (_moveModeactive) {
        CleanupMoveMode();
    }
    ChangeAllToOrigMaterial();
    ShowPins(true);
    CleanUp();
}

// The shared end of commit and cancel. A second call returns at once because the flag is already
// down, so the reopen message goes out once per started mode.
void BulldozerInputMode::CleanUp() {
    if (!_started) {
        return;
    }
    // Lowered before anything else: stopping the mode further down calls CancelInternal again, and
    // that call must find the flag down.
    _started = false;
    ClearInValidCells();
    ClearArrows();
    ChangeAllToOrigMaterial();
    _markedEntities.clear();
    _markedSet.clear();
    _currentSelection.clear();
    _currentSet.clear();
    _justMarked.clear();
    _selectedCount = 0;
    _startCell.reset();
    _referenceCell.reset();
    // Once, however the mode ends: the window it came from opens again.
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::ReopenWindowMessage(_sender, false, false));
    }
    kernel::IInputManager* input = _services.Input;
    // The mode is stopped only while it is still the current one; a mode that has taken its place
    // is left running.
    if (input != nullptr && input->GetCurrentInputMode() == static_cast<kernel::IInputMode*>(this)) {
        input->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

void BulldozerInputMode::ToggleInputMode() {
    if (_services.Input != nullptr) {
        _services.Input->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

// Collects the cells of both the open rectangle and the marking. A cell shared by two objects
// appears twice, which does not affect the corner or the hot-zone search.
std::vector<world::Cell> BulldozerInputMode::GetAllOccupiedCells() const {
    std::vector<world::Cell> cells;
    for (const auto* list : {&_currentSelection, &_markedEntities}) {
        for (const world::GameEntityPtr& entity : *list) {
            if (const world::ISpatialModule* spatial = entity->Spatial()) {
                cells.insert(cells.end(), spatial->OccupiedCells().begin(), spatial->OccupiedCells().end());
            }
        }
    }
    return cells;
}

bool BulldozerInputMode::IsMarked(const world::GameEntity* entity) const {
    return _markedSet.count(entity) > 0;
}

// Keeps list and set in step, the list for order and ownership, the set for look-ups. The caller
// must rule out duplicates and adjust the counter.
void BulldozerInputMode::Mark(const world::GameEntityPtr& entity) {
    _markedEntities.push_back(entity);
    _markedSet.insert(entity.get());
}

// Without a balance service the fuel counts as 0, so ordinary decorations cannot be marked.
std::int64_t BulldozerInputMode::FuelBalance() const {
    return _services.Balance != nullptr ? _services.Balance->Balance().GetBalance(server::Currency::Fuel) : 0;
}

void BulldozerInputMode::RefreshBar() {
    if (_bulldozerButtonProvider != nullptr) {
        _bulldozerButtonProvider->Refresh();
    }
}

void BulldozerInputMode::ShowPins(bool visible) {
    if (_services.Pins != nullptr) {
        _services.Pins->SetPinLayerVisible(visible);
    }
}

std::string BulldozerInputMode::Localised(const std::string& key,
                                          const std::optional<std::int32_t>& amount) const {
    if (_services.Text) {
        return _services.Text(key, amount);
    }
    // Without a text function, key "k" and amount 3 give "k 3".
    return amount ? key + " " + std::to_string(*amount) : key;
}

// Stores each mesh renderer's look and then paints it. Calling it again for a painted entity
// changes nothing, because its renderers are already in the set; the stored look therefore stays
// the one from before the marking.
void BulldozerInputMode::ChangeToRedMaterial(const world::GameEntity& entity) {
    platform::SceneObject* object = SceneObjectOf(entity);
    if (dynamic_cast<const world::MeshRenderModule*>(entity.Renderer()) == nullptr || object == nullptr) {
        return;
    }
    std::vector<PaintedRenderer>* painted = nullptr;
    for (platform::Renderer* renderer : object->GetComponentsInChildren<platform::Renderer>(true)) {
        // Particles keep their look; a renderer painted already keeps what it stored.
        if (dynamic_cast<platform::MeshRenderer*>(renderer) == nullptr &&
            dynamic_cast<platform::SkinnedMeshRenderer*>(renderer) == nullptr) {
            continue;
        }
        if (!_paintedRenderers.insert(renderer).second) {
            continue;
        }
        // The map entry is made with the first renderer that needs storing, so an entity without
        // one leaves no empty entry.
        if (painted == nullptr) {
            painted = &_originalEntityMaterials[&entity];
        }
        const std::span<const std::shared_ptr<platform::Material>> materials = renderer->SharedMaterials();
        // The materials are copied out before any swap, since the span only looks at the
        // renderer's own list.
        PaintedRenderer stored{renderer,
                               platform::RefTo(*renderer),
                               {materials.begin(), materials.end()},
                               renderer->Colour(),
                               false};
        // The first material decides how the whole renderer is treated, whatever shaders the other
        // slots use.
        const std::shared_ptr<platform::Material>& first = renderer->SharedMaterial();
        bool marked = first == nullptr; // a part drawn in its colour alone
        if (first != nullptr && first->ShaderName() == SwayingTreeShader) {
            // The foliage's picture and its cut-out go over to the marking material.
            auto material = MarkingMaterial(first->MainTexture());
            if (const auto cutout = first->GetFloat(platform::Material::PropertyToID(TreeCutoutProperty))) {
                material->SetFloat(platform::Material::PropertyToID(MarkingCutoutProperty), *cutout);
            }
            // Everything needed from the first material has been read by now; it is held by
            // reference to the renderer's slot, which this call changes.
            renderer->SetSharedMaterial(std::move(material));
            stored.Swapped = marked = true;
        } else if (first != nullptr &&
                   (first->ShaderName() == UnlitShader || first->ShaderName() == WavingShader)) {
            std::vector<std::shared_ptr<platform::Material>> swapped;
            // Each slot gets a marking material, an empty one too, so the number of slots stays
            // the same.
            for (const std::shared_ptr<platform::Material>& material : materials) {
                swapped.push_back(MarkingMaterial(material != nullptr ? material->MainTexture() : nullptr));
            }
            renderer->SetSharedMaterials(std::move(swapped));
            stored.Swapped = marked = true;
        }
        // The marking material tints red; so does the colour the scene's views draw.
        if (marked) {
            renderer->SetColour(MarkingRed);
        }
        // A renderer that kept its look is stored as well; restoring then just sets the colour it
        // already had.
        painted->push_back(std::move(stored));
    }
}

void BulldozerInputMode::RestorePainted(const PaintedRenderer& painted) {
    platform::Renderer* renderer = painted.Renderer.Get();
    // The renderer may have been destroyed with its object while it was painted; then there is
    // nothing to put back.
    if (renderer == nullptr) {
        return;
    }
    if (painted.Swapped) {
        renderer->SetSharedMaterials(painted.Materials);
    }
    renderer->SetColour(painted.Colour);
}

void BulldozerInputMode::ChangeToOrigMaterial(const world::GameEntity& entity) {
    const auto found = _originalEntityMaterials.find(&entity);
    if (found == _originalEntityMaterials.end()) {
        return;
    }
    for (const PaintedRenderer& painted : found->second) {
        RestorePainted(painted);
        // The key is only compared and never followed, so it can be erased even when the renderer
        // is gone. If it stayed in the set, the next marking would skip this renderer.
        _paintedRenderers.erase(painted.Key);
    }
    _originalEntityMaterials.erase(found);
}

// Works from the stored looks and not from the marking lists, so it also reaches the objects of an
// open rectangle. Both containers are emptied together, and a second call finds nothing to do.
void BulldozerInputMode::ChangeAllToOrigMaterial() {
    for (const auto& [entity, renderers] : _originalEntityMaterials) {
        for (const PaintedRenderer& painted : renderers) {
            RestorePainted(painted);
        }
    }
    _originalEntityMaterials.clear();
    _paintedRenderers.clear();
}

void BulldozerInputMode::PaintMarkingRed() {
    for (const world::GameEntityPtr& entity : _markedEntities) {
        ChangeToRedMaterial(*entity);
    }
}

// The body runs before the owned mode is freed, so the input manager lets go of the mode while it
// still exists. If another mode is current, it is left alone.
BulldozerStarter::~BulldozerStarter() {
    if (_mode == nullptr) {
        return;
    }
    if (kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance()) {
        if (auto* input = locator->GetService<kernel::IInputManager>();
            input != nullptr &&
            input->GetCurrentInputMode() == static_cast<kernel::IInputMode*>(_mode.get())) {
            input->StopInputMode(kernel::InputModeStop::Cancel);
        }
    }
}

bool BulldozerStarter::StartBulldozer() {
    BulldozerServices services = BulldozerServices::FromLocator(&_graph);
    // StartInputMode is called on the concrete manager, hence the cast. It gives null for a
    // missing service as well as for another implementation.
    auto* input = dynamic_cast<input::InputManager*>(services.Input);
    // Nothing has been changed up to here, so a refused start leaves a running bulldozer as it
    // was.
    if (input == nullptr || services.Entities == nullptr) {
        return false;
    }
    if (_mode != nullptr &&
        services.Input->GetCurrentInputMode() == static_cast<kernel::IInputMode*>(_mode.get())) {
        // The running mode is cancelled before the new one is made, so its objects are back in
        // place and in their own colours when the new marking begins.
        services.Input->StopInputMode(kernel::InputModeStop::Cancel);
    }
    auto mode = std::make_unique<BulldozerInputMode>(std::move(services));
    // The reference stays valid after the swap, which exchanges ownership and does not move the
    // mode itself. The local pointer then holds the former mode and frees it on return, after the
    // new one has started.
    BulldozerInputMode& started = *mode;
    // The mode before stays alive until it is no longer current.
    std::swap(_mode, mode);
    input->StartInputMode(started);
    return true;
}

} // namespace mirelon::features
