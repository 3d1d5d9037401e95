#pragma once

#include "content/resources/ResourceDefinition.h"
#include "platform/assets/Asset.h"
#include "platform/loop/Routine.h"

#include <memory>
#include <variant>
#include <vector>

namespace mirelon::content {

using AssetPtr = std::shared_ptr<platform::Asset>;
using AssetList = std::vector<AssetPtr>;
// What a loader hands a type handler: one loaded object or a sequence of them.
using LoadedData = std::variant<AssetPtr, AssetList>;

// Puts what was loaded for a definition into its repository. The routine's first step, which
// stores the asset and announces it, runs inside the call that starts it.
class IResourceTypeHandler {
public:
    virtual ~IResourceTypeHandler() = default;
    virtual platform::Routine Handle(ResourceDefinitionPtr def, LoadedData data) = 0;
};

} // namespace mirelon::content
