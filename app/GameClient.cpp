/*
 * Assembles the complete game client for a run without a window or player and takes it down again
 * in a fixed order. Parts owns the platform objects and fills a catalogue of services; the
 * constructor then creates the scene, registers the views, starts the scene root with its service
 * container and puts popups, interface, park and input on top. Much of the wiring hands out
 * borrowed pointers, so the order of creation and its reverse in the destructor matter. Message
 * subscriptions record start-ups and terminations for the query methods, and Leave drains the last
 * commands before the end.
 */
#include "GameClient.h"

#include "DebugDisplays.h"
#include "ParkLife.h"
#include "UiRoot.h"
#include "boosters/BoosterManager.h"
#include "boosters/BoosterWindow.h"
#include "boosters/lottery/LotteryServices.h"
#include "boosters/offers/SpecialOfferServices.h"
#include "content/ContentServices.h"
#include "content/cache/AssetHostPolicy.h"
#include "content/cache/HttpDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/LocalisationServices.h"
#include "content/resources/WWWResourceLoader.h"
#include "features/breeding/BreedingServices.h"
#include "features/breeding/ui/BabyWindow.h"
#include "features/breeding/ui/BreedingWindow.h"
#include "features/buildings/BuildingServices.h"
#include "features/buildings/BuildingViews.h"
#include "features/buildings/money/BuildingModules.h"
#include "features/buildings/money/CoinPinView.h"
#include "features/buildings/waste/CollectWastePin.h"
#include "features/buildings/waste/WasteManager.h"
#include "features/decorations/BulldozerInputMode.h"
#include "features/decorations/DecorationViews.h"
#include "features/decorations/WaterPlantPin.h"
#include "features/enclosures/AnimalNeedEffectComponent.h"
#include "features/enclosures/EnclosureServices.h"
#include "features/enclosures/EnclosureViews.h"
#include "features/enclosures/FootPrintsSpawner.h"
#include "features/enclosures/care/EnclosureCarePin.h"
#include "features/enclosures/extension/EnclosureExtensions.h"
#include "features/enclosures/info/EnclosureInfoViews.h"
#include "features/enclosures/play/SheepToy.h"
#include "features/help/HelpNotification.h"
#include "features/products/DinoInfoNotification.h"
#include "features/products/ProductManagerSeams.h"
#include "features/products/ProductViews.h"
#include "features/products/ShopPlacement.h"
#include "features/products/ShopWindow.h"
#include "features/products/collections/ProductCollectionWindow.h"
#include "features/products/dna/DnaWindow.h"
#include "features/products/warehouse/WarehouseWindow.h"
#include "features/staff/StaffServices.h"
#include "features/videoads/VideoAdServices.h"
#include "features/visitors/MoodSmiley.h"
#include "features/visitors/VisitorManager.h"
#include "features/visitors/VisitorModules.h"
#include "guidance/GuidanceServices.h"
#include "guidance/events/EventDecorations.h"
#include "input/InputServices.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/ParkDragReceiver.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "input/modes/ParkInputScene.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/packages/ModuleManager.h"
#include "kernel/seams/IApplicationHost.h"
#include "kernel/seams/IGameReloader.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/KernelServices.h"
#include "kernel/startup/RemoteConfig.h"
#include "kernel/startup/ServiceCatalog.h"
#include "movement/PathNetwork.h"
#include "movement/blockers/PathBlockerModules.h"
#include "movement/jobs/JobServices.h"
#include "park/ParkServices.h"
#include "park/employees/EmployeeSeams.h"
#include "park/instances/IInstanceManager.h"
#include "park/simulation/SimulationServices.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Subscription.h"
#include "platform/device/AppLifecycle.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/InAppStore.h"
#include "platform/device/ProtectedStore.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/TrackingSdks.h"
#include "platform/device/WebView.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/ApplicationEvents.h"
#include "platform/scene/SceneGraph.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRegistry.h"
#include "presentation/ParkScene.h"
#include "presentation/PresentationServices.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/sound/SoundScene.h"
#include "server/ServerServices.h"
#include "server/commands/ExecutionBatch.h"
#include "server/commands/IBatchManager.h"
#include "server/seams/IParkInput.h"
#include "server/transport/RemoteServices.h"
#include "services/crosspromo/CrossPromotionManager.h"
#include "services/crosspromo/CrossPromotionRegistration.h"
#include "services/health/HealthStatsService.h"
#include "services/portal/PortalRegistration.h"
#include "services/portal/PortalViews.h"
#include "services/tracking/ConsentPopupView.h"
#include "services/tracking/TrackingRegistration.h"
#include "social/friends/FriendServices.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/avatar/ProfileAvatarList.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "social/guild/GuildServices.h"
#include "social/guild/building/GuildNavBar.h"
#include "social/guild/chat/GuildNotificationWindow.h"
#include "social/guild/contests/GuildContestHistoryViews.h"
#include "social/guild/contests/GuildContestRankingViews.h"
#include "social/guild/contests/GuildContestViews.h"
#include "social/guild/creation/GuildCreationWindow.h"
#include "social/guild/donations/GuildDonationViews.h"
#include "social/guild/history/GuildHistoryWindows.h"
#include "social/guild/invites/GuildApplicantInvitesWindow.h"
#include "social/guild/invites/GuildHudWidgets.h"
#include "social/guild/invites/GuildInvitesWindow.h"
#include "social/guild/members/GuildMemberWindow.h"
#include "social/guild/overview/GuildOverviewWindow.h"
#include "social/guild/ranking/GuildGlobalRankingNotification.h"
#include "social/guild/search/GuildSearchWindow.h"
#include "social/news/NewsWindow.h"
#include "store/manager/StorePaymentManager.h"
#include "store/payment/MirelonPaymentService.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/ui/PremiumAccountViews.h"
#include "store/views/StorePaymentItemViews.h"
#include "tasks/actions/ActionServices.h"
#include "tasks/engine/TaskEngineServices.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/UiViews.h"
#include "ui/effects/PopupEffectsBridge.h"
#include "ui/hud/HUDManager.h"
#include "ui/loading/LoadingScreen.h"
#include "ui/menus/ContextMenuCamera.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/DecorationContextMenu.h"
#include "ui/menus/PathTileContextMenu.h"
#include "ui/news/NewsServices.h"
#include "ui/pins/PinLayer.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/popups/PlacementPopups.h"
#include "ui/popups/PopupCanvas.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::app {
namespace {

// Headless: the back key is the escape key of the platform's input (a script's "back" presses
// it); quitting ends the frame loop.
class HeadlessHost final : public kernel::IApplicationHost {
public:
    explicit HeadlessHost(platform::AppLifecycle& lifecycle) : _lifecycle(lifecycle) {}
    // Answers false until SetInput has been called. Afterwards it reports the release of the key,
    // not its being held, so one press counts as one step back.
    bool BackKeyReleased() const override {
        return _input != nullptr && _input->GetKeyUp(platform::KeyCode::Escape);
    }
    // This just files the request with the lifecycle. Leave later asks the same object whether a
    // quit was requested, to avoid announcing the exit twice.
    void Quit() override { _lifecycle.RequestQuit(); }
    // The input is an extension of the scene graph, which does not exist yet when Parts builds
    // this host, so it is handed over afterwards. The pointer is borrowed from the scene.
    void SetInput(const platform::Input* input) { _input = input; }

private:
    platform::AppLifecycle& _lifecycle;
    const platform::Input* _input = nullptr;
};

// There is no browser here: a followed link is logged.
class LoggingUrlOpener final : public kernel::IUrlOpener {
public:
    void OpenURL(const std::string& url) override { platform::EngineLog::Info("[Browser] open " + url); }
};

// The error popup's reload button restarts the game through the scene root.
class RootReloader final : public kernel::IGameReloader {
public:
    explicit RootReloader(kernel::Bootstrap& root) : _root(root) {}
    void ReloadGame(bool forceDeinitialize) override { _root.ReloadGame(forceDeinitialize); }

private:
    kernel::Bootstrap& _root;
};

// Works on a copy of the caller's settings. try_emplace adds the data folder only if the key is
// absent: with "data.folder" already set to /a and a dataDir of /b, the device still reports /a.
platform::DeviceInfo Device(const GameClientSetup& setup) {
    auto settings = setup.deviceSettings;
    settings.try_emplace("data.folder", setup.dataDir);
    return platform::DeviceInfo::FromSettings(settings);
}

// Builds the JSON text that tells the configuration where its servers are, in layers: the endpoint
// and CDN address that are set, the extra hosts for a loopback server, and last the caller's own
// overrides. Empty arguments add no key.
std::string Deployment(const std::string& endpoint, const std::string& cdnUrl,
                       const std::string& configOver) {
    // Starts as an explicit object because a default JSON value is null. With all three arguments
    // empty the result is "{}" and not "null".
    nlohmann::json deployment = nlohmann::json::object();
    if (!endpoint.empty()) {
        deployment["remote"]["endpoint"] = endpoint;
    }
    if (!cdnUrl.empty()) {
        deployment["cdn"]["baseurl"] = cdnUrl;
    }
    // A loopback game server (the local one) also plays the payment server and the portal.
    if (endpoint.rfind("http://127.0.0.1:", 0) == 0) {
        // Adds the slash only where the endpoint lacks it: an endpoint ending in :8080 and one
        // ending in :8080/ both give :8080/payment. Calling back() is fine at this point, as the
        // prefix test has shown that the string is not empty. That test is literal, so a loopback
        // server given by host name or over https gets none of these extra hosts.
        const std::string host = endpoint + (endpoint.back() == '/' ? "payment" : "/payment");
        // The live and the test host are both set, so the payment calls reach the local server
        // whichever of the two the configuration selects. The portal below is treated the same
        // way.
        deployment["payment"]["live_host"] = host;
        deployment["payment"]["test_host"] = host;
        const std::string portal =
            endpoint + (endpoint.back() == '/' ? "" : "/") + "portal/api/mobile/deprecated";
        deployment["portal"]["live_endpoint"] = portal;
        deployment["portal"]["test_endpoint"] = portal;
        deployment["crosspromo"]["host"] = endpoint + (endpoint.back() == '/' ? "" : "/") + "crosspromo";
    }
    // Merged last so that it wins over everything above. A merge patch replaces single keys inside
    // nested objects, replaces arrays as a whole and removes a key whose value is null. Malformed
    // text makes the parser throw, which ends the construction of the client.
    if (!configOver.empty()) {
        deployment.merge_patch(nlohmann::json::parse(configOver));
    }
    return deployment.dump();
}

} // namespace

std::string ReadTextAsset(const std::string& name) {
    const std::string path = std::string(MIRELON_DATA_DIR) + "/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("built-in text asset missing: " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Declared in destruction order's reverse: the scene (and with it the scene root and its
// container) goes first, the platform objects the services borrow last.
struct GameClient::Parts {
    // Members are initialised in the order of their declaration, whatever this list says:
    // lifecycle before host, and data before store, each of which takes the earlier one. The scene
    // is still null while this body runs. It mostly fills the catalogue, and whatever needs the
    // scene captures this and looks it up when the service container is built.
    explicit Parts(const GameClientSetup& setup)
        : data(setup.dataDir), store(data), host(lifecycle), device(Device(setup)) {
        kernel::AddKernelServices(catalog);
        server::AddServerServices(catalog, server::ServerPlatform{http, clock, urls});
        content::AddLocalisationServices(catalog, content::LocalisationPlatform{data});
        content::AddContentServices(catalog, content::ContentPlatform{assets, &builtIn});
        park::AddParkServices(catalog,
                              park::ParkPlatform{data,
                                                 [] {
                                                     // No built-in blocked cells: the whole grid can be
                                                     // opened.
                                                     return std::make_unique<movement::PathNetwork>(
                                                         [] { return std::optional<std::string>(); });
                                                 },
                                                 std::make_shared<movement::PathBlockerModules>()});
        park::AddSimulationServices(catalog);
        movement::AddJobServices(catalog);
        features::AddEnclosureServices(catalog);
        features::AddBreedingServices(catalog);
        features::AddBuildingServices(catalog);
        features::AddConstructionMenuServices(catalog);
        features::AddVideoAdServices(catalog);
        features::AddHelpServices(catalog);
        guidance::AddGuidanceServices(catalog);
        tasks::AddTaskActionServices(catalog);
        tasks::AddTaskEngineServices(catalog);
        store::AddPremiumAccountServices(catalog);
        // The sandbox gets its products before the payment package receives it. A missing
        // store_sandbox file already throws here.
        storeSandbox.SetCatalogue(
            platform::InAppStoreSandbox::CatalogueFromJson(ReadTextAsset("store_sandbox")));
        store::AddStorePaymentPackage(
            catalog, store::StorePaymentPlatform{storeSandbox, http, store, loop, &lifecycle});
        store::AddStorePaymentServices(catalog);
        boosters::AddBoosterServices(catalog);
        boosters::AddSpecialOfferServices(catalog);
        boosters::AddLotteryServices(catalog);
        features::AddVisitorManagerServices(catalog);
        features::AddVisitorModuleServices(catalog);
        features::AddWasteServices(catalog);
        features::AddStaffServices(catalog);
        features::AddWaterPlantServices(catalog);
        features::AddProductServices(catalog);
        social::AddGuildServices(catalog);
        mirelon::services::AddHealthServices(catalog);
        mirelon::services::portal::AddPortalServices(
            catalog, {http, secrets, urls, portalPopups, ReadTextAsset("portal_texts"), portalPopups,
                      ReadTextAsset("account_deletion_texts"), store, data.Root()});
        // Set before the tracking packages get hold of the SDK, so that its dependency check has
        // an answer when they ask for it.
        analyticsSdk.AnswerAtOnce(platform::AnalyticsDependencyStatus::Available);
        mirelon::services::tracking::AddTrackingPackages(catalog, {store, lifecycle, attributionSdk,
                                                                   analyticsSdk, "com.corvane.mirelongame",
                                                                   [this] { return scene.get(); }, &urls});
        mirelon::services::crosspromo::AddCrossPromotionServices(catalog,
                                                                 {http, store, webView, installedApps, urls});
        // The container registers a bare pointer, which does not keep the object alive. The shared
        // pointer returned from the callback does that, so it has to be the owner of what was
        // registered. Returning null means that the object belongs to somebody else.
        catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
            auto menus = std::make_shared<ui::PathTileMenus>();
            services.RegisterInstance<park::IPathTileMenus>(std::nullopt, menus.get());
            return menus;
        });
        catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
            auto menus =
                std::make_shared<ui::DecorationMenus>(kernel::Later<park::IPopularityManager>(services),
                                                      kernel::Later<park::IInstanceManager>(services));
            services.RegisterInstance<park::IDecorationMenus>(std::nullopt, menus.get());
            return menus;
        });
        input::AddInputServices(catalog);
        ui::AddNewsServices(catalog);
        ui::AddPlacementPopupServices(catalog);
        social::AddFriendServices(catalog);
        social::AddProfileAvatarListServices(catalog);
        // The pins' canvas exists before the entity factories, which hand its manager to every
        // entity's pin module.
        catalog.AddInstances([this](kernel::ServiceManager& services) -> std::shared_ptr<void> {
            // The pin views and the tween manager are attached before the manager is registered,
            // so whoever resolves it finds it complete. The callback returns null at its end
            // because the pin layer is made in the scene and the tweens belong to Parts.
            ui::PinUIRenderManager& pins = ui::CreatePinLayer(*scene);
            features::UseCoinPinView(pins);
            features::UseWastePinView(pins);
            features::UseWaterPinView(pins);
            features::UseCarePinView(pins);
            guidance::UseCollectEventDecorationPinView(pins);
            pins.Tweens = &tweens;
            services.RegisterInstance<world::IPinUIRenderManager>(std::nullopt, &pins);
            return nullptr;
        });
        // The sound object is created through a callback since it needs the scene, which comes
        // into being only after the catalogue is filled.
        presentation::AddPresentationServices(
            catalog,
            presentation::PresentationPlatform{
                *mixer, audioOutput, [this] { return presentation::CreateSoundObject(*scene, *mixer); }});
        catalog.AddInstances(
            [this](kernel::ServiceManager& services) { return AddAssetHostClients(services); });
        catalog.AddInstances([this](kernel::ServiceManager& services) -> std::shared_ptr<void> {
            // This callback can run again when a reload builds a new container. The check keeps
            // the first module manager, and with it what the modules have registered, and merely
            // announces it to the new container.
            if (!modules) {
                modules = std::make_unique<corvane::modules::core::ModuleManager>(scene.get());
            }
            services.RegisterInstance<corvane::modules::core::ModuleManager>(std::nullopt, modules.get());
            services.RegisterInstance<platform::TweenManager>(std::nullopt, &tweens);
            auto* root = services.GetService<kernel::Bootstrap>();
            // Without a scene root there is nothing to restart, so no reloader is registered. The
            // module and tween managers registered above remain available all the same.
            if (root == nullptr) {
                return nullptr;
            }
            auto reloader = std::make_shared<RootReloader>(*root);
            services.RegisterInstance<kernel::IGameReloader>(std::nullopt, reloader.get());
            return reloader;
        });
    }

    // The asset host's clients on the scene root: the CDN loader, configured from "cdn/baseurl",
    // and the URL-keyed image cache, which downloads only from that host.
    struct AssetHostClients {
        explicit AssetHostClients(platform::IHttpClient& http) : downloader(http) {}
        // Declared first, hence destroyed last: the loader and the image cache below both work
        // with a reference to it.
        content::HttpDownloader downloader;
        std::unique_ptr<content::WWWResourceLoader> cdnLoader;
        std::unique_ptr<content::MirelonTextureCache> imageCache;
    };
    // Builds the loader and the cache for one container and hands both over together as a single
    // owner. Configuring the loader may fail. That is logged, and both services are registered
    // anyway, so a run without an asset host still starts.
    std::shared_ptr<void> AddAssetHostClients(kernel::ServiceManager& services) {
        auto clients = std::make_shared<AssetHostClients>(http);
        clients->cdnLoader =
            std::make_unique<content::WWWResourceLoader>(loop, clients->downloader, assets, nullptr);
        std::vector<std::string> hosts;
        if (auto* root = services.GetService<kernel::Bootstrap>()) {
            try {
                clients->cdnLoader->Configure(root->Config());
                // Follows Configure on purpose: when that throws, the address is not added. The
                // host list then stays empty, as it does without a scene root, and the cache's
                // policy is given no host at all.
                hosts.push_back(clients->cdnLoader->CdnUrl());
            } catch (const std::exception& e) {
                platform::EngineLog::Warning(std::string("[CDN] no asset host: ") + e.what());
            }
        }
        const platform::Clock& wallClock = clock;
        // The cache receives its time as whole seconds since the epoch of the clock, rounded
        // towards zero, so 1500 ms count as 1. Asking through a callback means that the clock is
        // read at each use and not once at creation.
        clients->imageCache = std::make_unique<content::MirelonTextureCache>(
            data, clients->downloader, content::AssetHostPolicy(std::move(hosts)), [&wallClock] {
                return std::chrono::duration_cast<std::chrono::seconds>(wallClock.UtcNow().time_since_epoch())
                    .count();
            });
        services.RegisterInstance<content::WWWResourceLoader>(std::nullopt, clients->cdnLoader.get());
        services.RegisterInstance<content::MirelonTextureCache>(std::nullopt, clients->imageCache.get());
        return clients;
    }

    // Stands first because tweens, store sandbox and asset catalogue are constructed with it.
    // Members are destroyed from the bottom up, so the loop also outlives all the others.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SystemClock clock;
    platform::HttpClient http;
    platform::AppLifecycle lifecycle;
    platform::DataFolder data;
    platform::KeyValueStore store;
    // Needs the loop and the key-value store, both declared above it. Moving it ahead of the store
    // would hand it an object that is not constructed yet.
    platform::InAppStoreSandbox storeSandbox{loop, store};
    HeadlessHost host;
    LoggingUrlOpener urls;
    platform::DeviceInfo device;
    platform::FolderAssetCatalogue assets{loop, std::string(MIRELON_DATA_DIR) + "/assets"};
    platform::BuiltInResources builtIn{std::string(MIRELON_DATA_DIR) + "/assets/builtin"};
    std::unique_ptr<platform::AudioMixer> mixer = presentation::MakeGameMixer();
    platform::AudioOutput audioOutput;
    // Secrets (the portal login) in an owner-only file, never in the key-value store.
    platform::FileProtectedStore secrets{data.Root() / "secrets" / "protected.json"};
    // Takes a callback instead of the scene itself: the pointer is null now, is set in the
    // client's constructor and becomes null again when the scene is released.
    mirelon::services::portal::ScenePortalPopups portalPopups{[this] { return scene.get(); }};
    mirelon::services::portal::PortalViewBridge portalViews;
    // No tracking network here: the trackers' SDKs keep what would go out.
    platform::AttributionSandbox attributionSdk;
    platform::AnalyticsSandbox analyticsSdk;
    platform::WebViewSandbox webView;
    platform::InstalledAppsSandbox installedApps;
    // The photo mode's share button hands its picture here.
    platform::SandboxShareSheet shareSheet;
    // The maker's module registry: one for the process, made with the first container.
    std::unique_ptr<corvane::modules::core::ModuleManager> modules;
    kernel::ServiceCatalog catalog;
    // Sits below the objects that its services borrow, so that it is destroyed before them even if
    // the constructor throws halfway and the client's destructor never runs.
    std::unique_ptr<platform::SceneGraph> scene;
    // Released before the scene: its placement modes talk to the park's services at their end.
    std::unique_ptr<features::ShopPlacement> shopPlacement;
    std::unique_ptr<features::EnclosureExtensions> enclosureExtensions;
    std::unique_ptr<features::BulldozerStarter> bulldozer;
    std::unique_ptr<platform::ApplicationEvents> appEvents; // before the scene goes
    // Borrowed: the scene root is a component inside the scene. It is null until the constructor
    // has added it, which is why the callbacks registered earlier test it before use.
    kernel::Bootstrap* root = nullptr;
    // Counts completed start-ups. After one successful reload it stands at 2, which lets a caller
    // tell a restart from the first start.
    int allCores = 0;
    // The error type of the last termination that no reload has made good, or empty. It works
    // together with the flag below: a termination sets this value, a following de-initialisation
    // raises the flag, and a completed start-up clears both only if the flag is up.
    std::optional<std::int32_t> unrecovered;
    bool reloadAfterTermination = false;
    // The tokens and the two members after them are declared below the scene so that they let go
    // of the bus and the loop before either is gone. The destructor releases them explicitly as
    // well, as its very first step.
    kernel::MessageSubscriptionToken allCoresToken;
    kernel::MessageSubscriptionToken terminationToken;
    kernel::MessageSubscriptionToken reloadToken;
    kernel::MessageSubscriptionToken popupEffectsToken;
    platform::Subscription headlessStart;
    std::unique_ptr<AgentsLog> agentsLog;
};

// The order of the steps is the contract here. Views and park bodies are registered first, the
// scene root brings the service container, popups and interface are added to it, and the park, its
// input and the frame chain come last because they need what went before. An exception from a
// missing data file or malformed overrides leaves the constructor.
GameClient::GameClient(GameClientSetup setup) : _parts(std::make_unique<Parts>(setup)) {
    Parts& p = *_parts;
    p.store.SaveAtEndOfFrame(p.loop);
    p.scene = std::make_unique<platform::SceneGraph>(p.loop);
    // From here on the host can see the back key. It has to happen after the scene graph is made,
    // as the input is looked up there.
    p.host.SetInput(&p.scene->Extension<platform::Input>());
    p.appEvents = std::make_unique<platform::ApplicationEvents>(*p.scene, p.lifecycle);
    // The UI toolkit's classes and the stored templates of data/ui/, for the views built on them.
    platform::RegisterUiComponents(p.scene->Components());
    // The registrations from here on teach the scene's component registry the classes of the
    // individual features. They all come before the interface is created further down, because its
    // views are built from these classes.
    ui::RegisterUiViews(p.scene->Components());
    features::RegisterBuildingViews(p.scene->Components());
    features::RegisterVideoAdViews(p.scene->Components());
    social::RegisterFriendViews(p.scene->Components());
    social::RegisterNewsViews(p.scene->Components());
    social::RegisterGuildOverviewViews(p.scene->Components());
    social::RegisterGuildHistoryViews(p.scene->Components());
    social::RegisterGuildChatViews(p.scene->Components());
    social::RegisterGuildContestViews(p.scene->Components());
    social::RegisterGuildDonationViews(p.scene->Components());
    social::RegisterGuildCreationViews(p.scene->Components());
    social::RegisterGuildContestRankingViews(p.scene->Components());
    social::RegisterGuildContestHistoryViews(p.scene->Components());
    social::RegisterGuildSearchViews(p.scene->Components());
    social::RegisterGuildInviteViews(p.scene->Components());
    social::RegisterGuildApplicantViews(p.scene->Components());
    social::RegisterGuildMemberViews(p.scene->Components());
    social::RegisterGuildHudViews(p.scene->Components());
    social::RegisterGuildRankingViews(p.scene->Components());
    social::RegisterGuildNavBarViews(p.scene->Components());
    boosters::RegisterLotteryViews(p.scene->Components());
    boosters::RegisterSpecialOfferViews(p.scene->Components());
    features::RegisterStaffViews(p.scene->Components());
    features::RegisterHelpViews(p.scene->Components());
    guidance::RegisterGuidanceViews(p.scene->Components());
    tasks::RegisterTaskViews(p.scene->Components());
    store::RegisterPremiumAccountViews(p.scene->Components());
    store::RegisterStoreViews(p.scene->Components());
    features::RegisterProductSourceViews(p.scene->Components());
    // Unlike the view registrations around it, this takes the scene itself: it adds a template to
    // be spawned in the park and not a component class.
    features::RegisterFootPrintTemplate(*p.scene);
    features::RegisterPlayToyTemplates(*p.scene);
    presentation::RegisterCollectEffectTemplate(*p.scene);
    features::RegisterProductViews(p.scene->Components());
    features::RegisterShopViews(p.scene->Components());
    features::RegisterWarehouseViews(p.scene->Components());
    features::RegisterDnaViews(p.scene->Components());
    features::RegisterCollectionViews(p.scene->Components());
    features::RegisterEnclosureViews(p.scene->Components());
    features::RegisterEnclosureInfoViews(p.scene->Components());
    features::RegisterDecorationViews(p.scene->Components());
    features::RegisterVisitorViews(p.scene->Components());
    features::RegisterMoodSmileyTemplate(*p.scene);
    features::RegisterAnimalNeedEffectViews(p.scene->Components());
    features::RegisterAnimalNeedEffectTemplates(*p.scene);
    features::RegisterBreedingViews(p.scene->Components());
    features::RegisterBabyViews(p.scene->Components());
    boosters::RegisterBoosterViews(p.scene->Components());
    mirelon::services::portal::RegisterPortalViews(p.scene->Components());
    mirelon::services::tracking::RegisterConsentViews(p.scene->Components());
    mirelon::services::crosspromo::RegisterCrossPromotionViews(p.scene->Components());
    // The container does not exist yet, so a callback is passed that looks for it on demand and
    // answers null until the scene root is there. The agents' log below gets the same kind of
    // callback.
    RegisterParkBodies(*p.scene, [&p] { return p.root ? &p.root->Services() : nullptr; });
    p.agentsLog =
        std::make_unique<AgentsLog>(p.loop, [&p] { return p.root ? &p.root->Services() : nullptr; });
    p.scene->SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
    // Bundles references to the members of Parts together with three configuration texts: the
    // shipped one, the one for development and the deployment built from the setup. The two files
    // are read right here, so a missing one throws before the scene root is created.
    kernel::BootstrapEnvironment environment{p.loop,
                                             *p.scene,
                                             p.lifecycle,
                                             p.store,
                                             p.data,
                                             p.device,
                                             p.catalog,
                                             p.host,
                                             p.urls,
                                             ReadTextAsset("config"),
                                             ReadTextAsset("configdev"),
                                             Deployment(setup.endpoint, setup.cdnUrl, setup.configOver)};
    // The environment is moved in, so it must not be used afterwards. What it refers to stays in
    // Parts, which outlives the scene and therefore the scene root.
    p.root = &p.scene->CreateObject("Bootstrap").AddComponent<kernel::Bootstrap>(std::move(environment));
    kernel::ServiceManager& services = p.root->Services();
    services.RegisterInstance<platform::IShareSheet>(std::nullopt, &p.shareSheet);
    // After the scene root: the popup manager takes its services from the root's container.
    ui::PopupManager& popups = ui::CreatePopupCanvas(*p.scene);
    // Injected pointers become pointer events, the interface's graphics first, then the park
    // through the main camera's ray caster. A drag the input module takes over for a placement
    // goes on to the park input through the receiver beside it.
    platform::SceneObject& events = p.scene->CreateObject("EventSystem");
    p.scene->SetKeepAcrossScenes(events);
    events.AddComponent<platform::EventSystem>();
    events.AddComponent<input::CustomInputModule>();
    events.AddComponent<input::ParkDragReceiver>();
    services.RegisterInstance<kernel::IPopupManager>(std::nullopt, &popups);
    p.shopPlacement = std::make_unique<features::ShopPlacement>(*p.scene);
    // Registers a borrowed pointer. Parts keeps the object, and the destructor releases it shortly
    // before the scene. The same goes for the two starters that follow.
    services.RegisterInstance<park::IProductPlacementStarter>(std::nullopt, p.shopPlacement.get());
    p.enclosureExtensions = std::make_unique<features::EnclosureExtensions>(*p.scene);
    // One object serves two interfaces. Both registrations point at the same instance, so the
    // input side and the feature side share its state.
    services.RegisterInstance<input::IEnclosureExtensions>(std::nullopt, p.enclosureExtensions.get());
    services.RegisterInstance<features::IEnclosureExtensionStarter>(std::nullopt,
                                                                    p.enclosureExtensions.get());
    p.bulldozer = std::make_unique<features::BulldozerStarter>(*p.scene);
    services.RegisterInstance<features::BulldozerStarter>(std::nullopt, p.bulldozer.get());
    // The UI root over the park: the navigator with its windows, the HUD, context menus, drag and
    // drop, the ground and placement panels, the advisor and the tool tip.
    ui::Navigator* navigator = nullptr;
    ui::HUDManager* hud = nullptr;
    // The answer may be null. Navigator and HUD then stay null too, their registrations are
    // skipped, and the frame driver further down is given the null pointers. The popup canvas was
    // created separately and works in either case.
    platform::SceneObject* uiRoot = CreateUiRoot(*p.scene);
    if (uiRoot != nullptr) {
        navigator = uiRoot->GetComponentInChildren<ui::Navigator>(true);
        hud = uiRoot->GetComponentInChildren<ui::HUDManager>(true);
    }
    if (navigator != nullptr) {
        services.RegisterInstance<kernel::INavigator>(std::nullopt, navigator);
    }
    // Set for the class as a whole and ahead of the search for the button, which may find none.
    mirelon::services::crosspromo::CrossPromotionButton::UseTweens(&p.tweens);
    if (auto* crossPromo =
            uiRoot != nullptr
                ? uiRoot->GetComponentInChildren<mirelon::services::crosspromo::CrossPromotionButton>(true)
                : nullptr) {
        services.RegisterInstance<mirelon::services::crosspromo::ICrossPromotionButton>(std::nullopt,
                                                                                        crossPromo);
    }
    // Replaces the scene root's stand-in. Headless there is no player: start is pressed as soon
    // as it shows.
    if (ui::LoadingScreen* loading = ui::CreateLoadingScreen(*p.scene, p.root->Services())) {
        // The subscription stays active after the first press, so the start is pressed again
        // whenever the screen shows once more, for instance after a reload. Both conditions are
        // needed: a visible screen whose park is not ready has nothing to start yet. The callback
        // holds a bare pointer to the screen, so the destructor drops the subscription before the
        // scene.
        p.headlessStart = p.loop.OnUpdate([loading](float) {
            if (loading->IsVisible() && loading->ParkReady()) {
                loading->OnPressStart();
            }
        });
    }
    // Created after the popup canvas and the service container, as it is handed the popups and
    // several services. The services are passed as the pointers that the lookups return.
    platform::SceneObject& park = presentation::CreateParkScene(
        *p.scene, &p.assets,
        presentation::ParkSceneServices{services.GetService<kernel::IMessageBus>(), &p.tweens, &p.store,
                                        services.GetService<kernel::IInputManager>(), &popups, nullptr,
                                        services.GetService<kernel::IGameConstants>(),
                                        services.GetService<park::IInstanceManager>()});
    // Has to precede the lookups of the park input below; they search the scene for the component
    // that is set up here.
    input::CreateParkInput(park);
    // Each owner withdraws its service when it goes.
    if (auto* parkInput = input::ParkInputComponent::Instance(*p.scene)) {
        // The payment window and the store's links end a park drag through it.
        services.RegisterInstance<server::IParkInput>(std::nullopt, parkInput);
    }
    if (navigator != nullptr) {
        services.RegisterInstance<park::IWindowRequests>(std::nullopt, &navigator->WindowRequests());
    }
    if (auto* camera = presentation::CameraComponent::Find(*p.scene)) {
        services.RegisterInstance<ui::IContextMenuCamera>(std::nullopt,
                                                          &ui::ContextMenuCamera::Attach(*camera));
    }
    // Placed behind the camera and the park input because it looks both up in the scene. The
    // returned object is not needed here, since it stays in the scene; in builds without the
    // displays the answer is null.
    CreateDebugDisplays(*p.scene, uiRoot);
    // The back key's chain: popup, window, context menu, input mode, quit.
    p.root->Frames().SetScene(
        kernel::FrameDriverScene{&popups, navigator, input::ParkInputComponent::Instance(*p.scene), hud});
    if (auto* bus = services.GetService<kernel::IMessageBus>()) {
        if (auto* effects = presentation::EffectManager::Find(*p.scene)) {
            // The token keeps the link between popups and effects alive. It is stored in Parts
            // because a local one would end the link when the constructor returns.
            p.popupEffectsToken = ui::BridgePopupsToEffects(*bus, popups, *effects);
        }
    }
    if (auto* bus = p.root->Services().GetService<kernel::IMessageBus>()) {
        p.allCoresToken = bus->Subscribe<kernel::AllCoresInitializedMessage>([&p](const auto&) {
            // The count rises at each completed start-up, also at one that recovers nothing. The
            // termination is forgotten only if a de-initialisation came in between: termination,
            // de-initialisation, start-up leaves unrecovered empty, whereas termination, start-up
            // leaves it set.
            ++p.allCores;
            if (p.reloadAfterTermination) {
                p.unrecovered.reset();
                p.reloadAfterTermination = false;
            }
            platform::EngineLog::Info("[Startup] all cores initialized after " +
                                      std::to_string(p.loop.FrameCount()) + " frames");
        });
        p.terminationToken =
            bus->Subscribe<kernel::TerminateGameMessage>([&p](const kernel::TerminateGameMessage& m) {
                p.unrecovered = static_cast<std::int32_t>(m.ErrorType());
                // A termination in the middle of a reload withdraws that reload's claim to
                // recovery. The start-up that completes next then does not clear the new error;
                // another de-initialisation is needed first.
                p.reloadAfterTermination = false;
                platform::EngineLog::Warning(
                    "[Startup] termination " + std::to_string(*p.unrecovered) +
                    (m.Error() ? " (code " + std::to_string(m.Error()->Code) + ")" : std::string()) +
                    " after " + std::to_string(p.loop.FrameCount()) + " frames");
            });
        // Only a reload that de-initialises and then completes the start-up again recovers: a
        // start-up that completes behind the popup does not.
        p.reloadToken = bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [&p](const auto&) { p.reloadAfterTermination = p.unrecovered.has_value(); });
    }
}

// Takes the client down while the services still exist. First the subscriptions go, so that no
// handler runs against a half-released client, then menus, input modes and mini games are ended,
// then the placement helpers are released, and the scene follows last. Each stage still uses
// something that a later one destroys, so their order must be kept.
GameClient::~GameClient() {
    _parts->allCoresToken = {};
    _parts->terminationToken = {};
    _parts->reloadToken = {};
    _parts->popupEffectsToken = {};
    _parts->headlessStart = {};
    _parts->agentsLog.reset();
    // An open context menu holds its entity and a started move mode its switchboard, and both
    // still talk to the services at their end; the scene root (and with it the services) goes
    // before the interface does.
    if (_parts->scene) {
        if (auto* menus = _parts->scene->FindComponent<ui::ContextMenuManager>(true)) {
            menus->Hide(std::nullopt);
            // A separate step after hiding the menu: a move mode that the menu started can outlast
            // it and holds on to its own switchboard.
            menus->ReleaseMoveMode();
        }
    }
    // A mode still running (a drag, a need panel's play) ends while the services it reports to
    // exist; its owner would otherwise make the switchboard announce its end on a gone bus.
    if (_parts->root != nullptr) {
        // The cast also covers a missing service, as casting a null pointer gives null again. The
        // default mode needs no stop, so this acts only when something else is running.
        if (auto* input = dynamic_cast<input::InputManager*>(
                _parts->root->Services().GetService<kernel::IInputManager>());
            input != nullptr && !input->IsDefaultInputMode()) {
            input->StopInputMode(kernel::InputModeStop::Cancel);
        }
    }
    // A visit's mini game holds the figures it spawned, which walk on the application's updater;
    // held by the interface they would leave that updater after the scene root destroyed it.
    if (_parts->scene) {
        for (const platform::Scene* loaded : _parts->scene->LoadedScenes()) {
            for (const platform::SceneObject* object : loaded->RootObjects()) {
                // The search passes true, as the other lookups here do, and starts from the root
                // objects of each loaded scene, so a game nested deep in the interface is reached
                // as well.
                for (social::BaseFriendVisitMiniGame* game :
                     object->GetComponentsInChildren<social::BaseFriendVisitMiniGame>(true)) {
                    game->CleanUp();
                }
            }
        }
    }
    // These three go after the running mode was stopped and before the scene, because they were
    // constructed on the scene and their modes report to its services.
    _parts->shopPlacement.reset();
    _parts->enclosureExtensions.reset();
    _parts->bulldozer.reset();
    // Done by hand although the members would follow anyway: the scene, the scene root and the
    // container end here, while all the platform objects in Parts are still intact. The root
    // pointer must not be used from now on.
    _parts->scene.reset();
}

platform::FrameLoop& GameClient::Loop() {
    return _parts->loop;
}

platform::SceneGraph& GameClient::Graph() {
    return *_parts->scene;
}
platform::AppLifecycle& GameClient::Lifecycle() {
    return _parts->lifecycle;
}
// Set by the constructor and valid until the scene is released, so callers may keep the reference
// only as long as the client itself.
kernel::Bootstrap& GameClient::Root() {
    return *_parts->root;
}
// Stays true once the first start-up has completed, also during a later reload or after a
// termination. Compare AllCoresInitializedCount before and after to wait for a restart.
bool GameClient::AllCoresInitialized() const {
    return _parts->allCores > 0;
}
int GameClient::AllCoresInitializedCount() const {
    return _parts->allCores;
}
std::optional<std::int32_t> GameClient::UnrecoveredTermination() const {
    return _parts->unrecovered;
}

// Stricter than the negation of AwaitingServer: it also requires the lazy batch to be empty. With
// two commands queued and nothing sent, AwaitingServer is false and this is false too. Without a
// batch manager the answer is false, so a client that is not set up yet does not pass for a quiet
// one.
bool GameClient::ServerQuiet() {
    auto* batches = Root().Services().GetService<server::IBatchManager>();
    return batches != nullptr && !AwaitingServer() && batches->LazyBatch().QueuedCount() == 0;
}

// Looks at two places, the command batches and the queue of remote calls, since either can have
// something on its way while the other is idle. A service that is missing counts as having nothing
// pending.
bool GameClient::AwaitingServer() {
    auto& services = Root().Services();
    auto* batches = services.GetService<server::IBatchManager>();
    auto* remote = dynamic_cast<server::RemoteServices*>(services.GetService<server::IRemoteServices>());
    return (batches != nullptr && batches->BatchesPending()) ||
           (remote != nullptr && remote->Queue().PendingCalls() > 0);
}

// Looks one level lower than the two methods above: at the HTTP client itself and not at the
// commands or calls that were handed to it.
bool GameClient::RepliesSettled() const {
    return _parts->http.Settled();
}

// Sends off what the client still has queued before the process ends. It announces the exit, then
// steps the loop until nothing is pending or queued, or until ten seconds have passed. It needs
// the container and must therefore run before the client is destroyed. Without a batch manager
// there is nothing to send and it returns at once.
void GameClient::Leave() {
    auto& services = Root().Services();
    auto* batches = services.GetService<server::IBatchManager>();
    if (batches == nullptr) {
        return;
    }
    // A confirmed quit has announced it already.
    if (!Lifecycle().QuitRequested()) {
        if (auto* bus = services.GetService<kernel::IMessageBus>()) {
            const kernel::MessageSender sender(this);
            // Published ahead of the waiting loop, so commands that listeners queue in response
            // are still seen by the loop's condition and go out with the rest.
            bus->Publish(kernel::GameExitMessage(sender));
        }
    }
    // The limit is measured on the steady clock, which changes to the system time do not move. It
    // covers the whole wait and is not renewed when an answer arrives.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both halves are needed. Pending batches wait for answers, while queued entries have not been
    // sent at all. With three entries queued and nothing pending, the first turn sends them, the
    // following turns wait for the answer, and entries which that answer queues keep the loop
    // going for another round.
    while (batches->BatchesPending() || batches->LazyBatch().QueuedCount() > 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            platform::EngineLog::Warning("[Commands] the server did not take the last commands within 10 s; "
                                         "leaving without their answers");
            return;
        }
        // Entries an answer queued go out as soon as nothing is on its way.
        if (!batches->BatchesPending()) {
            batches->LazyBatch().Execute();
        }
        // The step lets the loop deliver replies, without which the pending batches would not
        // finish, and its frame time of zero keeps game time from moving on during the wait.
        Loop().Step(0.0f);
        // Gives the processor away between two looks at the network; without the pause the loop
        // would spin at full load for up to ten seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace mirelon::app
