#pragma once

#include <memory>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class VOParkObject;

// What the spawning needs of the entity factories: an entity for a stored park object record,
// not yet added to any manager; none when it cannot be made now (it is asked again next frame).
class IParkObjectFactory {
public:
    virtual ~IParkObjectFactory() = default;
    virtual std::shared_ptr<world::GameEntity> CreateEntity(VOParkObject& record) = 0;
};

// The module of an enclosure that takes in the animals, objects and decorations its records
// place in it, once the whole park is spawned.
class IEnclosureContainerModule {
public:
    virtual ~IEnclosureContainerModule() = default;
    virtual void InitializeContainedEntities() = 0;
};

} // namespace mirelon::park
