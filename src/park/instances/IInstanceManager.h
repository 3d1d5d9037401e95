#pragma once

#include "park/instances/Instance.h"
#include "world/seams/IParkInstanceView.h"

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

// The park instance service: the own park, at most one foreign park, and which one is shown.
// Registered in the container under this interface and under world::IParkInstanceView.
class IInstanceManager : public world::IParkInstanceView {
public:
    // Own and Current throw std::logic_error while there is no instance (after DeInitialize).
    virtual Instance& Own() const = 0;
    // Null when no foreign park is loaded.
    virtual Instance* Friend() const = 0;
    virtual Instance& Current() const = 0;
    // True when the current instance is the own instance (the same object).
    bool IsOwn() const override = 0;
    virtual bool Switching() const = 0;

    // The instance whose entity manager the entity holds; null for an entity outside every park.
    Instance* GetInstanceByGameEntity(const world::GameEntity& entity) const;

    // Null while there is no current instance.
    world::IEntityManager* CurrentEntityManager() const override = 0;
};

} // namespace mirelon::park
