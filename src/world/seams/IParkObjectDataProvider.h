#pragma once

#include "world/entities/ITemplateNameProviderModule.h"

#include <string>

namespace mirelon::world {

// The data module of a park object or employee (its server record and template), as the entity
// layer reads it. The park model's data provider implements it; an entity's Data is its first
// such module.
class IParkObjectDataProvider : public ITemplateNameProviderModule {
public:
    // The record's server id in text form.
    virtual std::string Id() const = 0;
    // The id of the record's template.
    virtual std::string TemplateId() const = 0;
};

} // namespace mirelon::world
