#include "park/instances/Instance.h"

#include "park/instances/IPathNetwork.h"
#include "world/entities/IEntityManager.h"

#include <stdexcept>

namespace mirelon::park {

Instance::Instance(std::unique_ptr<world::IEntityManager> entityManager,
                   std::unique_ptr<IParkManager> parkManager, std::unique_ptr<park::IPathNetwork> pathNetwork,
                   bool isOwn, InstanceType instanceType)
    : _entityManager(std::move(entityManager)), _parkManager(std::move(parkManager)),
      _pathNetwork(std::move(pathNetwork)), _isOwn(isOwn), _instanceType(instanceType) {
    if (!_entityManager) {
        throw std::invalid_argument("entityManager");
    }
    if (!_parkManager) {
        throw std::invalid_argument("parkManager");
    }
    if (!_pathNetwork) {
        throw std::invalid_argument("pathNetwork");
    }
}

// The entity manager goes first: releasing its entities lets their modules re-register on the
// path network, which must still exist then.
Instance::~Instance() {
    _entityManager.reset();
    _parkManager.reset();
    _pathNetwork.reset();
}

void Instance::Dispose() {
    if (_disposed) {
        return;
    }
    _disposed = true;
    // The grids are released even when an entity's disposal fails.
    try {
        _entityManager->Dispose();
    } catch (...) {
        _pathNetwork->Dispose();
        throw;
    }
    _pathNetwork->Dispose();
}

} // namespace mirelon::park
