#pragma once

#include "content/resources/ResourceDefinition.h"

#include <string>

namespace mirelon::content {

class IResourceLoader;
class IResourceTypeHandler;

// The registry of every loadable name and the one door through which assets are asked for.
// Callers never get the asset from here: they wait for the repository's ResourceMessage (or
// ResourceFailedMessage) with the name and read the repository.
class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    virtual bool IsPreloadDone() const = 0;
    // The definition with its type's handler attached, or nullptr for an unknown name. Throws
    // std::out_of_range when no handler is registered for the definition's type.
    virtual ResourceDefinitionPtr GetResourceDefinition(const std::string& name) = 0;
    virtual void LoadResource(const std::string& name) = 0;
    virtual void UnloadResource(const std::string& name) = 0;
    virtual void SetResourceLoader(IResourceLoader* loader) = 0;
    virtual void AddResourceTypeHandler(const std::string& type, IResourceTypeHandler* handler) = 0;
    virtual void Initialize() = 0;
    virtual void DeInitialize() = 0;
    virtual bool AssetLoadedInSession(const std::string& location) const = 0;
};

} // namespace mirelon::content
