#pragma once

#include "movement/jobs/JobProviderModule.h"

#include <cstdint>
#include <functional>

namespace mirelon::movement {

class PathNetwork;

// Registers its provider on path cells near the entity instead of on its own cells: each cell
// bordering the entity on the four sides registers itself when it is a free park path, otherwise
// the first free one further out within the spot range. Re-registers when the entity moves to
// another park's entity manager.
class RangedJobProviderModule : public JobProviderModule, public world::IGameEntityManagerListener {
public:
    // The current park instance's path network; null while there is none.
    using NetworkSource = std::function<PathNetwork*()>;

    RangedJobProviderModule(NetworkSource currentNetwork, IJobProviderRegistry& registry,
                            world::CellSet localSpotCells, std::int32_t spotRange, IJobProvider& provider);

    void OnNewEntityManager(world::IEntityManager& oldValue) override;

    const world::CellSet& BorderCells() const { return _borderCells; }

protected:
    std::vector<world::Cell> GetCellsToRegister() override;
    // The range search from one border cell; false when it registered nothing further out.
    bool RegisterAt(world::Cell cell) override;

private:
    bool IsPathCell(world::Cell cell) const;
    // Registers at the first free path cell of the arm from `from` along step, at most depth cells.
    void TryArm(world::Cell from, world::Cell step, std::int32_t depth);

    NetworkSource _currentNetwork;
    std::int32_t _spotRange;
    PathNetwork* _pathNetwork = nullptr;
    world::CellSet _borderCells;
};

} // namespace mirelon::movement
