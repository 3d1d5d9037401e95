/*
 * Decides on which cells an entity may stand and keeps the answer for the placement modes. Spatial
 * notifications lead to RenewInvalidCellsAndReasons, which calls the virtual FindInvalidCells and
 * stores the result; GetInvalidCells hands out that stored result without computing it again.
 * AnyInvalidCellsAt takes another path: it judges a candidate anchor directly and leaves the
 * stored lists alone. While the entity is being placed, a move can also turn it towards a free
 * path cell before the lists are renewed.
 */
#include "world/factories/placement/GenericEntityPlaceableModule.h"

#include "kernel/services/IMessageBus.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IAgentModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace mirelon::world {

GenericEntityPlaceableModule::GenericEntityPlaceableModule(GameEntity& entity, PlacementContext context)
    : _entity(entity), _context(context) {}

void GenericEntityPlaceableModule::OnSpatialMoved(Cell, Cell, std::span<const Cell>) {
    if (_entity.CurrentState() != GameEntityState::Placing) {
        return;
    }
    // Turning comes first, since it can change the occupied cells and the lists must describe the
    // final stance.
    RotateEntityToPath();
    RenewInvalidCellsAndReasons();
}

void GenericEntityPlaceableModule::OnSpatialFlipped(std::span<const Cell>) {
    RenewInvalidCellsAndReasons();
}

void GenericEntityPlaceableModule::OnDeformed(std::span<const Cell>) {
    RenewInvalidCellsAndReasons();
}

void GenericEntityPlaceableModule::OnSpatialRotated(float, float, std::int32_t) {
    RenewInvalidCellsAndReasons();
}

// Both lists are rewritten together, so one PlaceOccupied is present exactly when at least one
// cell is invalid. A derived rule fills the same lists through its own FindInvalidCells.
void GenericEntityPlaceableModule::RenewInvalidCellsAndReasons() {
    _reasons.clear();
    _invalidCells = FindInvalidCells();
    if (!_invalidCells.empty()) {
        _reasons.push_back(NotPlaceableReason::PlaceOccupied());
    }
}

std::vector<Cell> GenericEntityPlaceableModule::GetInvalidCells(std::vector<NotPlaceableReason>& reasons) {
    reasons = _reasons;
    return _invalidCells;
}

CellSet GenericEntityPlaceableModule::GetOccupiedCells() const {
    const ISpatialModule* spatial = _entity.Spatial();
    return spatial != nullptr ? spatial->OccupiedCells() : CellSet();
}

std::vector<Cell> GenericEntityPlaceableModule::GetValidCells(const std::vector<Cell>* invalidCells) const {
    std::vector<Cell> valid;
    for (const Cell cell : GetOccupiedCells()) {
        if (invalidCells == nullptr ||
            std::find(invalidCells->begin(), invalidCells->end(), cell) == invalidCells->end()) {
            valid.push_back(cell);
        }
    }
    return valid;
}

std::vector<Cell> GenericEntityPlaceableModule::FindInvalidCells() {
    return GenericInvalidCells(true);
}

bool GenericEntityPlaceableModule::AnyInvalidCellsAt(Cell cell, bool) {
    return GenericProbe(cell, true);
}

// Judges the cells where the entity stands now. Agents count here, and a cell failing several
// tests is still added once. Without a spatial module there are no cells, so the result is empty.
std::vector<Cell> GenericEntityPlaceableModule::GenericInvalidCells(bool entranceStrip) const {
    std::vector<Cell> invalid;
    for (const Cell cell : GetOccupiedCells()) {
        if ((entranceStrip && OnEntranceStrip(cell)) || OtherNonGroundEntityAt(cell, false) ||
            !Unlocked(cell) || OwnParkPathAt(cell) || TerrainInvalid(cell)) {
            invalid.push_back(cell);
        }
    }
    return invalid;
}

// Judges a candidate anchor without moving the entity. Unlike GenericInvalidCells it ignores
// agents and does not test the terrain, so a false result does not promise an empty list after the
// move. With the strip tested, an anchor at Y 29 fails at once, while an unlocked one at Y 30 goes
// on to the footprint checks.
bool GenericEntityPlaceableModule::GenericProbe(Cell cell, bool entranceStrip) const {
    // The strip and the unlocked area are judged at the given cell only.
    if ((entranceStrip && OnEntranceStrip(cell)) || !Unlocked(cell)) {
        return true;
    }
    for (const Cell moved : MovedCells(cell)) {
        if (OtherNonGroundEntityAt(moved, true) || OwnParkPathAt(moved)) {
            return true;
        }
    }
    return false;
}

bool GenericEntityPlaceableModule::Unlocked(Cell cell) const {
    return _context.Environment.IsPositionUnlocked(cell.X(), cell.Y());
}

bool GenericEntityPlaceableModule::OwnParkPathAt(Cell cell) const {
    // Asks the own park's manager, whereas OtherNonGroundEntityAt asks the manager the entity
    // itself refers to. With no own park there is no path to collide with.
    const IEntityManager* own = _context.Environment.OwnEntityManager();
    return own != nullptr && !own->GetPathEntities(cell).empty();
}

bool GenericEntityPlaceableModule::TerrainInvalid(Cell cell) const {
    const std::optional<TerrainFlags> flags = _context.Environment.ProductTerrainFlags(_entity);
    if (!flags.has_value()) {
        return true;
    }
    return _context.Environment.IsCellWater(cell.X(), cell.Y()) == flags->GroundPlaceable;
}

bool GenericEntityPlaceableModule::OtherNonGroundEntityAt(Cell cell, bool ignoreAgents) const {
    for (const GameEntityPtr& other : _entity.EntityManager().GetNonGroundEntitiesAt(cell, ignoreAgents)) {
        // Compared by address, so the entity's own footprint never blocks it.
        if (other.get() != &_entity) {
            return true;
        }
    }
    return false;
}

bool GenericEntityPlaceableModule::WaterPlaceable() const {
    const std::optional<TerrainFlags> flags = _context.Environment.ProductTerrainFlags(_entity);
    return flags.has_value() && flags->WaterPlaceable;
}

bool GenericEntityPlaceableModule::GroundPlaceable() const {
    const std::optional<TerrainFlags> flags = _context.Environment.ProductTerrainFlags(_entity);
    return flags.has_value() && flags->GroundPlaceable;
}

std::vector<Cell> GenericEntityPlaceableModule::MovedCells(Cell cell) const {
    const ISpatialModule* spatial = _entity.Spatial();
    // The empty list leaves GenericProbe with the strip and unlocked tests alone.
    if (spatial == nullptr) {
        return {};
    }
    const Cell current = spatial->GetCell();
    // The footprint shifts by the distance between the anchors: from (10, 40) to (12, 39) the
    // offset is (2, -1), so an occupied cell (11, 41) becomes (13, 40).
    const std::int32_t dx = cell.X() - current.X();
    const std::int32_t dy = cell.Y() - current.Y();
    std::vector<Cell> moved;
    moved.reserve(static_cast<std::size_t>(spatial->OccupiedCells().Count()));
    for (const Cell occupied : spatial->OccupiedCells()) {
        moved.push_back(occupied.Translated(dx, dy));
    }
    return moved;
}

std::vector<Cell> GenericEntityPlaceableModule::WithoutRepetitions(const std::vector<Cell>& cells) {
    std::vector<Cell> unique;
    std::unordered_set<Cell> seen;
    for (const Cell cell : cells) {
        if (seen.insert(cell).second) {
            unique.push_back(cell);
        }
    }
    return unique;
}

bool GenericEntityPlaceableModule::IsOnBorder(Cell, std::int32_t, std::int32_t) const {
    return false;
}

bool GenericEntityPlaceableModule::AnyBlockedEntities(Cell cell, std::int32_t x, std::int32_t y) const {
    for (const GameEntityPtr& other :
         _entity.EntityManager().GetNonGroundEntitiesAt(cell.Translated(x, y), false)) {
        if (other.get() != &_entity && !other->HasModule<IAgentModule>()) {
            return true;
        }
    }
    return false;
}

void GenericEntityPlaceableModule::UserConfirmPlacement(std::function<void(bool)> confirmed) {
    // Calling an empty std::function would throw. The answer is given before this method returns,
    // so the caller must be ready for it right away.
    if (confirmed) {
        confirmed(true);
    }
}

void GenericEntityPlaceableModule::HighlightEntities() {
    EntitySequence good;
    EntitySequence bad;
    for (const GameEntityPtr& enclosure :
         _entity.EntityManager().GetEntitiesOfType(GameEntityTypes::ENCLOSURES())) {
        const auto* construction = enclosure->GetModule<IConstructionStateModule>();
        const auto* container = enclosure->GetModule<IEnclosureContainerModule>();
        // An enclosure without a construction module counts as built. One still under
        // construction, or without a container, goes to the bad list without CanHost being asked.
        const bool built = construction == nullptr || !construction->UnderConstruction();
        if (built && container != nullptr && container->CanHost(_entity, false)) {
            good.push_back(enclosure);
        } else {
            bad.push_back(enclosure);
        }
    }
    _context.Bus.Publish(ShowEntityHighlightArrowsMessage(
        _sender, std::move(good), std::nullopt, std::move(bad), Vector3{0.0f, 120.0f, 0.0f}, false));
}

// Tries the action spots in order, with up to four directions for each. The first spot whose
// target cell is free for paths decides, and later spots are not looked at.
void GenericEntityPlaceableModule::RotateEntityToPath() {
    // Turning moves the entity back to its cell, which notifies this module again.
    if (_rotatingToPath) {
        return;
    }
    auto* jobProvider = _entity.GetModule<IJobProvider>();
    if (jobProvider == nullptr || _entity.HasModule<IEnclosureObjectDataProvider>() ||
        _entity.HasModule<IEnclosureDataProvider>() || _entity.HasModule<IDecorationDataProvider>()) {
        return;
    }
    ISpatialModule* spatial = _entity.Spatial();
    if (spatial == nullptr) {
        return;
    }
    _rotatingToPath = true;
    struct Reset {
        bool& flag;
        // The destructor clears the flag on every way out, including the early return and an
        // exception; a flag left set would switch off turning for good.
        ~Reset() { flag = false; }
    } reset{_rotatingToPath};

    const GameEntityPtr self = _entity.shared_from_this();
    _context.Bus.Publish(EntityMovedMessage(_sender, self, std::nullopt, spatial->GetCell()));
    for (IActionSpot* spot : jobProvider->ActionSpots()) {
        const Cell remembered = spatial->GetCell();
        for (std::int32_t i = 0; i < 4; ++i) {
            const Vector3 forward = spot->Forward();
            // The target is the neighbour opposite to the spot's forward direction, with world z
            // taken as cell Y: a spot at (5, 40) with forward (0, 0, 1) looks at (5, 39).
            const Cell target = spot->GetCell().Translated(-static_cast<std::int32_t>(std::trunc(forward.x)),
                                                           -static_cast<std::int32_t>(std::trunc(forward.z)));
            if (_context.Environment.IsPathCellFree(target)) {
                spatial->RotateAround(spatial->X(), spatial->Y(), static_cast<float>(i * 90));
                spatial->MoveTo(remembered);
                return;
            }
            // The modulo wraps 270 to 0. Four failed tries add up to a full circle, so the next
            // spot starts from the same rotation as this one.
            spatial->SetRotation((spatial->Rotation() + 90) % 360);
            _context.Bus.Publish(EntityRotatedMessage(_sender, self));
        }
    }
}

} // namespace mirelon::world
