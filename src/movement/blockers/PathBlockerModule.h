#pragma once

#include "movement/PathGroups.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mirelon::movement {

class PathNetwork;

// Closes an object's cells in the walkability grid on every state change but Placing (and not at
// all for an object at x or y 0 or below), first giving back what it closed last time.
class PathBlockerModule : public world::GameEntityModule,
                          public world::IGameEntityStateListener,
                          public world::IDisposable {
public:
    PathBlockerModule(PathNetwork* network, PathGroups group);

    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void Dispose() override;

    virtual world::CellSet GetOccupiedCells() const;
    virtual void BlockPath();
    virtual void UnblockOld();
    virtual void UnblockPath();

    const world::CellSet& OldOccupiedCells() const { return _oldOccupiedCells; }
    // Forgets the last closing, so the next state change gives nothing back (the ground under the
    // object was opened anew).
    virtual void ClearOldOccupiedCells() { _oldOccupiedCells.Clear(); }

protected:
    PathNetwork* Network() const { return _network; }
    PathGroups Group() const { return _group; }
    void SetOldOccupiedCells(world::CellSet cells) { _oldOccupiedCells = std::move(cells); }

private:
    PathNetwork* _network;
    PathGroups _group;
    world::CellSet _oldOccupiedCells;
};

// An object or decoration inside an enclosure: its cells and the ring of eight around them are
// closed for everybody and then carry only the blocker's group.
//
// Each cell's groups from before the closing are kept and given back exactly, so a ring cell next
// to a path tile keeps its path groups and a cell outside the enclosure never becomes enclosure
// ground. A cell that already carried a blocker's group (the ring of a neighbouring object) is
// left closed, for that object to give back.
class EnclosureMemberPathBlocker : public PathBlockerModule {
public:
    using PathBlockerModule::PathBlockerModule;

    world::CellSet GetOccupiedCells() const override;
    void BlockPath() override;
    void UnblockOld() override;
    void UnblockPath() override;
    void ClearOldOccupiedCells() override;

private:
    // Closes the group on the kept cells and gives them their groups back.
    void Restore();

    std::vector<std::pair<world::Cell, std::uint32_t>> _previousGroups;
};

class EnclosureObjectPathBlockerModule : public EnclosureMemberPathBlocker {
public:
    explicit EnclosureObjectPathBlockerModule(PathNetwork* network)
        : EnclosureMemberPathBlocker(network, PathGroups::EnclosureObjects) {}
};

class EnclosureDecorationPathBlockerModule : public EnclosureMemberPathBlocker {
public:
    explicit EnclosureDecorationPathBlockerModule(PathNetwork* network)
        : EnclosureMemberPathBlocker(network, PathGroups::EnclosureDecos) {}
};

} // namespace mirelon::movement
