#pragma once

#include "movement/PathGroups.h"
#include "park/paths/PathSeams.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <optional>

namespace mirelon::movement {

class PathNetwork;

// Writes a path tile into the walkability grid: the tile's inner shape (from its current type)
// for park or entrance walkers, the rest of the tile as path border. Acts on every state change
// but Placing, so a tile being dragged changes the grid only where it is put down.
class PathUnblockerModule : public world::GameEntityModule,
                            public world::IGameEntityStateListener,
                            public world::IDisposable,
                            public park::IPathUnblocker {
public:
    // group: the one the factory chose; UnblockPath works it out again from the tile's position.
    PathUnblockerModule(PathNetwork* network, PathGroups group);

    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void Dispose() override;

    virtual world::CellSet GetOccupiedCells() const;
    // Closes the tile's cells for every group.
    virtual void BlockPath();
    // Closes the cells of the last opening and lets the tiles around that spot open theirs again.
    virtual void BlockOld();
    void UnblockPath() override;

    PathGroups Group() const { return _group; }

protected:
    PathNetwork* Network() const { return _network; }
    // The cells of the last opening; none before the first.
    const std::optional<world::CellSet>& RememberedCells() const { return _oldOccupiedCells; }
    void Remember(world::CellSet cells) { _oldOccupiedCells = std::move(cells); }

private:
    PathNetwork* _network;
    PathGroups _group;
    std::optional<world::CellSet> _oldOccupiedCells;
    world::Cell _oldCell;
};

} // namespace mirelon::movement
