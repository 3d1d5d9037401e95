/*
 * Adapts the general payment service to this game: it reads the settings, registers the service in
 * the package catalogue and supplies the player's payment id. AddStorePaymentPackage only stores a
 * factory; the settings are read and the service is registered when the catalogue runs it. The
 * setting readers throw on a bad value, and the factory turns that into a log entry. The payment
 * id is fetched through a callback each time it is needed, so it follows the current user.
 */
#include "store/payment/MirelonPaymentService.h"

#include "kernel/packages/ServiceManager.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/IConfig.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"

#include <charconv>
#include <stdexcept>

namespace mirelon::store {

namespace {

// The whole text has to be one number that fits 32 bits: "12" and "-3" pass, while "12a", " 12",
// "+12" and an empty text throw.
std::int32_t IntSetting(const kernel::IConfig& config, const char* key) {
    if (!config.HasValue(key)) {
        throw std::runtime_error(std::string("missing setting ") + key);
    }
    const std::string text = config.GetValue(key);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error(std::string("setting ") + key + " is no whole number");
    }
    return value;
}

// An empty value counts as missing, so a key that is present but blank throws too.
std::string TextSetting(const kernel::IConfig& config, const char* key) {
    if (!config.HasValue(key) || config.GetValue(key).empty()) {
        throw std::runtime_error(std::string("missing setting ") + key);
    }
    return config.GetValue(key);
}

// Removes every slash at the end, so "host//" becomes "host" and appending "/mobile/" leaves a
// single slash between the parts.
std::string WithoutTrailingSlash(std::string host) {
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host;
}

} // namespace

MirelonPaymentService::MirelonPaymentService(corvane::payment::PaymentModuleEnvironment environment,
                                             corvane::payment::PaymentServiceSettings settings,
                                             PaymentIdSource paymentId)
    : PaymentService(std::move(environment), std::move(settings)), _paymentId(std::move(paymentId)) {}

void MirelonPaymentService::SetPaymentItems(const std::vector<corvane::payment::PaymentItem>& paymentItems) {
    // The copy is what GetPaymentPackages returns later, so both lines have to stay together or
    // the two lists differ.
    _paymentModuleItems = paymentItems;
    Api()->SetPaymentItems(paymentItems);
}

void MirelonPaymentService::SetPlayerID() {
    // Without an id nothing is sent, so an id set earlier stays in place.
    if (auto id = PlayerPaymentId()) {
        Api()->SetPlayerId(*id);
    }
}

std::optional<std::int64_t> MirelonPaymentService::PlayerPaymentId() const {
    // The callback may be empty, and calling an empty std::function throws, hence the test.
    return _paymentId ? _paymentId() : std::nullopt;
}

std::vector<corvane::payment::PaymentItem> MirelonPaymentService::GetPaymentPackages() const {
    // An empty list can mean that no items were set or that an empty list was set; the result does
    // not tell which.
    return _paymentModuleItems ? *_paymentModuleItems : std::vector<corvane::payment::PaymentItem>{};
}

// Throws at the first missing or malformed setting, so the caller gets a complete set or none. The
// test addresses have an extra "/pay/central" in their path: "host/" as both hosts gives
// "host/mobile/" for live and "host/pay/central/mobile/" for test.
corvane::payment::PaymentServiceSettings PaymentSettingsFromConfig(const kernel::IConfig& config) {
    corvane::payment::PaymentServiceSettings settings;
    const std::string live = WithoutTrailingSlash(TextSetting(config, kernel::configkeys::PaymentLiveHost));
    const std::string test = WithoutTrailingSlash(TextSetting(config, kernel::configkeys::PaymentTestHost));
    settings.PureGameId = IntSetting(config, kernel::configkeys::PaymentGameId);
    settings.GameserverId = IntSetting(config, kernel::configkeys::PaymentGameserverId);
    settings.LiveServerUrl = live + "/mobile/";
    settings.DevServerUrl = test + "/pay/central/mobile/";
    settings.LiveBonusCodesUrl = live + "/API/codes/redeem";
    settings.DevBonusCodesUrl = test + "/pay/central/API/codes/redeem";
    return settings;
}

std::string PaymentSigningPrefix(const kernel::IConfig& config) {
    std::string prefix = TextSetting(config, kernel::configkeys::PaymentSigningPrefix);
    // size() counts bytes, so a character outside ASCII takes up more than one of the 12.
    if (prefix.size() != 12) {
        throw std::runtime_error("setting payment/signing_prefix must hold 12 characters");
    }
    return prefix;
}

void AddStorePaymentPackage(kernel::ServiceCatalog& catalog, StorePaymentPlatform platform) {
    catalog.AddPackageService([platform](corvane::services::core::ServiceManager& packages,
                                         kernel::ServiceManager& locator, const kernel::IConfig& config) {
        corvane::payment::PaymentModuleEnvironment environment;
        // The environment receives plain pointers, which keep nothing alive: the objects behind
        // them must exist for as long as the service uses them.
        environment.Store = &platform.Store;
        environment.Http = &platform.Http;
        environment.Settings = &platform.Settings;
        environment.Loop = &platform.Loop;
        environment.Lifecycle = platform.Lifecycle;
        corvane::payment::PaymentServiceSettings settings;
        try {
            // The prefix is read first, so a bad prefix leaves the settings at their defaults as
            // well, while a failure in the second call keeps the prefix already stored.
            environment.SigningPrefix = PaymentSigningPrefix(config);
            settings = PaymentSettingsFromConfig(config);
        } catch (const std::exception& e) {
            // Without its settings the service still registers; the payment server refuses it.
            platform::EngineLog::Error(std::string("[Payment] ") + e.what());
        }
        kernel::Later<server::IUserManager> users(locator);
        packages.Register<MirelonPaymentService>(std::move(environment), std::move(settings),
                                                 [users]() -> std::optional<std::int64_t> {
                                                     // Looked up on each call and not once at
                                                     // registration, so the user manager may become
                                                     // available later. Until it has a user, the id is
                                                     // nullopt and SetPlayerID sends nothing.
                                                     server::IUserManager* manager = users.Get();
                                                     if (manager == nullptr || manager->User() == nullptr) {
                                                         return std::nullopt;
                                                     }
                                                     return manager->User()->PaymentId();
                                                 });
    });
}

} // namespace mirelon::store
