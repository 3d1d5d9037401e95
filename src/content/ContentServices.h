#pragma once

namespace mirelon::platform {
class BuiltInResources;
class IAssetCatalogue;
class IFrameLoop;
} // namespace mirelon::platform
namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::content {

// What the content layer needs of the platform beyond what the scene root registers. Must
// outlive the scene root.
struct ContentPlatform {
    platform::IAssetCatalogue& Assets;
    const platform::BuiltInResources* BuiltIn = nullptr; // the app's own resources, when there are any
};

// The content layer's entries of the registration list (resource manager, XML serializer
// factory, manifest loader, repositories, object pool) and, before the list, the content host
// over the scene root, the asset catalogue, the sprite access point (SpriteUtils) and the login
// step that starts asset loading.
void AddContentServices(kernel::ServiceCatalog& catalog, ContentPlatform platform);

} // namespace mirelon::content
