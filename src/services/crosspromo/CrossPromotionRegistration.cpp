/*
 * Wires the cross-promotion feature into the service catalog and the component registry. The
 * catalog gets the manager as a singleton plus a factory that builds the module when it runs. That
 * factory collects the platform objects, the routine host and the clock into an environment, then
 * derives the settings from the bootstrap's configuration and device. Missing or malformed
 * settings are logged and do not stop the module from being registered.
 */
#include "services/crosspromo/CrossPromotionRegistration.h"

#include "content/localisation/LanguageHelper.h"
#include "content/localisation/LanguageId.h"
#include "kernel/packages/OsAndStoreHelper.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/IConfig.h"
#include "kernel/startup/RemoteConfig.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Selectables.h"
#include "services/crosspromo/CrossPromotionManager.h"
#include "services/crosspromo/CrossPromotionModule.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace mirelon::services::crosspromo {

namespace {

// An absent path reads as empty text, so callers check for emptiness and need no HasValue() of
// their own.
std::string Setting(const kernel::IConfig& config, const char* path) {
    return config.HasValue(path) ? config.GetValue(path) : std::string();
}

// 100-ns ticks of the local clock counted from 1 January of year 1.
std::int64_t Ticks() {
    constexpr std::int64_t UnixEpochTicks = 621355968000000000LL;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // One microsecond is ten ticks: one second past the Unix epoch adds 1,000,000 * 10 =
    // 10,000,000 to the base.
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
}

// Without a bootstrap the settings keep their defaults and nothing is logged.
CrossPromotionSettings SettingsOf(kernel::Bootstrap* root) {
    CrossPromotionSettings settings;
    if (root == nullptr) {
        return settings;
    }
    const kernel::IConfig& config = root->Config();
    settings.Host = Setting(config, kernel::configkeys::CrossPromoHost);
    settings.Secret = Setting(config, kernel::configkeys::CrossPromoSecret);
    try {
        // std::stoi throws on empty or non-numeric text and on values outside int, so a missing id
        // also lands in the handler and GameId keeps its default.
        settings.GameId = std::stoi(Setting(config, kernel::configkeys::CrossPromoGameId));
    } catch (const std::exception&) {
        platform::EngineLog::Error("[CrossPromotion] setting crosspromo/game_id is not a number");
    }
    if (settings.Secret.empty()) {
        platform::EngineLog::Error(
            "[CrossPromotion] setting crosspromo/secret is missing: installs cannot be "
            "confirmed");
    }
    const auto language = content::LanguageFromName(root->Device().systemLanguage);
    std::string code =
        content::CorvaneLanguageHelper::GetLanguageCode(language.value_or(content::LanguageId::English));
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    settings.Lang = code;
    using Helper = corvane::helper::OsAndStoreHelper;
    const std::string& platformName = root->Device().platform;
    settings.OS = Helper::OS(platformName == "Android"        ? Helper::Platform::Android
                             : platformName == "IPhonePlayer" ? Helper::Platform::IPhone
                                                              : Helper::Platform::Other);
    settings.Store = Helper::AppStore(root->Device().model).Name;
    return settings;
}

} // namespace

void AddCrossPromotionServices(kernel::ServiceCatalog& catalog, CrossPromotionPlatform platform) {
    catalog.AddSingleton<ICrossPromotionManager, CrossPromotionManager>("ICrossPromotionManager");
    // The capture copies a struct of references, so the addresses taken below are those of the
    // caller's objects, which must outlive the module.
    catalog.AddInstances([platform](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        CrossPromotionEnvironment environment{
            &platform.Http, &platform.Store, &platform.WebView,
            &platform.Apps, &platform.Urls,  services.GetService<platform::RoutineHost>(),
            Ticks};
        auto module = std::make_shared<CrossPromotion2Module>(
            std::move(environment), SettingsOf(services.GetService<kernel::Bootstrap>()));
        // Registration takes a raw pointer; ownership leaves through the returned
        // shared_ptr<void>, which still destroys the object as its real type.
        services.RegisterInstance<CrossPromotion2Module>(std::nullopt, module.get());
        return module;
    });
}

void RegisterCrossPromotionViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<CrossPromotionButton>(registry, "CrossPromotionButton");
}

} // namespace mirelon::services::crosspromo
