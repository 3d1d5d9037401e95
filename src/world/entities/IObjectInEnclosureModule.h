#pragma once

#include "world/entities/IGameEntityModule.h"

#include <memory>
#include <string>

namespace mirelon::world {

// The data module of an animal, enclosure object or enclosure decoration: which enclosure holds
// it. The enclosure's container sets and clears the enclosure when it takes the entity in or lets
// it go. Implementations hold the enclosure weakly: an enclosure also holds its contents.
class IObjectInEnclosureModule : public virtual IGameEntityModule {
public:
    virtual std::string AllowedEnclosureType() const = 0;
    // Null while no enclosure holds the entity.
    virtual std::shared_ptr<GameEntity> EnclosureEntity() const = 0;
    virtual void SetEnclosureEntity(const std::shared_ptr<GameEntity>& enclosure) = 0;
};

} // namespace mirelon::world
