#pragma once

#include <memory>
#include <string>

namespace mirelon::content {

class IResourceTypeHandler;

// Failed is kept apart from Loading so that code waiting for a name can tell that it will never
// arrive; like Loading and Loaded it is never retried in this run.
enum class ResourceState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

// One loadable name, registered by a manifest's "resources" element.
struct ResourceDefinition {
    std::string Name; // prefix + resource name + suffix: the address and the repository key
    std::string Type; // selects the type handler
    bool Preload = false;
    bool LastManifest = false;
    IResourceTypeHandler* TypeHandler = nullptr; // attached by the resource manager on lookup
    ResourceState State = ResourceState::Unloaded;
};

using ResourceDefinitionPtr = std::shared_ptr<ResourceDefinition>;

// One way of naming every resource of a "resources" element.
struct ResourceCategory {
    std::string Prefix;
    std::string Suffix;
};

} // namespace mirelon::content
