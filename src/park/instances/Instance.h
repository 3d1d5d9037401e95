#pragma once

#include "park/instances/IParkManager.h"
#include "park/instances/InstanceType.h"

#include <memory>

namespace mirelon::world {
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::park {

// One loaded park: its entity manager, park manager and path network, all owned by it.
class Instance {
public:
    Instance(std::unique_ptr<world::IEntityManager> entityManager, std::unique_ptr<IParkManager> parkManager,
             std::unique_ptr<park::IPathNetwork> pathNetwork, bool isOwn, InstanceType instanceType);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    world::IEntityManager& EntityManager() const { return *_entityManager; }
    IParkManager& ParkManager() const { return *_parkManager; }
    park::IPathNetwork& PathNetwork() const { return *_pathNetwork; }
    bool IsOwn() const { return _isOwn; }
    InstanceType InstanceTyp() const { return _instanceType; }
    bool Disposed() const { return _disposed; }

    // The first call disposes the entity manager and the path network; later calls do nothing.
    // The park manager ends with the instance.
    void Dispose();

private:
    std::unique_ptr<world::IEntityManager> _entityManager;
    std::unique_ptr<IParkManager> _parkManager;
    std::unique_ptr<park::IPathNetwork> _pathNetwork;
    bool _isOwn;
    InstanceType _instanceType;
    bool _disposed = false;
};

} // namespace mirelon::park
