/*
 * Builds the objects the server layer needs before its services and enters those services in the
 * game's catalog. AddServerServices adds a callback that creates one ServerInstances from the
 * platform and the container and lets it register its members, then lists the singletons, the
 * random number factory and the kernel seams. The account environment and the video proof are made
 * only when first requested, because they depend on services or configuration that come later. The
 * callbacks hold plain pointers and references, so lifetimes and member order matter throughout.
 */
#include "server/ServerServices.h"

#include "kernel/seams/ILoca.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/seams/IUserLogin.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/GameConstants.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/RemoteConfig.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/UniqueIdentifier.h"
#include "platform/device/Clock.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/IHttpClient.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/AccountEnvironment.h"
#include "server/account/IUser.h"
#include "server/account/IntroManager.h"
#include "server/account/Statistics.h"
#include "server/account/SystemLogManager.h"
#include "server/account/UserManager.h"
#include "server/account/UserService.h"
#include "server/commands/BatchManager.h"
#include "server/commands/BatchService.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/UniWebMessageQueue.h"
#include "server/util/ConfigVersionService.h"
#include "server/util/ErrorLoggerService.h"
#include "server/util/UtilService.h"
#include "server/util/VideoProof.h"
#include "server/wallet/MirelonInternalPaymentService.h"
#include "server/wallet/PaymentManager.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mirelon::server {
namespace {

// Gives an empty string for a missing key, so that GetValue is asked only for keys that exist.
std::string OptionalValue(const kernel::IConfig& config, std::string_view path) {
    return config.HasValue(path) ? config.GetValue(path) : std::string();
}

// The objects the server layer registers as instances. They outlive the container (the scene
// root keeps this until its container is gone).
class ServerInstances {
public:
    // The initialisers run before the null check on the root in the body, so whatever they call
    // must cope with a null root; IdentityFacts does. The lambdas capture this, so the object must
    // stay at one address, which make_shared in AddServerServices ensures.
    ServerInstances(ServerPlatform platform, kernel::ServiceManager& services)
        : _platform(platform), _root(services.GetService<kernel::Bootstrap>()),
          _loop(Required(services.GetService<platform::IFrameLoop>(), "a frame loop")),
          _store(Required(services.GetService<platform::IKeyValueStore>(), "a key-value store")),
          _routines(_loop),
          _queue(_platform.Http, _routines, _platform.Clock, kernel::Later<kernel::IMessageBus>(services),
                 kernel::Later<kernel::ErrorLogger>(services)),
          _identifier(_store, IdentityFacts(), [this] { return LocalNow(); }) {
        // Past this check the rest of the class uses _root without testing it again.
        if (_root == nullptr) {
            throw std::logic_error("the server layer's services need the scene root");
        }
        _client.Device = _root->Device();
        // Replies are read once a frame, before the updater dispatches one of them.
        _poll = _loop.OnUpdate([this](float) { _platform.Http.Poll(); });
    }

    // Hands the container addresses of members and handlers that capture this; nothing is copied,
    // so this object has to outlive every lookup.
    void Register(kernel::ServiceManager& services) {
        services.RegisterInstance<IWebMessageQueue>("WebMessageQueue", &_queue);
        services.RegisterInstance<ClientDescription>(std::nullopt, &_client);
        services.RegisterInstance<kernel::UniqueIdentifier>(std::nullopt, &_identifier);
        // Built when the player service is, so the shared random numbers and the clock exist.
        services.RegisterHandler<AccountEnvironment>(std::nullopt, [this](kernel::ServiceManager& s) {
            // Built once and then shared: later requests get the same object, with whatever the
            // player service has set in it. If building throws, the pointer stays null and the
            // next request tries again.
            if (!_environment) {
                _environment = MakeEnvironment(s);
            }
            return _environment.get();
        });
        // Read when first asked, once the configuration is there; none without a valid constant.
        services.RegisterHandler<VideoProof>(std::nullopt, [this](kernel::ServiceManager&) -> VideoProof* {
            // The flag records the attempt, not its success. When the configuration yields no
            // proof, later requests return null without reading it again; an empty _videoProof
            // alone could not tell "not read yet" from "read, none there".
            if (!_videoProofRead) {
                _videoProofRead = true;
                _videoProof = VideoProof::FromConfig(_root->Config());
            }
            return _videoProof ? &*_videoProof : nullptr;
        });
    }

private:
    // Turns a failed lookup into an exception that names the gap, such as "the server layer's
    // services need a frame loop", and lets the members be references.
    template <class T> static T& Required(T* object, const char* what) {
        if (object == nullptr) {
            throw std::logic_error(std::string("the server layer's services need ") + what);
        }
        return *object;
    }

    // Called while _identifier is being initialised, before the constructor has rejected a null
    // root, hence the empty facts as a fallback. The conditional yields a temporary, which the
    // const reference keeps alive until the return.
    kernel::UniqueIdentifier::DeviceFacts IdentityFacts() const {
        const platform::DeviceInfo& device = _root != nullptr ? _root->Device() : platform::DeviceInfo{};
        return {device.uniqueIdentifier, device.model, device.operatingSystem};
    }

    // Cuts the clock's local time to whole seconds: 12:00:05.900 becomes 12:00:05.
    std::chrono::local_time<std::chrono::seconds> LocalNow() const {
        const auto local = _platform.Clock.LocalNow();
        return std::chrono::local_time<std::chrono::seconds>(
            std::chrono::duration_cast<std::chrono::seconds>(local.time_since_epoch()));
    }

    // Throws if the date utilities or the random numbers cannot be resolved, since the environment
    // holds them by reference. The localisation is allowed to be null.
    std::unique_ptr<AccountEnvironment> MakeEnvironment(kernel::ServiceManager& services) {
        auto env = std::make_unique<AccountEnvironment>(
            _store, _identifier, Required(services.GetService<kernel::DateUtils>(), "the date utilities"),
            Required(services.GetService<kernel::MirelontasticRandomNumbers>(), "the shared random numbers"));
        const kernel::IConfig& config = _root->Config();
        env->Loca = services.GetService<kernel::ILoca>();
        env->RealtimeSinceStartup = [loop = &_loop] { return loop->RealTimeSinceStartup(); };
        kernel::Bootstrap* root = _root;
        // The reload is put off to the frame driver so that it does not run inside the caller,
        // whose services it may rebuild. Both lambdas capture the root and not this, so they do
        // not depend on this object while they wait.
        env->ReloadGame = [root](bool forceDeinitialize) {
            root->Frames().WaitTillNextFrame(
                [root, forceDeinitialize] { root->ReloadGame(forceDeinitialize); });
        };
        env->OpenUrl = [urls = &_platform.Urls](const std::string& url) { urls->OpenURL(url); };
        env->OpenLink = [root](const std::string& link) { root->OpenLink(link); };
        env->StoreUrl = kernel::Bootstrap::StoreURL;
        // Looks the constants up on each call, so a limit that arrives after the environment was
        // built is still found; until then the answer is nullopt.
        env->MaxUserLevel = [&services]() -> std::optional<std::int32_t> {
            auto* constants = services.GetService<kernel::IGameConstants>();
            if (constants == nullptr || !constants->HasConstant(kernel::constkeys::MaxUserLevel)) {
                return std::nullopt;
            }
            return static_cast<std::int32_t>(constants->GetNumber(kernel::constkeys::MaxUserLevel));
        };
        // The salt is agreed with the server: a missing one stops the start, as a missing endpoint does.
        env->Settings.LoginSalt = config.GetValue(kernel::configkeys::LoginDeviceSalt);
        // This and the links may be absent: the setting is then empty and the build goes on.
        env->Settings.DeleteAccountToken = OptionalValue(config, kernel::configkeys::LoginDeleteAccountToken);
        env->Settings.SupportLink = OptionalValue(config, kernel::configkeys::LinksSupport);
        env->Settings.ImprintLink = OptionalValue(config, kernel::configkeys::LinksImprint);
        env->Settings.TermsLink = OptionalValue(config, kernel::configkeys::LinksTerms);
        env->Settings.PrivacyLink = OptionalValue(config, kernel::configkeys::LinksPrivacy);
        return env;
    }

    // Members are initialised in this order: _routines needs _loop, and _queue needs both
    // _platform and _routines. Reordering them would hand out references to members not yet built.
    ServerPlatform _platform;
    kernel::Bootstrap* _root;
    platform::IFrameLoop& _loop;
    platform::IKeyValueStore& _store;
    platform::RoutineHost _routines;
    UniWebMessageQueue _queue;
    ClientDescription _client;
    kernel::UniqueIdentifier _identifier;
    // A pointer because AccountEnvironment has reference members and cannot exist before its
    // services do.
    std::unique_ptr<AccountEnvironment> _environment;
    std::optional<VideoProof> _videoProof;
    bool _videoProofRead = false;
    // Declared last, so it is destroyed first, while the members above still exist.
    platform::Subscription _poll;
};

// The player record's seed, read through the container when a draw needs it. The constructor
// asks once too; then there is no record yet, and resolving the player service from inside this
// build would build it out of order (it needs these numbers itself).
std::unique_ptr<kernel::MirelontasticRandomNumbers> MakeRandomNumbers(kernel::ServiceManager& services) {
    // Shared with the lambda, which outlives this function. It is false while the constructor asks
    // for a seed, which gets nullopt, and true for later draws, which reach the player record.
    auto built = std::make_shared<bool>(false);
    auto numbers = std::make_unique<kernel::MirelontasticRandomNumbers>(
        [&services, built]() -> std::optional<std::int32_t> {
            if (!*built) {
                return std::nullopt;
            }
            // Still no seed while there is no player service or no user.
            auto* users = services.GetService<IUserManager>();
            IUser* user = users != nullptr ? users->User() : nullptr;
            if (user == nullptr) {
                return std::nullopt;
            }
            return user->RandomSeed();
        });
    *built = true;
    return numbers;
}

} // namespace

// The callback copies ServerPlatform, but that copies references only; the client, clock and
// opener stay the caller's.
void AddServerServices(kernel::ServiceCatalog& catalog, ServerPlatform platform) {
    // The returned handle owns the instances; as a shared_ptr<void> it still destroys them as
    // ServerInstances.
    catalog.AddInstances([platform](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto instances = std::make_shared<ServerInstances>(platform, services);
        instances->Register(services);
        return instances;
    });

    catalog.AddSingleton<ConfigVersionService>("ConfigVersionService");
    catalog.AddSingleton<IJsonConverter, StandardJsonConverter>("IJsonConverter");
    catalog.AddSingleton<IRemoteServices, RemoteServices>("IRemoteServices");
    catalog.AddSingleton<UtilService>("UtilService");
    catalog.AddSingleton<ErrorLoggerService>("ErrorLoggerService");
    catalog.AddSingleton<kernel::ErrorLogger>("ErrorLogger");
    catalog.AddSingleton<IBatchManager, BatchManager>("IBatchManager");
    catalog.AddSingleton<IBatchService, BatchService>("IBatchService");
    catalog.AddSingleton<IUserManager, UserManager>("IUserManager");
    catalog.AddSingleton<UserService>("UserService");
    catalog.AddSingleton<LevelService>("LevelService");
    // A factory, because the constructor needs the seed function.
    catalog.AddFactory<kernel::MirelontasticRandomNumbers>("MirelontasticRandomNumbers", MakeRandomNumbers);
    catalog.AddSingleton<IPaymentManager, PaymentManager>("IPaymentManager");
    catalog.AddCrossAlias<IBalanceProvider, IPaymentManager>("IBalanceProvider");
    catalog.AddSingleton<MirelonInternalPaymentService>("MirelonInternalPaymentService");
    catalog.AddSingleton<kernel::IGameConstants, kernel::GameConstants>("IGameConstants");
    catalog.AddSingleton<IStatistics, Statistics>("IStatistics");
    catalog.AddSingleton<ISystemlogManager, SystemLogManager>("ISystemlogManager");
    catalog.AddSingleton<IIntroManager, IntroManager>("IIntroManager");

    // The kernel reaches these through interfaces of its own.
    catalog.AddSeam<kernel::IConfigVersionService, ConfigVersionService>();
    catalog.AddSeam<kernel::IErrorReportSink, ErrorLoggerService>();
    catalog.AddSeam<kernel::IGameConstantsSource, UtilService>();
    // Names the interface because the player service is entered under IUserManager; the three
    // seams above name classes entered under their own type.
    catalog.AddSeam<kernel::IUserLogin, IUserManager>();
}

} // namespace mirelon::server
