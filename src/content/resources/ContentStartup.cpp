/*
 * Connects the content layer to the scene root and runs its start-up. StartAssetLoading
 * initialises the catalogue and hands a routine to the host; the routine waits frame by frame for
 * the catalogue, registers the loader and its handlers, and then requests the main manifest. When
 * the manifest arrives, its text goes to the manifest loader. Services are looked up when they are
 * needed, so they must be registered before the routine gets that far.
 */
#include "content/resources/ContentStartup.h"

#include "content/resources/GameObjectPool.h"
#include "content/resources/IResourceManager.h"
#include "content/resources/ManifestLoader.h"
#include "content/resources/Repositories.h"
#include "content/resources/ResourceManager.h"
#include "content/resources/ResourcesResourceLoader.h"
#include "content/resources/SpriteCache.h"
#include "content/resources/TypeHandlers.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::content {

platform::RoutineHandle BootstrapContentHost::StartRoutine(platform::Routine routine) {
    return _root.GetNewCoroutine(std::move(routine));
}

bool BootstrapContentHost::LowGraphicsMode() const {
    return _root.LowGraphicsMode();
}

platform::SceneGraph& BootstrapContentHost::Scene() {
    return _root.Owner().Graph();
}

void BootstrapContentHost::ManifestPhaseFinished() {
    platform::EngineLog::Info("[Manifest] manifest phase finished");
    // The flag is set before the listener is told, so whatever the listener triggers already runs
    // with the phase finished.
    _root.ManifestLoadingFinished(true);
    // The listener is optional; without one only the flag is set.
    if (auto* listener = _root.Services().GetService<IManifestPhaseListener>()) {
        listener->OnManifestPhaseFinished();
    }
}

ContentStartup::ContentStartup(kernel::ServiceManager& services, IContentHost& host,
                               platform::IAssetCatalogue& catalogue, platform::IFrameLoop& loop,
                               SpriteUtils* sprites)
    : _services(services), _host(host), _catalogue(catalogue), _loop(loop), _sprites(sprites) {}

ContentStartup::~ContentStartup() {
    *_alive = false;
}

void ContentStartup::StartAssetLoading() {
    // Must come before the routine starts, as that waits for the catalogue to become ready.
    _catalogue.Initialize();
    _host.StartRoutine(LoadManifest());
    if (_sprites != nullptr) {
        _sprites->InitSpriteCache();
    }
}

// Can run again after a reload: the flag and the existing loader each keep their step from being
// done twice. Without one of the three services nothing is registered, and a later run can still
// do it.
void ContentStartup::RegisterResourceLoaders() {
    auto* resources = _services.GetService<IResourceManager>();
    auto* manifests = _services.GetService<IManifestLoader>();
    auto* bus = _services.GetService<kernel::IMessageBus>();
    if (resources == nullptr || manifests == nullptr || bus == nullptr) {
        platform::EngineLog::Error(
            "[Resources] resource manager, manifest loader or bus missing: no assets load");
        return;
    }
    if (!_manifestLoadersRegistered) {
        // The resource manager takes "resources" elements only if its class also implements the
        // graph loader interface, hence the cast.
        if (auto* graphLoader = dynamic_cast<IGraphLoader*>(resources)) {
            manifests->AddLoader("resources", graphLoader);
        }
        _manifestLoadersRegistered = true;
    }
    if (_loader) {
        return; // a reload keeps the queue and its handlers
    }
    _loader = std::make_unique<ResourcesResourceLoader>(_loop, _catalogue, *manifests, *bus);
    // The manager receives a bare pointer; ownership stays with _loader.
    resources->SetResourceLoader(_loader.get());

    // A null handler is skipped, which covers the cast of the manifest loader below when its class
    // handles no resources.
    auto add = [&](const char* type, IResourceTypeHandler* handler) {
        if (handler != nullptr) {
            resources->AddResourceTypeHandler(type, handler);
        }
    };
    auto own = [&](auto handler) {
        // The pointer is taken before the move, which leaves the unique_ptr empty. _handlers then
        // owns the handler, while the manager only refers to it.
        IResourceTypeHandler* raw = handler.get();
        _handlers.push_back(std::move(handler));
        return raw;
    };
    if (auto* sounds = _services.GetService<SoundRepository>()) {
        add("sound", own(std::make_unique<SoundResourceTypeHandler>(*sounds)));
    }
    // The manifest loader is a service and its own handler, so it is added without being owned
    // here.
    add("manifest", dynamic_cast<IResourceTypeHandler*>(manifests));
    if (auto* prefabs = _services.GetService<PrefabRepository>()) {
        // The cast gives null when no pool is registered or the pool is of another class, and the
        // handler is then built with a null pool.
        add("prefab", own(std::make_unique<PrefabTypeHandler>(
                          *prefabs, dynamic_cast<GameObjectPool*>(_services.GetService<IGameObjectPool>()))));
    }
    if (auto* textures = _services.GetService<TextureRepository>()) {
        add("texture", own(std::make_unique<TextureTypeHandler>(*textures)));
    }
    if (auto* materials = _services.GetService<MaterialRepository>()) {
        add("material", own(std::make_unique<MaterialTypeHandler>(*materials)));
    }
    if (auto* shaders = _services.GetService<ShaderRepository>()) {
        add("shader", own(std::make_unique<ShaderTypeHandler>(*shaders)));
    }
}

platform::Routine ContentStartup::LoadManifest() {
    // Only a weak reference is held: a shared one would keep the flag alive, and the test after
    // each frame could never see that this object is gone.
    std::weak_ptr<bool> alive = _alive;
    while (!_catalogue.IsReady()) {
        co_await platform::NextFrame();
        // Tested right after resuming, before the loop condition reads a member again.
        if (alive.expired()) {
            co_return;
        }
    }
    // Done before the manifest is requested, so the "resources" loader is known when its text is
    // read.
    RegisterResourceLoaders();
    // The load can finish after this object has been destroyed, so the callback tests the weak
    // reference before it uses the captured pointer.
    _catalogue.LoadTextAsync(MainManifest, [this, alive](const platform::AssetLoad& load) {
        if (!alive.expired()) {
            MainManifestLoaded(load);
        }
    });
}

void ContentStartup::MainManifestLoaded(const platform::AssetLoad& load) {
    if (load.Status == platform::AsyncStatus::Failed) {
        platform::EngineLog::Error("[Manifest] main manifest not loaded: " + load.Failure);
        return;
    }
    auto* manifests = _services.GetService<IManifestLoader>();
    const auto* text = dynamic_cast<const platform::TextAsset*>(load.Result.get());
    if (manifests == nullptr || text == nullptr) {
        return;
    }
    try {
        // A standard exception from an unusable manifest ends in the log instead of passing into
        // the catalogue's callback, and the handle below is still released.
        manifests->LoadManifest(text->Text(), false);
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Manifest] main manifest unusable: ") + e.what());
    }
    // Comes last because the text read above belongs to the loaded asset.
    _catalogue.Release(load.Handle);
}

} // namespace mirelon::content
