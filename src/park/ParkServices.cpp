/*
 * Enters the park layer into the registration catalog: first the instances that other services
 * look up, then the services themselves and the seams they answer. The scene host and the park
 * runtime live in one holder, along with the subscriptions that pass park and tick messages on to
 * the scene root. The factory manager is built through a class that gathers its collaborators
 * beforehand: a few must exist or construction throws, while the others go in as pointers that may
 * be null or as late lookups. AddParkServices builds none of this itself; its callbacks do so once
 * they are handed the service manager.
 */
#include "park/ParkServices.h"

#include "content/resources/IContentHost.h"
#include "content/resources/IManifestLoader.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/buildings/BuildingSeams.h"
#include "park/buildings/IBuildingModules.h"
#include "park/construction/ConstructionSeams.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/definitions/GameObjectDefinitionsLoader.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/BuildingModuleMakers.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/factories/FactoryManager.h"
#include "park/factories/IAgentModuleFactory.h"
#include "park/factories/IFactoryManager.h"
#include "park/factories/IKindDataProviders.h"
#include "park/factories/IVisitorModules.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/InstanceManager.h"
#include "park/land/ExtensionManager.h"
#include "park/land/ExtensionService.h"
#include "park/land/TerrainManager.h"
#include "park/managers/ParkSeams.h"
#include "park/managers/ParkService.h"
#include "park/managers/PopularityService.h"
#include "park/objects/IJobSite.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/paths/PathSeams.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/popularity/PopularityManager.h"
#include "park/records/AllParksManager.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/tween/TweenManager.h"
#include "server/account/IStatistics.h"
#include "server/account/IUserManager.h"
#include "server/commands/IBatchManager.h"
#include "server/seams/IAction.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/util/VideoProof.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/EntityManager.h"
#include "world/factories/SimpleGameEntityFactory.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"

#include <stdexcept>
#include <vector>

namespace mirelon::park {
namespace {

// The park layer's view of the scene root.
class BootstrapParkHost final : public IParkHost {
public:
    // The root and the loop are held by reference and must outlive the host. The asset catalogue
    // is a late lookup because the host is made before the container's services.
    BootstrapParkHost(kernel::Bootstrap& root, platform::IFrameLoop& loop,
                      kernel::Later<platform::IAssetCatalogue> assets)
        : _root(root), _loop(loop), _assets(assets) {}

    // Routines run on the scene root, so they belong to it and not to this host. The routine is
    // moved in, and the caller gives it up.
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return _root.GetNewCoroutine(std::move(routine));
    }
    bool ManifestLoadingFinished() const override { return _root.ManifestLoadingFinished(); }
    // The park scenes are engine content this headless client does not have.
    void LoadScene(const std::string& scene) override { platform::EngineLog::Info("[Park] scene " + scene); }
    // The catalogue is asked for at each call. While there is none the call does nothing, so
    // callers need no check of their own.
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

// Holds what is registered by raw pointer, so it must stay at one address: Runtime is built from
// Host, and the handler for a bus built later captures this. It is therefore made once, with
// make_shared, and passed around by pointer.
struct ParkInstances {
    // Must stay declared before Runtime. Members are initialized in order of declaration, and
    // Runtime is given Host in its initializer.
    BootstrapParkHost Host;
    ParkRuntime Runtime;
    // Data is a reference member, so &platform.Data is the address of the device folder itself and
    // not of a field in the passed struct. The pointer stays good when that struct goes away, as
    // long as the folder lives.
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
                  kernel::Later<IParkSwitchLoadingScreen>(services),
                  kernel::Later<IPopularityManager>(services),
                  kernel::Later<kernel::IUpdater>(services),
                  kernel::Later<kernel::IPopupManager>(services),
                  kernel::Later<kernel::ILoca>(services),
                  kernel::Later<server::IActionFactory>(services),
                  kernel::Later<world::SimpleGameEntityFactory>(services),
                  kernel::Later<IVideoAdBillboard>(services)} {
        // The root's flags of the first park and the first simulation tick: the kernel cannot
        // hear the park layer's messages itself. These instances are made before the container's
        // services, so the bus is mostly not there yet: its flags are subscribed once it is built
        // (else neither flag was ever set, and the entrance checks never reported a change).
        if (auto* bus = services.GetService<kernel::IMessageBus>()) {
            SubscribeRootFlags(*bus, root);
        } else {
            // Runs for the instances the container activates and acts on the one that is a message
            // bus. The subscription stays in place after that, so the test for empty RootFlags is
            // what stops a second match from subscribing both handlers again.
            _busBuilt = services.Activated().Subscribe([this, &root](const kernel::ActivatedInstance& built) {
                if (auto* bus = built.As<kernel::IMessageBus>(); bus != nullptr && RootFlags.empty()) {
                    SubscribeRootFlags(*bus, root);
                }
            });
        }
    }
    // Both handlers run on each message, not just on the first, so OnParkReady and OnSimTick must
    // bear repeated calls. They hold the root by reference, and it must therefore outlive the
    // tokens.
    void SubscribeRootFlags(kernel::IMessageBus& bus, kernel::Bootstrap& root) {
        RootFlags.push_back(bus.Subscribe<ParkMessage>([&root](const ParkMessage&) { root.OnParkReady(); }));
        RootFlags.push_back(
            bus.Subscribe<SimTickMessage>([&root](const SimTickMessage&) { root.OnSimTick(); }));
    }
    // Keeps the subscription tokens and also serves as the mark that subscribing is done: empty
    // means the bus has not been found yet.
    std::vector<kernel::MessageSubscriptionToken> RootFlags;

private:
    // Declared after RootFlags, so it is destroyed before it; its handler reads and fills that
    // vector.
    platform::Subscription _busBuilt;
};

// Turns a missing service into an exception at construction, so callers get a reference and need
// no null check. The name is passed by hand for the message: with no instance manager it reads
// "Missing dependency IInstanceManager of FactoryManager".
template <class T> T& Required(kernel::ServiceManager& services, const char* name) {
    T* service = services.GetService<T>();
    if (service == nullptr) {
        throw std::logic_error(std::string("Missing dependency ") + name + " of FactoryManager");
    }
    return *service;
}

// The seams the factories' modules take whose own areas are not built yet; they live as long as
// the factory manager that hands them to every entity.
struct FactorySeams {
    // The bus must already exist here, or this throws. The managers behind placement and animals
    // are passed as late lookups, so this constructor does not ask for them.
    explicit FactorySeams(kernel::ServiceManager& services)
        : Pins(Required<kernel::IMessageBus>(services, "IMessageBus")),
          PinManager(services.GetService<world::IPinUIRenderManager>()),
          Placement(kernel::Later<IInstanceManager>(services), kernel::Later<IExtensionManager>(services),
                    kernel::Later<ITerrainManager>(services), kernel::Later<IWarehouseReturns>(services)),
          Animals(kernel::Later<server::IUserManager>(services)) {}
    // The interface's pin manager when the scene has one; else the stand-in keeps the shown pins.
    ShownPins Pins;
    // Looked up once, at construction, and null when there was none. A pin manager registered
    // later is not picked up.
    world::IPinUIRenderManager* PinManager;
    // Without a pin manager the result refers to a member of this object, so it must not be used
    // after the seams are gone.
    world::IPinUIRenderManager& ShownPinManager() { return PinManager != nullptr ? *PinManager : Pins; }
    ParkPlacementEnvironment Placement;
    ParkAnimalPlacement Animals;
};

// The entries are positional: a new one must stand exactly where FactoryServices expects it. They
// are evaluated from left to right, so a missing instance manager is reported before a missing
// ILoca. Entries fetched with GetService may be null, and their users must allow for that.
FactoryServices MakeFactoryServices(kernel::ServiceManager& services, FactorySeams& seams,
                                    const IPathBlockerModules* pathBlockers) {
    auto& bus = Required<kernel::IMessageBus>(services, "IMessageBus");
    return FactoryServices{
        bus,
        Required<IInstanceManager>(services, "IInstanceManager"),
        seams.ShownPinManager(),
        world::PlacementContext{seams.Placement, bus, Required<kernel::ILoca>(services, "ILoca")},
        seams.Animals,
        services.GetService<server::IBatchManager>(),
        services.GetService<server::ISoundManager>(),
        services.GetService<kernel::DateUtils>(),
        services.GetService<kernel::MongoIdGenerator>(),
        pathBlockers,
        services.GetService<IParkHost>(),
        services.GetService<IAgentModuleFactory>(),
        services.GetService<server::IStatistics>(),
        services.GetService<server::IPaymentManager>(),
        services.GetService<IUpgradePlayer>(),
        services.GetService<IShopUpgradeDiscounts>(),
        services.GetService<IWaterPinDrags>(),
        services.GetService<IJobSiteModules>(),
        services.GetService<IKindDataProviders>(),
        services.GetService<IPathTileMenus>(),
        services.GetService<IEmployeeTeams>(),
        kernel::Later<kernel::INavigator>(services),
        kernel::Later<IWindowRequests>(services),
        kernel::Later<IDraggedPins>(services),
        services.GetService<platform::TweenManager>(),
        services.GetService<IDecorationEvents>(),
        kernel::Later<server::IUserManager>(services),
        kernel::Later<kernel::Bootstrap>(services),
        services.GetService<IDecorationMenus>(),
        services.GetService<park::IVideoAdsManager>(),
        services.GetService<server::VideoProof>(),
        services.GetService<park::IPremiumAccountBonusManager>(),
        services.GetService<IConstructionMenus>(),
        services.GetService<IBuildingModules>(),
        services.GetService<IVisitorModules>(),
        services.GetService<IEventDecorationModules>(),
        services.GetService<BuildingModuleMakers>()};
}

// The factory manager over the park's services; the seams are a base so they are made first.
class ParkFactoryManager : private FactorySeams, public FactoryManager {
public:
    // The order of initialization carries this constructor. FactorySeams is complete before
    // MakeFactoryServices reads it through *this, and pathBlockers.get() is taken while the bases
    // are built, before the member below moves the pointer away. LowGraphics is static because it
    // is called before the object is complete.
    ParkFactoryManager(kernel::ServiceManager& services,
                       std::shared_ptr<const IPathBlockerModules> pathBlockers)
        : FactorySeams(services),
          FactoryManager(MakeFactoryServices(services, *this, pathBlockers.get()), LowGraphics(services)),
          _pathBlockers(std::move(pathBlockers)) {}

private:
    // Shares ownership of the modules whose raw pointer went to the base. It is empty when the
    // platform supplies none.
    std::shared_ptr<const IPathBlockerModules> _pathBlockers;
    // The setting at start-up, as the animal factory keeps it.
    static bool LowGraphics(kernel::ServiceManager& services) {
        // Without a scene root the answer is false, which means full graphics.
        const auto* root = services.GetService<kernel::Bootstrap>();
        return root != nullptr && root->LowGraphicsMode();
    }
};

} // namespace

// Takes the platform by value, since the callbacks keep copies that are used after this call
// returns. The two AddInstances callbacks supply what services in the list look up, such as the
// park host and the building makers that the factory manager fetches while it is built.
void AddParkServices(kernel::ServiceCatalog& catalog, ParkPlatform platform) {
    // An empty function would fail only when called to make a network. Checking here brings the
    // mistake out at registration.
    if (!platform.NewPathNetwork) {
        throw std::invalid_argument("the park layer needs a way to make path networks");
    }
    catalog.AddInstances([platform](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto* root = services.GetService<kernel::Bootstrap>();
        auto* loop = services.GetService<platform::IFrameLoop>();
        // Both are passed on as references straight away, so they must be registered before this
        // callback runs; a late lookup would not do.
        if (root == nullptr || loop == nullptr) {
            throw std::logic_error("the park layer needs the scene root and the frame loop");
        }
        auto instances = std::make_shared<ParkInstances>(*root, *loop, services, platform);
        // The two registered pointers point into the holder. Returning the holder is what keeps
        // them valid, so it must not be dropped here.
        services.RegisterInstance<IParkHost>(std::nullopt, &instances->Host);
        services.RegisterInstance<ParkRuntime>(std::nullopt, &instances->Runtime);
        return instances;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto makers = std::make_shared<BuildingModuleMakers>();
        services.RegisterInstance<BuildingModuleMakers>(std::nullopt, makers.get());
        return makers;
    });
    catalog.AddSingleton<IInstanceManager, InstanceManager>("IInstanceManager");
    catalog.AddSingleton<IAllParksManager, AllParksManager>("IAllParksManager");
    // A factory and not AddSingleton, because the path blockers come from the platform and not
    // from the container. The callback has its own share in them.
    catalog.AddFactory<IFactoryManager>(
        "IFactoryManager", [pathBlockers = platform.PathBlockers](kernel::ServiceManager& services) {
            return std::make_unique<ParkFactoryManager>(services, pathBlockers);
        });
    catalog.AddSingleton<GameObjectDefinitionsLoader>("GameObjectDefinitionsLoader");
    // An alias and not an entry of its own, so the initializing interface leads to the same
    // factory manager.
    catalog.AddCrossAlias<IInitializableFactoryManager, IFactoryManager>("IInitializableFactoryManager");
    catalog.AddSingleton<ParkService>("ParkService");
    catalog.AddFactory<world::SimpleGameEntityFactory>(
        "SimpleGameEntityFactory", [](kernel::ServiceManager& services) {
            return std::make_unique<world::SimpleGameEntityFactory>(
                *services.GetService<kernel::IMessageBus>());
        });
    // The container's own entity index, beside the index of each park instance.
    catalog.AddFactory<world::IEntityManager>("IEntityManager", [](kernel::ServiceManager& services) {
        return std::unique_ptr<world::IEntityManager>(
            std::make_unique<world::EntityManager>(*services.GetService<kernel::IMessageBus>(), nullptr));
    });
    catalog.AddSingleton<ITerrainManager, TerrainManager>("ITerrainManager");
    catalog.AddSingleton<IExtensionManager, ExtensionManager>("IExtensionManager");
    catalog.AddSingleton<ExtensionService>("ExtensionService");
    catalog.AddSingleton<IPopularityManager, PopularityManager>("IPopularityManager");
    catalog.AddSingleton<PopularityService>("PopularityService");

    // A seam lets code ask for an interface, often one of a lower layer, and get the park service
    // that implements it. Each service named here is registered above, and three of the interfaces
    // lead to the instance manager.
    catalog.AddSeam<world::IParkInstanceView, IInstanceManager>();
    catalog.AddSeam<kernel::IParkLocation, IInstanceManager>();
    catalog.AddSeam<content::IManifestPhaseListener, IInstanceManager>();
    catalog.AddSeam<IGameObjectDefinitionRepositoryManager, IFactoryManager>();
    catalog.AddSeam<IParkPopularity, IPopularityManager>();
}

} // namespace mirelon::park
