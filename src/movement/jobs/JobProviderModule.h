#pragma once

#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <memory>
#include <vector>

namespace mirelon::movement {

class IJobProvider;
class IJobProviderRegistry;

// Keeps a provider (usually another module of the same entity) registered in the cell index at
// its entity's cells while the entity is live in the park. A picked-up object offers nothing: it is
// deregistered, and its reservations released, until it is put down again.
class JobProviderModule : public world::IGameEntityModule, public world::ISpatialStateListener {
public:
    // Both are borrowed. The module may outlive the registry (it then leaves it alone).
    JobProviderModule(IJobProviderRegistry& registry, world::CellSet localSpotCells, IJobProvider& provider);
    ~JobProviderModule() override;
    JobProviderModule(const JobProviderModule&) = delete;
    JobProviderModule& operator=(const JobProviderModule&) = delete;

    world::GameEntity* Owner() const override { return _owner; }
    // Registers when the owner is in state Default; otherwise (no owner included) deregisters.
    void SetOwner(world::GameEntity* owner) override;

    void OnSpatialMoved(world::Cell oldCell, world::Cell newCell,
                        std::span<const world::Cell> oldOccupiedCells) override;
    void OnSpatialFlipped(std::span<const world::Cell> oldOccupiedCells) override;
    void OnDeformed(std::span<const world::Cell> oldOccupiedCells) override;
    void OnSpatialRotated(float, float, std::int32_t) override {}

    void ReRegister();
    void Deregister();
    const std::vector<world::Cell>& RegisteredCells() const { return _registeredCells; }

protected:
    virtual std::vector<world::Cell> GetCellsToRegister();
    virtual bool RegisterAt(world::Cell cell);
    virtual bool DeregisterFrom(world::Cell cell);
    // Adds the cell to the registered list and the index when it is not listed yet.
    void AddRegistration(world::Cell cell);

    const world::CellSet& CellSet() const { return _cellSet; }
    IJobProviderRegistry& Registry() const { return _registry; }

private:
    IJobProviderRegistry& _registry;
    std::weak_ptr<const void> _registryAlive;
    IJobProvider& _jobProvider;
    world::CellSet _cellSet;
    std::vector<world::Cell> _registeredCells;
    world::GameEntity* _owner = nullptr;
};

} // namespace mirelon::movement
