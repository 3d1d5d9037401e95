#include "park/ParkServices.h"

#include "content/resources/IContentHost.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/InstanceManager.h"
#include "park/land/ExtensionManager.h"
#include "park/land/ExtensionService.h"
#include "park/land/TerrainManager.h"
#include "park/managers/ParkSeams.h"
#include "park/managers/ParkService.h"
#include "park/managers/PopularityService.h"
#include "park/records/AllParksManager.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/transport/IRemoteServices.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPathNetwork.h"

#include <stdexcept>

namespace mirelon::park {
namespace {

// The park layer's view of the scene root.
class BootstrapParkHost final : public IParkHost {
public:
    BootstrapParkHost(kernel::Bootstrap& root, platform::IFrameLoop& loop,
                      kernel::Later<platform::IAssetCatalogue> assets)
        : _root(root), _loop(loop), _assets(assets) {}

    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return _root.GetNewCoroutine(std::move(routine));
    }
    bool ManifestLoadingFinished() const override { return _root.ManifestLoadingFinished(); }
    // The park scenes are engine content this headless client does not have.
    void LoadScene(const std::string& scene) override { platform::EngineLog::Info("[Park] scene " + scene); }
    void ReleaseUnusedAssets() override {
        if (auto* assets = _assets.Get()) {
            assets->UnloadUnusedAssets();
        }
    }
    double RealTimeSinceStartup() const override { return _loop.RealTimeSinceStartup(); }
    std::uint64_t FrameCount() const override { return _loop.FrameCount(); }

private:
    kernel::Bootstrap& _root;
    platform::IFrameLoop& _loop;
    kernel::Later<platform::IAssetCatalogue> _assets;
};

struct ParkInstances {
    BootstrapParkHost Host;
    ParkRuntime Runtime;
    ParkInstances(kernel::Bootstrap& root, platform::IFrameLoop& loop, kernel::ServiceManager& services,
                  const ParkPlatform& platform)
        : Host(root, loop, kernel::Later<platform::IAssetCatalogue>(services)),
          Runtime{Host,
                  &platform.Data,
                  platform.NewPathNetwork,
                  kernel::Later<ITerrainManager>(services),
                  kernel::Later<IExtensionManager>(services),
                  kernel::Later<server::ISettingsManager>(services),
                  kernel::Later<IFactoryManager>(services),
                  kernel::Later<IInitializableFactoryManager>(services),
                  kernel::Later<kernel::ErrorLogger>(services),
                  kernel::Later<IParkSwitchLoadingScreen>(services)} {}
};

} // namespace

void AddParkServices(kernel::ServiceCatalog& catalog, ParkPlatform platform) {
    if (!platform.NewPathNetwork) {
        throw std::invalid_argument("the park layer needs a way to make path networks");
    }
    catalog.AddInstances([platform](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto* root = services.GetService<kernel::Bootstrap>();
        auto* loop = services.GetService<platform::IFrameLoop>();
        if (root == nullptr || loop == nullptr) {
            throw std::logic_error("the park layer needs the scene root and the frame loop");
        }
        auto instances = std::make_shared<ParkInstances>(*root, *loop, services, platform);
        services.RegisterInstance<IParkHost>(std::nullopt, &instances->Host);
        services.RegisterInstance<ParkRuntime>(std::nullopt, &instances->Runtime);
        return instances;
    });
    catalog.AddSingleton<IInstanceManager, InstanceManager>("IInstanceManager");
    catalog.AddSingleton<IAllParksManager, AllParksManager>("IAllParksManager");
    catalog.AddSingleton<ParkService>("ParkService");
    catalog.AddSingleton<ITerrainManager, TerrainManager>("ITerrainManager");
    catalog.AddSingleton<IExtensionManager, ExtensionManager>("IExtensionManager");
    catalog.AddSingleton<ExtensionService>("ExtensionService");
    catalog.AddSingleton<PopularityService>("PopularityService");

    catalog.AddSeam<world::IParkInstanceView, IInstanceManager>();
    catalog.AddSeam<kernel::IParkLocation, IInstanceManager>();
    catalog.AddSeam<content::IManifestPhaseListener, IInstanceManager>();
}

} // namespace mirelon::park
