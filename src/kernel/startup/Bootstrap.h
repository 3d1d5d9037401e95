#pragma once

#include "kernel/debug/CheatSwitches.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/device/DeviceInfo.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::services::initializeable {
class IInitializeableService;
class LoadingService;
} // namespace corvane::services::initializeable
namespace corvane::services::serialization {
class SerializationService;
}
namespace mirelon::platform {
class AppLifecycle;
class DataFolder;
class IFrameLoop;
class IKeyValueStore;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::kernel {

class FrameDriver;
class GameLog;
class IApplicationHost;
class IConfigurable;
class IInitializer;
class ILoadingScreen;
class IMessageBus;
class IUpdater;
class IUrlOpener;
class LogHandler;
class RemoteConfig;
class ServiceCatalog;
class ServiceConfig;
class TerminateGameMessage;
struct TerminationOutcome;

// The login record kept under "LoginData". The name is kept exactly as stored (masked), since
// the scene root never reads it.
struct LoginRecord {
    std::string DeviceId;
    std::string Name;
    bool DevelopLogin = false;
    bool Dev2Login = false;
};

// What the scene root needs of the platform and of the executable.
struct BootstrapEnvironment {
    platform::IFrameLoop& Loop;
    platform::SceneGraph& Scene;
    platform::AppLifecycle& Lifecycle;
    platform::IKeyValueStore& Store;
    const platform::DataFolder& Data;
    platform::DeviceInfo Device;
    const ServiceCatalog& Catalog;
    IApplicationHost& Host;
    IUrlOpener& Urls;
    std::string ConfigText;    // the built-in text asset "config"
    std::string ConfigDevText; // the built-in text asset "configdev"
    std::string
        ConfigOverride; // deployment values merged last (the endpoint chosen at run time); may be empty
};

// The scene root: when it wakes it reads the built-in configuration, builds the container and
// every service, logs in once the language service is ready and, once logged in, runs the
// initialisation phases up to AllCoresInitializedMessage. It hosts the frame driver, turns
// TerminateGameMessage into popups and reloads, and follows in-game links. Services reach it
// through the container (it is registered as an instance of itself).
class Bootstrap : public platform::Component {
public:
    static constexpr const char* StoreURL = "market://details?id=com.corvane.mirelongame";

    explicit Bootstrap(BootstrapEnvironment environment);
    ~Bootstrap() override;

    void Awake() override;

    // Device-wide flags and values.
    const std::string& CdnUrl() const { return _cdnUrl; }
    const std::string& RemoteAssetLoadPath() const { return _remoteAssetLoadPath; }
    bool LowGraphicsMode() const { return _lowGraphicsMode; }
    bool ManifestLoadingFinished() const { return _manifestLoadingFinished; }
    void ManifestLoadingFinished(bool finished) { _manifestLoadingFinished = finished; }
    bool ParkReady() const { return _parkReady; }
    bool FirstSimTick() const { return _firstSimTick; }
    int ServerId() const { return 1; }
    // Whether the configured asset host is the live one (kernel::AssetHosts).
    bool IsLiveServer() const;
    bool LoginToDevelopServer() const { return false; }
    bool IsLoadingsScreenActive() const;
    void RemoveFakeDeviceId() { _fakeDeviceId.clear(); }

    ServiceManager& Services() { return *_serviceLocator; }
    const platform::DeviceInfo& Device() const { return _env.Device; }
    const RemoteConfig& Config() const { return *_remoteConfig; }
    corvane::services::core::ServiceManager& Packages() { return _packages; }
    FrameDriver& Frames() { return *_frameDriver; }
    platform::RoutineHandle GetNewCoroutine(platform::Routine routine);

    // The login decision: the stored portal login, else the device login with the stored record.
    void Login();
    LoginRecord GetDefaultLoginData() const;
    void Login(const LoginRecord& login);
    const LoginRecord& LastLogin() const { return _lastLogin; }

    // The one restart inside the app. With de-initialisation every service drops its state and
    // is initialised again after the login; the service objects are kept.
    void ReloadGame(bool forceDeinitialize);
    void OpenLink(const std::string& link);
    // The game's page in the phone store: a fixed address, so it needs none of the link rules.
    void OpenStorePage();

    // Called by the park layer on its first park and first simulation tick.
    void OnParkReady() { _parkReady = true; }
    void OnSimTick() { _firstSimTick = true; }
    void CheckNewCacheHash(const std::string& hash);

    // The stored debug switches; setting one tells the park camera or the HUD.
    bool CheatZoomBounds() const { return _cheats.CheatZoomBounds(); }
    void CheatZoomBounds(bool value) { _cheats.CheatZoomBounds(value); }
    bool CheatFpsDisplay() const { return _cheats.CheatFpsDisplay(); }
    void CheatFpsDisplay(bool value) { _cheats.CheatFpsDisplay(value); }
    bool CheatSimtickDisplay() const { return _cheats.CheatSimtickDisplay(); }
    void CheatSimtickDisplay(bool value) { _cheats.CheatSimtickDisplay(value); }

private:
    void CreateRemoteConfig();
    void InitPreLogin();
    void ServiceLocatorActivated(const ActivatedInstance& obj);
    void RegisterCorvaneCoreServices();
    void Reconfigure();
    platform::Routine WaitForLanguageServiceInit();
    void OnFirstFrame();
    void OnUserLoggedIn();
    void OnMirelonCoreInitialized();
    void OnAllCoresInitialized();
    void OnTerminateGame(const TerminateGameMessage& message);
    void ShowTermination(const TerminationOutcome& outcome);
    void ShowLowMemoryNotification();
    void CheckDeeplink();
    void ReportStart();
    void ShowParkSwitchLoadingScreen();
    void ShowSessionReloadLoadingScreen();
    // The UI's loading screen once registered; before that (and without a UI) the stand-in object.
    ILoadingScreen* LoadingScreen() const;
    void ReloadAtEndOfFrame(bool forceDeinitialize);
    std::string SupportId() const;

    BootstrapEnvironment _env;
    // The host services resolve for their deferred steps (end-of-frame work of commands and
    // modules). It outlives the service container, so no service holds a host already gone.
    platform::RoutineHost _serviceRoutines{_env.Loop};
    corvane::services::core::ServiceManager _packages;
    std::vector<std::shared_ptr<void>> _instances;
    std::unique_ptr<ServiceManager> _serviceLocator;
    std::unique_ptr<RemoteConfig> _remoteConfig;
    std::unique_ptr<ServiceConfig> _config;
    std::string _cdnUrl;
    std::string _remoteAssetLoadPath;
    bool _lowGraphicsMode = false;
    bool _manifestLoadingFinished = false;
    bool _parkReady = false;
    bool _firstSimTick = false;
    bool _allInitialized = false;
    std::string _fakeDeviceId;
    LoginRecord _lastLogin;
    IUpdater* _updater = nullptr;
    IInitializer* _initializer = nullptr;
    IMessageBus* _eventBus = nullptr;
    std::vector<IConfigurable*> _configurableItems;
    corvane::services::initializeable::IInitializeableService* _languageService = nullptr;
    corvane::services::serialization::SerializationService* _serialization = nullptr;
    // The graph owns it; the reference reports when something else destroyed it.
    platform::SceneRef<platform::SceneObject> _loadingScreen;
    std::unique_ptr<FrameDriver> _frameDriver;
    std::unique_ptr<GameLog> _gameLog;
    std::unique_ptr<LogHandler> _logHandler;
    MessageSender _sender{this};
    CheatSwitches _cheats{_env.Store, _env.Loop,
                          [this]() -> IServiceLocator* { return _serviceLocator.get(); }};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    platform::Subscription _activated;
    platform::Subscription _firstFrame;
    // The system's pause and focus changes, handed to the frame driver.
    platform::Subscription _pauseChanged;
    platform::Subscription _focusChanged;
    platform::Subscription _loadingSucceeded;
    platform::Subscription _loadingFailed;
    std::vector<MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::kernel
