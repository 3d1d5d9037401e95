/*
 * Declares how named resources are loaded and released, along with the record of names asked for
 * and handles kept.
 */
#pragma once

#include "content/resources/ResourceDefinition.h"
#include "platform/assets/IAssetCatalogue.h"

#include <string>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::content {

class IResourceLoader {
public:
    virtual ~IResourceLoader() = default;
    virtual void LoadResource(ResourceDefinitionPtr def) = 0;
    virtual void UnloadResource(const std::string& name) = 0;
    virtual void UnloadInstance(platform::SceneObject& instance) = 0;
    virtual void RemoveFromLoadedList(const std::string& name) = 0;
    virtual bool AssetLoadedInSession(const std::string& location) const = 0;
    virtual void AddHandle(const std::string& name, platform::AssetHandle handle) = 0;
    // In ResourcesResourceLoader true means that a handle is kept and the name is in the loaded
    // list, so GetHandleForName can follow without throwing.
    virtual bool AssetUnloadable(const std::string& name) const = 0;
    // Throws std::out_of_range when no handle is kept for the name.
    virtual platform::AssetHandle GetHandleForName(const std::string& name) const = 0;
};

} // namespace mirelon::content
