#pragma once

#include "world/entities/GameEntityType.h"
#include "world/entities/IGameEntityModule.h"

#include <string>

namespace mirelon::world {

// Names the entity's kind. The first such module of an entity decides its key in the entity
// index; its GameEntityType answers typed cell queries.
class ITemplateNameProviderModule : public virtual IGameEntityModule {
public:
    virtual std::string TemplateName() const = 0;
    virtual world::GameEntityType GameEntityType() const = 0;
};

} // namespace mirelon::world
