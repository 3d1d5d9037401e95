#pragma once

#include "content/resources/IContentHost.h"
#include "kernel/seams/IAssetStartup.h"
#include "platform/assets/IAssetCatalogue.h"

#include <memory>
#include <vector>

namespace mirelon::platform {
class IFrameLoop;
} // namespace mirelon::platform
namespace mirelon::kernel {
class Bootstrap;
class ServiceManager;
} // namespace mirelon::kernel

namespace mirelon::content {

class IResourceTypeHandler;
class ResourcesResourceLoader;
class SpriteUtils;

// The content host over the scene root.
class BootstrapContentHost final : public IContentHost {
public:
    explicit BootstrapContentHost(kernel::Bootstrap& root) : _root(root) {}
    platform::RoutineHandle StartRoutine(platform::Routine routine) override;
    bool LowGraphicsMode() const override;
    platform::SceneGraph& Scene() override;
    void ManifestPhaseFinished() override;

private:
    kernel::Bootstrap& _root;
};

// The content layer's part of the login: initialises the asset catalogue, waits until it is
// ready, makes the load queue the active resource loader with the six type handlers, loads the
// main manifest "manifest_all", and makes the sprite cache.
class ContentStartup final : public kernel::IAssetStartup {
public:
    static constexpr const char* MainManifest = "manifest_all";

    ContentStartup(kernel::ServiceManager& services, IContentHost& host, platform::IAssetCatalogue& catalogue,
                   platform::IFrameLoop& loop, SpriteUtils* sprites);
    ~ContentStartup() override;

    void StartAssetLoading() override;
    ResourcesResourceLoader* Loader() const { return _loader.get(); }

private:
    platform::Routine LoadManifest();
    void RegisterResourceLoaders();
    void MainManifestLoaded(const platform::AssetLoad& load);

    kernel::ServiceManager& _services;
    IContentHost& _host;
    platform::IAssetCatalogue& _catalogue;
    platform::IFrameLoop& _loop;
    SpriteUtils* _sprites;
    std::unique_ptr<ResourcesResourceLoader> _loader;
    std::vector<std::unique_ptr<IResourceTypeHandler>> _handlers;
    bool _manifestLoadersRegistered = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::content
