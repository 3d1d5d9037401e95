/*
 * Lists a provider in the registry under its entity's cells and takes it out again when the entity
 * leaves the Default state. SetOwner and OnDeformed lead to ReRegister, which refreshes the cell
 * set, clears the old entries and hands the result of GetCellsToRegister to RegisterAt cell by
 * cell. _registeredCells records where this module registered, so removal works from that list and
 * not from the entity's present cells. Registry calls are guarded by the liveness token, because
 * the registry may be destroyed first.
 */
#include "movement/jobs/JobProviderModule.h"

#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/IJobProviderRegistry.h"
#include "movement/jobs/JobreservationHandler.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>

namespace mirelon::movement {

JobProviderModule::JobProviderModule(IJobProviderRegistry& registry, world::CellSet localSpotCells,
                                     IJobProvider& provider)
    : _registry(registry), _registryAlive(registry.Liveness()), _jobProvider(provider),
      _cellSet(std::move(localSpotCells)) {}

JobProviderModule::~JobProviderModule() {
    // The index must never list a provider that is gone. No reservation release here: the
    // provider may already be destroyed.
    if (_registryAlive.expired()) {
        // Once the token has expired _registry is a dangling reference, so it must not be touched.
        return;
    }
    std::vector<world::Cell> distinct;
    for (const world::Cell cell : _registeredCells) {
        if (std::find(distinct.begin(), distinct.end(), cell) == distinct.end()) {
            distinct.push_back(cell);
            _registry.DeregisterJobProviderFrom(_jobProvider, cell);
        }
    }
}

void JobProviderModule::SetOwner(world::GameEntity* owner) {
    // Stored first, since ReRegister reads the new cells through the owner.
    _owner = owner;
    if (_owner != nullptr && _owner->CurrentState() == world::GameEntityState::Default) {
        ReRegister();
        return;
    }
    _cellSet = world::CellSet();
    Deregister();
}

void JobProviderModule::ReRegister() {
    // Without an owner or spatial module the last known set stays in use, at first the one given
    // to the constructor.
    if (_owner != nullptr && _owner->Spatial() != nullptr) {
        _cellSet = _owner->Spatial()->OccupiedCells();
    }
    // Runs before GetCellsToRegister, whose base version skips cells still listed. Going from
    // cells A, B to B, C drops A and B, then registers B and C afresh.
    Deregister();
    for (const world::Cell cell : GetCellsToRegister()) {
        RegisterAt(cell);
    }
}

void JobProviderModule::Deregister() {
    if (_registeredCells.empty()) {
        return;
    }
    // Reached only when at least one cell was listed: a call on an unregistered module leaves the
    // reservations alone.
    _jobProvider.GetJobreservationHandler().ReleaseReservation();
    std::vector<world::Cell> distinct;
    for (const world::Cell cell : _registeredCells) {
        if (std::find(distinct.begin(), distinct.end(), cell) == distinct.end()) {
            distinct.push_back(cell);
            DeregisterFrom(cell);
        }
    }
    // Cleared even if the registry is gone and DeregisterFrom did nothing, so the next call
    // returns at once.
    _registeredCells.clear();
}

std::vector<world::Cell> JobProviderModule::GetCellsToRegister() {
    std::vector<world::Cell> cells;
    for (const world::Cell cell : _cellSet) {
        if (std::find(_registeredCells.begin(), _registeredCells.end(), cell) == _registeredCells.end()) {
            cells.push_back(cell);
        }
    }
    return cells;
}

bool JobProviderModule::RegisterAt(world::Cell cell) {
    AddRegistration(cell);
    return true;
}

void JobProviderModule::AddRegistration(world::Cell cell) {
    // Tested before the list changes, so that no cell is listed which the registry never received.
    if (_registryAlive.expired()) {
        return;
    }
    if (std::find(_registeredCells.begin(), _registeredCells.end(), cell) == _registeredCells.end()) {
        _registeredCells.push_back(cell);
        _registry.RegisterJobProviderAt(_jobProvider, cell);
    }
}

bool JobProviderModule::DeregisterFrom(world::Cell cell) {
    if (_registryAlive.expired()) {
        return false;
    }
    _registry.DeregisterJobProviderFrom(_jobProvider, cell);
    return true;
}

void JobProviderModule::OnSpatialMoved(world::Cell, world::Cell, std::span<const world::Cell>) {
    if (_owner == nullptr || _owner->CurrentState() != world::GameEntityState::Default) {
        Deregister();
    }
}

void JobProviderModule::OnSpatialFlipped(std::span<const world::Cell>) {
    if (_owner == nullptr || _owner->CurrentState() != world::GameEntityState::Default) {
        Deregister();
    }
}

void JobProviderModule::OnDeformed(std::span<const world::Cell>) {
    ReRegister();
}

} // namespace mirelon::movement
