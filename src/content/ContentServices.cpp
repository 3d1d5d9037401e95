/*
 * Registers the content layer in two parts. A callback builds the objects that need the scene
 * root, the asset catalogue and the frame loop, and registers them as ready instances; the
 * remaining services are listed as singleton types.
 */
#include "content/ContentServices.h"

#include "content/resources/ContentStartup.h"
#include "content/resources/GameObjectPool.h"
#include "content/resources/ManifestLoader.h"
#include "content/resources/Repositories.h"
#include "content/resources/ResourceManager.h"
#include "content/resources/SpriteCache.h"
#include "content/xml/XmlGraphSerializerFactory.h"
#include "kernel/seams/IAssetStartup.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/loop/IFrameLoop.h"

#include <memory>
#include <stdexcept>

namespace mirelon::content {
namespace {

// Groups the three objects under one owner. Member order matters: Startup receives Host and the
// address of Sprites, so both are declared, and thus constructed, before it and destroyed after
// it.
struct ContentInstances {
    BootstrapContentHost Host;
    SpriteUtils Sprites;
    ContentStartup Startup;
    ContentInstances(kernel::ServiceManager& services, kernel::Bootstrap& root,
                     platform::IAssetCatalogue& assets, const platform::BuiltInResources* builtIn,
                     platform::IFrameLoop& loop)
        : Host(root),
          Sprites(
              assets, [&services] { return services.GetService<kernel::IMessageBus>(); }, builtIn),
          Startup(services, Host, assets, loop, &Sprites) {}
};

} // namespace

void AddContentServices(kernel::ServiceCatalog& catalog, ContentPlatform platform) {
    // Copied out because the callback captures these pointers by value and must not refer to the
    // local parameter.
    platform::IAssetCatalogue* assets = &platform.Assets;
    const platform::BuiltInResources* builtIn = platform.BuiltIn;
    catalog.AddInstances([assets, builtIn](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto* root = services.GetService<kernel::Bootstrap>();
        auto* loop = services.GetService<platform::IFrameLoop>();
        // Both must already be registered when the callback runs; the constructor below takes them
        // by reference.
        if (root == nullptr || loop == nullptr) {
            throw std::logic_error("the content layer needs the scene root and the frame loop");
        }
        auto instances = std::make_shared<ContentInstances>(services, *root, *assets, builtIn, *loop);
        services.RegisterInstance<IContentHost>(std::nullopt, &instances->Host);
        // The catalogue belongs to the caller and is not kept alive by the returned pointer,
        // unlike the other three instances.
        services.RegisterInstance<platform::IAssetCatalogue>(std::nullopt, assets);
        services.RegisterInstance<kernel::IAssetStartup>(std::nullopt, &instances->Startup);
        services.RegisterInstance<SpriteUtils>(std::nullopt, &instances->Sprites);
        return instances;
    });
    catalog.AddSingleton<IResourceManager, ResourceManager>("IResourceManager");
    catalog.AddSingleton<IGraphSerializerFactory, XmlGraphSerializerFactory>("IGraphSerializerFactory");
    catalog.AddSingleton<IManifestLoader, ManifestLoader>("IManifestLoader");
    catalog.AddSingleton<PrefabRepository>("PrefabRepository");
    catalog.AddSingleton<IGameObjectPool, GameObjectPool>("IGameObjectPool");
    catalog.AddSingleton<TextureRepository>("TextureRepository");
    catalog.AddSingleton<MaterialRepository>("MaterialRepository");
    catalog.AddSingleton<SoundRepository>("SoundRepository");
    catalog.AddSingleton<ShaderRepository>("ShaderRepository");
}

} // namespace mirelon::content
