/*
 * Closes the cells under an entity in the walkability grid and gives them back when it moves or
 * goes. OnEntityStateChanged drives this: UnblockOld undoes the last closing, then BlockPath
 * closes the present cells, and Dispose undoes through UnblockPath. The base class gives back one
 * fixed group, while EnclosureMemberPathBlocker widens the area by a cell on each side and records
 * what the cells carried before, so both of its undo methods run the same Restore.
 */
#include "movement/blockers/PathBlockerModule.h"

#include "movement/PathNetwork.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::movement {

namespace {

// Every group bit the cell carries now.
std::uint32_t GroupsAt(const PathNetwork& network, world::Cell cell) {
    std::uint32_t groups = 0;
    // The test against 0 ends the loop when the shift pushes the top bit out; 0 would otherwise
    // pass the comparison with All for ever.
    for (std::uint32_t bit = 1; bit != 0 && bit <= Bits(PathGroups::All); bit <<= 1) {
        if (!network.IsCellBlocked(cell, static_cast<PathGroups>(bit))) {
            groups |= bit;
        }
    }
    return groups;
}

} // namespace

PathBlockerModule::PathBlockerModule(PathNetwork* network, PathGroups group)
    : _network(network), _group(group) {}

world::CellSet PathBlockerModule::GetOccupiedCells() const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return {};
    }
    return owner->Spatial()->OccupiedCells();
}

void PathBlockerModule::BlockPath() {
    if (_network == nullptr) {
        return;
    }
    const world::CellSet cells = GetOccupiedCells();
    _network->SetInaccessibleCells(&cells, PathGroups::All);
}

void PathBlockerModule::UnblockOld() {
    if (_network != nullptr) {
        _network->SetAccessibleCells(&_oldOccupiedCells, _group);
    }
}

void PathBlockerModule::UnblockPath() {
    if (_network == nullptr) {
        return;
    }
    const world::CellSet cells = GetOccupiedCells();
    _network->SetAccessibleCells(&cells, _group);
}

void PathBlockerModule::OnEntityStateChanged(world::GameEntityState, world::GameEntityState newState) {
    const world::GameEntity* owner = Owner();
    if (newState == world::GameEntityState::Placing || owner == nullptr || owner->Spatial() == nullptr) {
        return;
    }
    if (owner->Spatial()->X() <= 0.0f || owner->Spatial()->Y() <= 0.0f) {
        return;
    }
    // Giving back comes before closing: where the old and new areas overlap, the opposite order
    // would reopen cells that were just closed.
    if (!_oldOccupiedCells.Empty()) {
        UnblockOld();
    }
    BlockPath();
}

void PathBlockerModule::Dispose() {
    const world::GameEntity* owner = Owner();
    // With no owner there is no state to ask for, and the cells are given back as in any state but
    // Placing.
    if (_network != nullptr &&
        (owner == nullptr || owner->CurrentState() != world::GameEntityState::Placing)) {
        UnblockPath();
    }
}

// Objects and decorations in enclosures.

world::CellSet EnclosureMemberPathBlocker::GetOccupiedCells() const {
    world::CellSet cells = PathBlockerModule::GetOccupiedCells();
    // The loop walks a copy because the set itself grows inside it. One occupied cell becomes 3 by
    // 3, and a 2 by 2 object becomes 4 by 4, so 16 cells.
    const world::CellSet occupied = cells;
    for (const world::Cell cell : occupied) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                cells.Add(cell.Translated(dx, dy));
            }
        }
    }
    return cells;
}

void EnclosureMemberPathBlocker::BlockPath() {
    PathNetwork* network = Network();
    if (network == nullptr) {
        return;
    }
    const world::CellSet cells = GetOccupiedCells();
    _previousGroups.clear();
    // The groups have to be read before the closing below wipes them.
    for (const world::Cell cell : cells) {
        _previousGroups.emplace_back(cell, GroupsAt(*network, cell));
    }
    SetOldOccupiedCells(cells);
    network->SetInaccessibleCells(&cells, PathGroups::All);
    network->SetAccessibleCells(&cells, Group());
}

void EnclosureMemberPathBlocker::Restore() {
    PathNetwork* network = Network();
    if (network == nullptr) {
        return;
    }
    const std::uint32_t blockers = Bits(PathGroups::EnclosureObjects | PathGroups::EnclosureDecos);
    // Cells are restored one at a time since each has its own groups. Say A closed a shared ring
    // cell that carried Enclosure, and B then recorded A's group there. When B goes first, that
    // bit keeps the cell closed; when A goes, Enclosure is opened again.
    for (const auto& [cell, groups] : _previousGroups) {
        world::CellSet one;
        one.Add(cell);
        network->SetInaccessibleCells(&one, Group());
        // A cell another object held when this one closed it stays closed: that object gives it
        // back when it goes.
        if ((groups & blockers) == 0) {
            network->SetAccessibleCells(&one, static_cast<PathGroups>(groups));
        }
    }
    // Emptied so that a second Restore with no BlockPath in between writes nothing.
    _previousGroups.clear();
}

void EnclosureMemberPathBlocker::UnblockOld() {
    Restore();
}

void EnclosureMemberPathBlocker::UnblockPath() {
    Restore();
}

void EnclosureMemberPathBlocker::ClearOldOccupiedCells() {
    // Both memories go together: the cell set decides whether a state change undoes anything, and
    // the record holds what Restore would write.
    PathBlockerModule::ClearOldOccupiedCells();
    _previousGroups.clear();
}

} // namespace mirelon::movement
