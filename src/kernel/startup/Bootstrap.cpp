/*
 * Brings the game from process start to a logged-in, initialised state, and handles restarts and
 * fatal errors afterwards. Awake builds the configuration, the service container and the frame
 * driver, then a coroutine waits for the language service and logs in. From there messages drive
 * the flow: the login starts asset loading and service initialisation, and the core's message
 * leads to the announcement that all cores are ready. Termination messages end in a popup or a
 * reload, and a reload logs in again on the same services. Callbacks that may outlive this object
 * hold a weak pointer to _alive and do nothing once it has expired.
 */
#include "kernel/startup/Bootstrap.h"

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/packages/IInitializeableService.h"
#include "kernel/packages/LoadingService.h"
#include "kernel/packages/SerializationService.h"
#include "kernel/seams/IAssetStartup.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/seams/IUserLogin.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/IInitializer.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/LogHandler.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/AssetHosts.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/GameTermination.h"
#include "kernel/startup/IConfigurable.h"
#include "kernel/startup/Links.h"
#include "kernel/startup/ProcessDeepLinkManager.h"
#include "kernel/startup/RemoteConfig.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/startup/ServiceConfig.h"
#include "kernel/startup/StandInLanguageService.h"
#include "platform/core/Log.h"
#include "platform/device/AppLifecycle.h"
#include "platform/json/ObjectModel.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/IKeyValueStore.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace mirelon::kernel {
namespace {

using corvane::services::initializeable::LoadingService;
using corvane::services::serialization::SerializationService;

// Holds the JSON text that LoginRecordText writes and ReadLoginRecord reads.
constexpr const char* LoginDataKey = "LoginData";
constexpr const char* LowGraphicsKey = "Corvane.LowGraphicsActivated";
constexpr const char* CacheVersionKey = "Corvane.Mirelon.Cacheversion";
constexpr const char* TargetCacheVersionKey = "Corvane.Mirelon.TargetCacheversion";
// 1 or absent means the low-memory check still runs at the start; 0 ends it for good on this
// device.
constexpr const char* ShowLowMemPopupKey = "ShowLowMemPopup";
constexpr std::int64_t RecommendedMemoryMb = 2048;
constexpr const char* ErrorNotification = "ErrorNotification";

// The key names must stay in step with ReadLoginRecord: a renamed key would read back as its
// default, and the stored device id would be lost.
std::string LoginRecordText(const LoginRecord& record) {
    nlohmann::ordered_json json;
    json["DeviceId"] = record.DeviceId;
    json["Name"] = record.Name;
    json["DevelopLogin"] = record.DevelopLogin;
    json["Dev2Login"] = record.Dev2Login;
    return json.dump();
}

// A record that cannot be read counts as none: the device then logs in as a new one would.
LoginRecord ReadLoginRecord(const std::string& text) {
    LoginRecord record;
    if (text.empty()) {
        return record;
    }
    try {
        const nlohmann::json json = platform::json::Parse(text);
        // A missing key gives the default, but a value of the wrong type throws and lands in the
        // handler below.
        record.DeviceId = json.value("DeviceId", "");
        record.Name = json.value("Name", "");
        record.DevelopLogin = json.value("DevelopLogin", false);
        record.Dev2Login = json.value("Dev2Login", false);
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Login] stored login record unreadable, ignored: ") +
                                   e.what());
        // Returns a fresh record, since the one above may already hold some fields from before the
        // exception.
        return LoginRecord{};
    }
    return record;
}

} // namespace

Bootstrap::Bootstrap(BootstrapEnvironment environment)
    : _env(std::move(environment)), _packages(&_env.Scene) {}

// The order matters: the frame driver was built with a pointer to the service manager and the log
// handler with a reference to the game log, so each goes before the object it refers to. The
// message subscriptions, whose handlers use this object and its services, go first.
Bootstrap::~Bootstrap() {
    *_alive = false;
    _subscriptions.clear();
    _logHandler.reset();
    _frameDriver.reset();
    _serviceLocator.reset();
}

// The configuration must exist before InitPreLogin, which reads the asset URL from it and hands it
// to the services. The loading screen is requested last, when a loading screen service can be
// found; without one the scene object created here is shown.
void Bootstrap::Awake() {
    _env.Lifecycle.SetKeepScreenAwake(true);
    _lowGraphicsMode = _env.Store.Has(LowGraphicsKey) && _env.Store.GetInt(LowGraphicsKey) == 1;
    platform::EngineLog::Info("Connecting to Live Server...");
    _loadingScreen = _env.Scene.CreateObject("LoadingScreen", &Owner()).Ref();
    _loadingScreen->SetActive(false);
    CreateRemoteConfig();
    InitPreLogin();
    ShowParkSwitchLoadingScreen();
}

// The sources are applied in a fixed order: development text, then the regular text, then the
// override if there is one.
void Bootstrap::CreateRemoteConfig() {
    _remoteConfig = std::make_unique<RemoteConfig>(_env.ConfigDevText);
    _remoteConfig->Override(_env.ConfigText);
    if (!_env.ConfigOverride.empty()) {
        _remoteConfig->Override(_env.ConfigOverride);
    }
}

// Wires up everything the login needs, in an order the later steps depend on: container,
// instances, registrations, frame driver, package services, loading, configuration, and last the
// message subscriptions.
void Bootstrap::InitPreLogin() {
    _env.Loop.SetVSyncCount(1);
    _env.Loop.SetTargetFrameRate(30);

    // The game log and its handler: game log lines reach the engine log, uncaught exceptions are
    // reported and end in a restart.
    if (!_gameLog) {
        _gameLog = std::make_unique<GameLog>();
        _logHandler = std::make_unique<LogHandler>(*_gameLog, _env.Device.developmentBuild);
        _logHandler->Start();
    }

    _config = std::make_unique<ServiceConfig>(_env.Catalog);
    // This copy is what IsLiveServer compares and what becomes the asset load path after the
    // login.
    _cdnUrl = _remoteConfig->GetValue(kernel::configkeys::CdnBaseUrl);

    if (!_serviceLocator) {
        _serviceLocator = std::make_unique<ServiceManager>();
        // The global access point gets a plain pointer; ownership stays with _serviceLocator.
        ServiceLocator::SetInstance(_serviceLocator.get());
    }
    ServiceManager& services = *_serviceLocator;
    // Subscribed before anything is registered or fetched, so that the activations that follow
    // pass through ServiceLocatorActivated. A service activated earlier would get no updater,
    // configuration or initialisation from here.
    _activated = services.Activated().Subscribe(
        [this](const ActivatedInstance& obj) { ServiceLocatorActivated(obj); });

    // Instances first: the platform objects services are built with, this scene root, and what the
    // layers register by key (the web message queue).
    services.RegisterInstance<Bootstrap>(std::nullopt, this);
    services.RegisterInstance<GameLog>(std::nullopt, _gameLog.get());
    services.RegisterInstance<platform::IKeyValueStore>(std::nullopt, &_env.Store);
    services.RegisterInstance<platform::IFrameLoop>(std::nullopt, &_env.Loop);
    services.RegisterInstance<platform::RoutineHost>(std::nullopt, &_serviceRoutines);
    for (const auto& registration : _env.Catalog.Instances()) {
        _instances.push_back(registration(services));
    }

    _config->ConfigureServiceLocator(services);
    for (const auto& seam : _env.Catalog.Seams()) {
        seam(services);
    }

    // Both may be null when the registration list has none; the initializer is checked before each
    // use.
    _updater = services.GetService<IUpdater>();
    _initializer = services.GetService<IInitializer>();
    if (_initializer != nullptr) {
        _initializer->LoginInitThreshold(InitPriority::PreInit2);
        // A phase whose services are ready need not cost a frame of the start.
        _initializer->ContinueReadyPhases(true);
    }

    // Must exist before RegisterCorvaneCoreServices, which starts a coroutine through it.
    _frameDriver = std::make_unique<FrameDriver>(_env.Loop, &services, _env.Host);
    _pauseChanged = _env.Lifecycle.PauseChanged().Subscribe(
        [this](bool paused) { _frameDriver->OnApplicationPause(paused); });
    _focusChanged = _env.Lifecycle.FocusChanged().Subscribe(
        [this](bool focused) { _frameDriver->OnApplicationFocus(focused); });
    // Runs once, because the handler drops its own subscription. That has to be its last
    // statement, as it may destroy the running lambda. OnFirstFrame publishes on _eventBus, which
    // is set further down, so it relies on the first update coming after this method.
    _firstFrame = _env.Loop.OnUpdate([this](float) {
        OnFirstFrame();
        _firstFrame = {};
    });

    RegisterCorvaneCoreServices();

    services.LoadServices();
    // Loading comes first because activation fills the list that Reconfigure walks; the services
    // get their settings here, before the login goes out.
    Reconfigure();
    _eventBus = services.GetService<IMessageBus>();
    // Later code uses _eventBus without a check, so a missing bus stops the start here.
    if (_eventBus == nullptr) {
        throw std::logic_error("The registration list provides no IMessageBus");
    }

    if (auto* configVersion = services.GetService<IConfigVersionService>()) {
        std::weak_ptr<bool> alive = _alive;
        // The handler is added before GetAssetHash is called, so a hash delivered during that call
        // is not missed. The service may hold the handler longer than this object lives, hence the
        // weak pointer.
        configVersion->AddAssetHashHandler([this, alive](const std::string& hash) {
            if (!alive.expired()) {
                CheckNewCacheHash(hash);
            }
        });
        configVersion->GetAssetHash();
    }

    IMessageBus& bus = *_eventBus;
    _subscriptions.push_back(
        bus.Subscribe<MirelonCoreInitializedMessage>([this](const auto&) { OnMirelonCoreInitialized(); }));
    _subscriptions.push_back(
        bus.Subscribe<TerminateGameMessage>([this](const TerminateGameMessage& m) { OnTerminateGame(m); }));
    _subscriptions.push_back(bus.Subscribe<UserLoggedInMessage>([this](const auto&) { OnUserLoggedIn(); }));

    // The default of 1 makes a device without a stored value run the check.
    if (_env.Store.GetInt(ShowLowMemPopupKey, 1) != 0) {
        const std::int64_t memory = _env.Device.systemMemoryMb;
        platform::EngineLog::Info("[Memory] user device has " + std::to_string(memory) +
                                  " mb and recommended are " + std::to_string(RecommendedMemoryMb) + " mb");
        // A device with 2048 mb or more passes and stores 0, so later starts skip the check. One
        // with 1024 mb gets the notice when the loading screen is hidden, so that it does not
        // appear behind it.
        if (memory >= RecommendedMemoryMb) {
            _env.Store.SetInt(ShowLowMemPopupKey, 0);
            _env.Store.Save();
        } else {
            _subscriptions.push_back(bus.Subscribe<LoadingScreenHiddenMessage>(
                [this](const auto&) { ShowLowMemoryNotification(); }));
        }
    }

    // Comes after LoadServices and Reconfigure, so the report can also reach the ErrorLogger
    // service.
    ReportStart();
    // The deep link waits for the loading screen to go, and the check runs again whenever that
    // message is published, for instance after a reload.
    _subscriptions.push_back(
        bus.Subscribe<LoadingScreenHiddenMessage>([this](const auto&) { CheckDeeplink(); }));
}

// Called for each activated service. The three roles are independent, so one service can be
// configurable, updatable and initialisable at once. Configurable ones are only collected here;
// Reconfigure hands them the settings later.
void Bootstrap::ServiceLocatorActivated(const ActivatedInstance& obj) {
    if (auto* configurable = obj.As<IConfigurable>()) {
        _configurableItems.push_back(configurable);
    }
    if (auto* updatable = obj.As<IUpdatable>()) {
        updatable->SetUpdater(_serviceLocator->GetService<IUpdater>());
    }
    if (auto* initializable = obj.As<IInitializable>()) {
        // Without an initializer the service is simply left unregistered.
        if (auto* initializer = _serviceLocator->GetService<IInitializer>()) {
            initializer->RegisterInitializable(initializable, 0);
        }
    }
}

void Bootstrap::RegisterCorvaneCoreServices() {
    if (_env.Catalog.LanguageService()) {
        _languageService = &_env.Catalog.LanguageService()(_packages, _env.Device);
    } else {
        _languageService = &_packages.Register<StandInLanguageService>();
    }
    for (const auto& registration : _env.Catalog.PackageServices()) {
        registration(_packages, *_serviceLocator, *_remoteConfig);
    }
    _serialization =
        &_packages.Register<SerializationService>(_packages, _env.Data, _env.Device.appVersion, &_env.Loop);
    GetNewCoroutine(WaitForLanguageServiceInit());
}

void Bootstrap::Reconfigure() {
    // Configure must not activate another configurable service: that would append to this list
    // during the loop and could invalidate its iterators.
    for (IConfigurable* item : _configurableItems) {
        item->Configure(*_remoteConfig);
    }
}

// Holds the login back until the language service has finished its own initialisation.
platform::Routine Bootstrap::WaitForLanguageServiceInit() {
    // The initialisation runs as a coroutine of its own on the frame driver; awaiting its handle
    // resumes this one when it is done.
    platform::RoutineHandle language = GetNewCoroutine(_languageService->Initialize());
    co_await language;
    // A language service without constraints is ready inside Awake, before the services have
    // their configuration (the endpoint): the login goes out from the next frame on.
    co_await platform::NextFrame();
    Login();
}

// Needs the frame driver, so it can be called only after InitPreLogin has created it.
platform::RoutineHandle Bootstrap::GetNewCoroutine(platform::Routine routine) {
    return _frameDriver->GetNewCoroutine(std::move(routine));
}

// Checked on the first frame rather than in Awake, because the bus and the subscription of
// OnTerminateGame exist by then. The message takes the same path as other fatal errors.
void Bootstrap::OnFirstFrame() {
    if (_env.Device.internetReachability == platform::InternetReachability::NotReachable) {
        _eventBus->Publish(TerminateGameMessage(_sender, TerminateError::CriticalCommunicationFault));
    }
}

// Chooses the kind of login. A portal that can log in takes over completely, and the device record
// is then neither read nor written here; without one the stored device id is used.
void Bootstrap::Login() {
    if (auto* portal = _serviceLocator->GetService<IPortalLogin>();
        portal != nullptr && portal->PortalLoginPossible()) {
        platform::EngineLog::Info("[Login] portal login");
        portal->LoginWithStoredData();
        return;
    }
    Login(GetDefaultLoginData());
}

// With a known device id only the id counts: a record with id "abc", a name and DevelopLogin true
// becomes "abc", no name and both flags false. Without an id the record is returned as read, which
// for a new device means all defaults.
LoginRecord Bootstrap::GetDefaultLoginData() const {
    LoginRecord stored = ReadLoginRecord(_env.Store.GetString(LoginDataKey));
    if (!stored.DeviceId.empty()) {
        return LoginRecord{stored.DeviceId, "", false, false};
    }
    return stored;
}

// Only the device id goes to the user manager. The whole record is stored afterwards, even when no
// user manager is registered, and replaces the previous one.
void Bootstrap::Login(const LoginRecord& login) {
    _lastLogin = login;
    if (auto* user = _serviceLocator->GetService<IUserLogin>()) {
        user->Login(login.DeviceId);
    } else {
        platform::EngineLog::Error("[Login] no user manager registered: cannot log in");
    }
    _env.Store.SetString(LoginDataKey, LoginRecordText(login));
    _env.Store.Save();
}

// Runs for each login message, so also after a reload. The load path is set and asset loading
// started before the initializer is told to initialise the services.
void Bootstrap::OnUserLoggedIn() {
    platform::EngineLog::Info("user logged in");
    _remoteAssetLoadPath = _cdnUrl;
    if (auto* assets = _serviceLocator->GetService<IAssetStartup>()) {
        assets->StartAssetLoading();
    }
    if (_initializer != nullptr) {
        _initializer->InitializeAll();
    }
}

void Bootstrap::OnMirelonCoreInitialized() {
    auto& loading = _packages.Register<LoadingService>(_packages, _env.Loop);
    // Follows the last registration, so the packages see the complete set, LoadingService
    // included.
    _packages.OnRegisteredAll();
    // Both outcomes are subscribed before InitializeLocation, so one that arrives during the call
    // is still logged. They are only logged: the next step does not wait for them.
    _loadingSucceeded = loading.EventEverythingInitialized().Subscribe(
        [] { platform::EngineLog::Info("Corvane Service Initialization: SUCCESS"); });
    _loadingFailed = loading.EventInitializationFailed().Subscribe(
        [] { platform::EngineLog::Error("Corvane Service Initialization: ERROR"); });
    loading.InitializeLocation(false);
    OnAllCoresInitialized();
}

void Bootstrap::OnAllCoresInitialized() {
    // The news window is offered only on the first pass; after a reload _allInitialized is already
    // true. The ready message below goes out on each pass.
    if (!_allInitialized) {
        auto* user = _serviceLocator->GetService<IUserLogin>();
        if (user != nullptr && user->CheckForNews()) {
            _eventBus->Publish(Navigate(_sender, "NewsWindow", NavigateAction::Show, {.ShowAdvisor = true}));
        }
    }
    _allInitialized = true;
    _eventBus->Publish(AllCoresInitializedMessage(_sender));
    // Automatic saving is switched off only after the subscribers have been told that the cores
    // are ready.
    if (_serialization != nullptr) {
        _serialization->AutoSaving = false;
    }
}

// Records which cache version is wanted without touching the current one: with "a1" stored and
// "b2" received, the target becomes "b2" and "a1" stays. An equal hash writes nothing.
void Bootstrap::CheckNewCacheHash(const std::string& hash) {
    if (_env.Store.GetString(CacheVersionKey) != hash) {
        _env.Store.SetString(TargetCacheVersionKey, hash);
        _env.Store.Save();
    }
}

std::string Bootstrap::SupportId() const {
    auto* user = _serviceLocator->GetService<IUserLogin>();
    return user != nullptr ? user->SupportId() : std::string();
}

// Only gathers the facts; DecideTermination picks the outcome and ShowTermination carries it out.
// The localisation may be null and the support id empty when those services are not registered.
void Bootstrap::OnTerminateGame(const TerminateGameMessage& message) {
    TerminationContext context;
    context.Loca = _serviceLocator->GetService<ILoca>();
    context.DevelopmentBuild = _env.Device.developmentBuild;
    context.SupportId = SupportId();
    ShowTermination(DecideTermination(message, context));
}

// A reload outcome shows no popup. The others bring up the loading screen and then publish one
// popup: the error popup, with a button only for ErrorPopup, or the maintenance notice, which has
// none.
void Bootstrap::ShowTermination(const TerminationOutcome& outcome) {
    if (outcome.Action == TerminationAction::Reload) {
        ReloadAtEndOfFrame(true);
        return;
    }
    ShowParkSwitchLoadingScreen();
    std::vector<NotificationButton> buttons;
    std::string popupType = ErrorNotification;
    std::shared_ptr<INotificationData> data;
    if (outcome.Action == TerminationAction::ErrorPopup) {
        // The popup may outlive this object, so its button handlers check _alive before they touch
        // any member.
        std::weak_ptr<bool> alive = _alive;
        NotificationButton::Handler handler;
        switch (outcome.Button) {
        case TerminationButton::ReloadWithDeinit:
        case TerminationButton::ReloadWithoutDeinit: {
            // Copied into the handler by value, since outcome is a reference that need not last
            // until the click.
            const bool deinit = outcome.Button == TerminationButton::ReloadWithDeinit;
            handler = [this, alive, deinit](INotification& notification) {
                // Closing needs nothing from this object, so it comes before the check and works
                // even when the object is gone.
                notification.Close();
                if (!alive.expired()) {
                    ReloadAtEndOfFrame(deinit);
                }
            };
            break;
        }
        case TerminationButton::OpenSupportLink:
            // Leaves the popup open, so the player finds it again after the support page. The link
            // is fetched at the click, not when the popup is built.
            handler = [this, alive](INotification&) {
                if (alive.expired()) {
                    return;
                }
                if (auto* user = _serviceLocator->GetService<IUserLogin>()) {
                    OpenLink(user->GetSupportLink());
                }
            };
            break;
        }
        buttons.emplace_back(outcome.ButtonLabel, std::move(handler));
    }
    if (outcome.Action == TerminationAction::MaintenanceNotice) {
        popupType = "MaintenanceNotification";
        data = std::make_shared<MaintenanceNotificationData>(NotificationConfig(popupType, {}), outcome.Title,
                                                             outcome.Text);
    } else {
        data = std::make_shared<ErrorNotificationData>(NotificationConfig(popupType, std::move(buttons)),
                                                       outcome.Title, outcome.Text);
    }
    _eventBus->Publish(ShowPopupMessage(_sender, popupType, std::move(data)));
}

// Null before the container exists or when no such service is registered; callers then fall back
// to the scene object from Awake.
ILoadingScreen* Bootstrap::LoadingScreen() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<ILoadingScreen>() : nullptr;
}

void Bootstrap::ShowParkSwitchLoadingScreen() {
    if (ILoadingScreen* loading = LoadingScreen()) {
        loading->ParkSwitchLoadingScreen();
    } else if (auto* screen = _loadingScreen.Get()) {
        // The scene object may already be gone, so Get is checked before use.
        screen->SetActive(true);
    }
}

void Bootstrap::ShowSessionReloadLoadingScreen() {
    if (ILoadingScreen* loading = LoadingScreen()) {
        loading->SessionReloadLoadingScreen();
    } else if (auto* screen = _loadingScreen.Get()) {
        screen->SetActive(true);
    }
}

// False until the configuration has been created. The live host is read anew at each call, while
// _cdnUrl keeps the value from the start.
bool Bootstrap::IsLiveServer() const {
    return _remoteConfig != nullptr && AssetHosts::FromConfig(*_remoteConfig).IsLive(_cdnUrl);
}

// When a loading screen service exists its answer counts alone, and the scene object is not asked.
bool Bootstrap::IsLoadingsScreenActive() const {
    if (const ILoadingScreen* loading = LoadingScreen()) {
        return loading->IsVisible();
    }
    const auto* screen = _loadingScreen.Get();
    return screen != nullptr && screen->ActiveSelf();
}

// Puts the reload off to the next frame, so the message or button handler that asked for it can
// return before services are de-initialised.
void Bootstrap::ReloadAtEndOfFrame(bool forceDeinitialize) {
    std::weak_ptr<bool> alive = _alive;
    _frameDriver->WaitTillNextFrame([this, alive, forceDeinitialize] {
        if (!alive.expired()) {
            ReloadGame(forceDeinitialize);
        }
    });
}

// Restarts the session without rebuilding the container or the configuration. With
// de-initialisation the services are told first, then the loading screen appears and the network
// is checked; without it the method goes straight to the login.
void Bootstrap::ReloadGame(bool forceDeinitialize) {
    platform::EngineLog::Info(std::string("[Game] reload, de-initialising: ") +
                              (forceDeinitialize ? "yes" : "no"));
    _lowGraphicsMode = _env.Store.Has(LowGraphicsKey) && _env.Store.GetInt(LowGraphicsKey) == 1;
    if (forceDeinitialize) {
        if (auto* errors = _serviceLocator->GetService<ErrorLogger>()) {
            // The new session starts its error count afresh.
            errors->ResetErrorCount();
        }
        _eventBus->Publish(DeInitializeApplicationMessage(_sender));
        ShowSessionReloadLoadingScreen();
        if (_env.Device.internetReachability == platform::InternetReachability::NotReachable) {
            _eventBus->Publish(TerminateGameMessage(_sender, TerminateError::CriticalCommunicationFault));
            // Offline there is no login attempt; the termination message published above decides
            // what the player sees next.
            return;
        }
    }
    Login();
}

void Bootstrap::ShowLowMemoryNotification() {
    const ILoca* loca = _serviceLocator->GetService<ILoca>();
    // Without a localisation service the key itself is shown, so the notice still appears.
    auto text = [loca](const std::string& key) { return loca != nullptr ? loca->Get(key) : key; };
    std::vector<NotificationButton> buttons;
    buttons.emplace_back(text("alert_button_ok"), [](INotification& popup) { popup.Close(); });
    auto data = std::make_shared<StandardNotificationData>(
        NotificationConfig("StandardNotification", std::move(buttons)), text("popup_low_mem_info_title"),
        text("popup_low_mem_info_text"), true, "attention_yellow", PopupPriority::PRIORITY_LOWEST, false);
    std::weak_ptr<bool> alive = _alive;
    // The flag is cleared on closing, not on showing: a notice the player never closed comes back
    // at the next start.
    data->OnClose = [this, alive](INotification&) {
        if (!alive.expired()) {
            _env.Store.SetInt(ShowLowMemPopupKey, 0);
            _env.Store.Save();
        }
    };
    _eventBus->Publish(
        ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data), {.Delay = 4.0f}));
}

// Does nothing when the scene holds no deep link manager.
void Bootstrap::CheckDeeplink() {
    if (auto* manager = _env.Scene.FindComponent<ProcessDeepLinkManager>(true)) {
        manager->UseDeeplink();
    }
}

void Bootstrap::ReportStart() {
    // The stored device id logs the player in, so the report names only whether there is one.
    const LoginRecord stored = ReadLoginRecord(_env.Store.GetString(LoginDataKey));
    // An unreadable record reads as empty and is therefore reported as a new user too.
    const std::string device = stored.DeviceId.empty() ? "new-user-no-device-id-yet" : "stored";
    const std::string text = "GAMESTART - app starts loading for device id: " + device;
    platform::EngineLog::Write(platform::LogType::Warning, text, text);
    // The engine log has the line in any case; the error logger gets it as well if one is
    // registered.
    if (auto* errors = _serviceLocator->GetService<ErrorLogger>()) {
        errors->LogError(platform::LogType::Warning, text, text);
    }
}

void Bootstrap::OpenStorePage() {
    _env.Urls.OpenURL(StoreURL);
}

// ClassifyLink decides where a link leads: out to the browser, to a window inside the game, or
// nowhere. The log line comes first, so rejected links are recorded too.
void Bootstrap::OpenLink(const std::string& link) {
    platform::EngineLog::Info("BUTTON: 6 start open link " + link);
    switch (ClassifyLink(link)) {
    case LinkTarget::Browser:
        _env.Urls.OpenURL(link);
        return;
    case LinkTarget::Invalid:
        platform::EngineLog::Warning("Invalid link!");
        return;
    case LinkTarget::PaymentWindow:
        // Opens only when the payment module is ready; otherwise the click has no effect beyond
        // the log line.
        if (auto* store = _serviceLocator->GetService<IStorePaymentWindow>();
            store != nullptr && store->PaymentModuleInitialized()) {
            store->OpenPaymentWindow();
        }
        return;
    case LinkTarget::ShopWindow:
        _eventBus->Publish(Navigate(_sender, "ShopWindow", NavigateAction::Show,
                                    {.Mode = WindowMode::NonModal, .ShowFadeIn = true}));
        return;
    case LinkTarget::NoAction:
        return;
    }
}

} // namespace mirelon::kernel
