/*
 * Chooses the path cells around an entity at which its provider is registered. The base class's
 * ReRegister drives both overrides: GetCellsToRegister supplies the border cells as starting
 * points, and RegisterAt searches outwards from each. The registered list thus holds the path
 * cells found, not the starting points. While no path network can be obtained, nothing is
 * registered.
 */
#include "movement/jobs/RangedJobProviderModule.h"

#include "movement/PathNetwork.h"

#include <utility>

namespace mirelon::movement {

RangedJobProviderModule::RangedJobProviderModule(NetworkSource currentNetwork, IJobProviderRegistry& registry,
                                                 world::CellSet localSpotCells, std::int32_t spotRange,
                                                 IJobProvider& provider)
    : JobProviderModule(registry, std::move(localSpotCells), provider),
      _currentNetwork(std::move(currentNetwork)), _spotRange(spotRange) {}

void RangedJobProviderModule::OnNewEntityManager(world::IEntityManager&) {
    ReRegister();
}

std::vector<world::Cell> RangedJobProviderModule::GetCellsToRegister() {
    // Not filtered against the registered cells as in the base class; AddRegistration drops a path
    // cell that several searches reach.
    _borderCells = CellSet().GetBorderingCells(false);
    return std::vector<world::Cell>(_borderCells.begin(), _borderCells.end());
}

bool RangedJobProviderModule::IsPathCell(world::Cell cell) const {
    return _pathNetwork->IsCellFree(cell, PathGroups::ParkPaths);
}

// The starting cell is not tested, and a depth of zero or less tests nothing.
void RangedJobProviderModule::TryArm(world::Cell from, world::Cell step, std::int32_t depth) {
    world::Cell cell = from;
    for (std::int32_t k = 0; k < depth; ++k) {
        cell = cell.Translated(step);
        if (IsPathCell(cell)) {
            AddRegistration(cell);
            return;
        }
    }
}

// The border cell counts as the first step of the range. With range 3, direction (1, 0) and border
// cell (5, 2), it tests (5, 2), (6, 2) and (7, 2) and stops at the first free path cell.
bool RangedJobProviderModule::RegisterAt(world::Cell cell) {
    if (_pathNetwork == nullptr && _currentNetwork) {
        _pathNetwork = _currentNetwork();
    }
    if (_pathNetwork == nullptr) {
        return false;
    }
    if (IsPathCell(cell)) {
        AddRegistration(cell);
        return true;
    }
    const std::optional<world::Cell> direction = CellSet().GetNextCellInBorderDirection(cell);
    if (!direction) {
        return false;
    }
    const world::Cell d = *direction;
    const bool diagonal = d.X() != 0 && d.Y() != 0;
    const world::Cell alongX = world::Cell::GetCell(d.X(), 0);
    const world::Cell alongY = world::Cell::GetCell(0, d.Y());
    if (diagonal) {
        // A hit on a side arm neither ends the diagonal search nor changes the return value, so
        // one corner can register several cells.
        TryArm(cell, alongX, _spotRange - 1);
        TryArm(cell, alongY, _spotRange - 1);
    }
    world::Cell next = cell;
    for (std::int32_t i = 1; i < _spotRange; ++i) {
        next = next.Translated(d);
        if (IsPathCell(next)) {
            AddRegistration(next);
            return true;
        }
        if (diagonal) {
            // Arms shorten as the diagonal advances, keeping the total number of steps within the
            // range: for range 4 the depths are 3 at the border cell, then 2, 1 and 0.
            TryArm(next, alongX, _spotRange - 1 - i);
            TryArm(next, alongY, _spotRange - 1 - i);
        }
    }
    return false;
}

} // namespace mirelon::movement
