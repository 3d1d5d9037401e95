#pragma once

#include <memory>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

// The module of an enclosure that takes in the animals, objects and decorations its records
// place in it, once the whole park is spawned.
class IEnclosureContainerModule {
public:
    virtual ~IEnclosureContainerModule() = default;
    virtual void InitializeContainedEntities() = 0;
};

} // namespace mirelon::park
