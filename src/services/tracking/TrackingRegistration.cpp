/*
 * Creates the consent service and the two trackers and connects them to the device, the user
 * account and each other. The function given to the catalogue first picks who answers the consent
 * popup, a scene popup or the configured answer, and registers the consent service, whose keys
 * both trackers then receive. Analytics follows, and attribution last, because its callbacks call
 * the analytics service. Reachability and the user id are looked up on each call, while the region
 * and the settings are read once at registration.
 */
#include "services/tracking/TrackingRegistration.h"

#include "content/localisation/LanguageHelper.h"
#include "content/localisation/LanguageId.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/IConfig.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/core/Log.h"
#include "platform/device/AppLifecycle.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "services/tracking/AnalyticsService.h"
#include "services/tracking/AttributionService.h"
#include "services/tracking/ConsentPopupView.h"

#include <cctype>

namespace mirelon::services::tracking {

namespace {

// The fallback applies only where HasValue finds nothing; a value that is present is returned
// unchecked.
std::string Setting(const kernel::IConfig& config, const char* path, std::string fallback) {
    return config.HasValue(path) ? config.GetValue(path) : fallback;
}

// The device language's two-letter code; the popup's texts fall back to English for any other.
std::string LanguageCode(const std::string& systemLanguage) {
    const std::optional<content::LanguageId> language = content::LanguageFromName(systemLanguage);
    std::string code =
        content::LanguageHelper::GetLanguageCode(language.value_or(content::LanguageId::English));
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

} // namespace

SettingConsentAnswer::SettingConsentAnswer(std::string answer, std::string age)
    : _answer(std::move(answer)), _age(std::move(age)) {}

SettingConsentAnswer SettingConsentAnswer::FromConfig(const kernel::IConfig& config) {
    std::string answer = Setting(config, kernel::configkeys::ConsentAnswer, "none");
    // The comparison is exact, so "All" is reported and treated as "none": a mistyped setting
    // can't grant tracking.
    if (answer != "none" && answer != "all") {
        // "ask" lands here only where no screen can show the popup.
        platform::EngineLog::Error(
            "[Consent] setting consent/answer must be none, all or ask (with a screen), not " + answer +
            "; refusing every tracker");
        answer = "none";
    }
    // The age stays text because SubmitAge decides whether it is a whole number; the empty default
    // leaves an open age gate waiting.
    return SettingConsentAnswer(std::move(answer), Setting(config, kernel::configkeys::ConsentAge, ""));
}

// Plays the player's part within one call. The age has to come before the toggles, since Confirm
// is refused while the age gate is open.
void SettingConsentAnswer::Present(ConsentPopup& popup) {
    platform::EngineLog::Info(std::string("[Consent] consent popup shown (needs consent: ") +
                              (popup.NeedConsent() ? "yes" : "no") +
                              ", age gate: " + (popup.AgeViewShown() ? "yes" : "no") + ")");
    // The age is submitted only when the gate is shown. Returning here leaves the popup open and
    // unconfirmed, so no decision is stored.
    if (popup.AgeViewShown() && !popup.SubmitAge(_age)) {
        platform::EngineLog::Warning("[Consent] the age gate waits: setting consent/age holds no age");
        return;
    }
    // An age below SDKConsentService::MinimumAge, such as 12, ends here: the panel's button quits
    // the app, and no toggles are confirmed.
    if (popup.UnderAgeResponseShown()) {
        popup.OnUnderAgeOk();
        return;
    }
    if (popup.Closed()) {
        return;
    }
    // With "none" this switches off every unlocked toggle, and the Confirm below stores that
    // refusal along with the asked flag, just as it would a yes.
    popup.SelectAll(_answer == "all");
    platform::EngineLog::Info("[Consent] answered by setting: tracking allowed for " + _answer);
    popup.Confirm();
}

AttributionSettings AttributionSettingsFromConfig(const kernel::IConfig& config) {
    auto number = [&config](const char* path) -> std::int64_t {
        const std::string text = Setting(config, path, "0");
        try {
            std::size_t used = 0;
            // std::stoll stops at the first character it can't use, so the length check is what
            // rejects "12ab", where 2 of 4 characters are read. Empty or out-of-range text throws
            // instead; both cases log an error and give 0. A missing setting reads as "0" and logs
            // nothing.
            const std::int64_t value = std::stoll(text, &used);
            if (used == text.size()) {
                return value;
            }
        } catch (const std::exception&) {
        }
        platform::EngineLog::Error(std::string("[Attribution] setting ") + path + " is not a whole number");
        return 0;
    };
    AttributionSettings settings;
    // Missing tokens become empty strings without a log entry; only malformed numbers are
    // reported.
    settings.AppToken = Setting(config, kernel::configkeys::AttributionAppToken, "");
    settings.AppSecret = number(kernel::configkeys::AttributionAppSecret);
    settings.Info1 = number(kernel::configkeys::AttributionInfo1);
    settings.Info2 = number(kernel::configkeys::AttributionInfo2);
    settings.Info3 = number(kernel::configkeys::AttributionInfo3);
    settings.Info4 = number(kernel::configkeys::AttributionInfo4);
    // The setting must fit into 32 bits, as number() checks only the 64-bit range.
    settings.PureGameId = static_cast<std::int32_t>(number(kernel::configkeys::AttributionPureGameId));
    settings.LevelAchievedEventToken = Setting(config, kernel::configkeys::AttributionLevelToken, "");
    settings.PurchaseEventToken = Setting(config, kernel::configkeys::AttributionPurchaseToken, "");
    settings.TutorialCompletedEventToken = Setting(config, kernel::configkeys::AttributionTutorialToken, "");
    settings.Level10Token = Setting(config, kernel::configkeys::AttributionLevel10Token, "");
    settings.Level12Token = Setting(config, kernel::configkeys::AttributionLevel12Token, "");
    settings.Level15Token = Setting(config, kernel::configkeys::AttributionLevel15Token, "");
    return settings;
}

void AddTrackingPackages(kernel::ServiceCatalog& catalog, TrackingPlatform platform) {
    catalog.AddPackageService([platform](corvane::services::core::ServiceManager& packages,
                                         kernel::ServiceManager& locator, const kernel::IConfig& config) {
        // Get() may give null, so every use below checks it. The callbacks hold their own copies
        // of these handles and ask again each time they run.
        kernel::Later<kernel::Bootstrap> root(locator);
        kernel::Later<server::IUserManager> users(locator);
        ConsentEnvironment environment;
        // Held by address, so the store must outlive the services registered here.
        environment.Store = &platform.Store;
        environment.AppId = platform.AppId;
        environment.RegionCode = root.Get() != nullptr ? root.Get()->Device().regionCode : std::string();
        // A missing setting counts as "none", so the scene popup appears only when "ask" is
        // configured and there is a scene graph to show it in.
        if (Setting(config, kernel::configkeys::ConsentAnswer, "none") == "ask" && platform.Graph) {
            // Copied out so that the callback captures just this pointer; when it is null, opening
            // the privacy page does nothing.
            kernel::IUrlOpener* urls = platform.Urls;
            environment.Presenter = std::make_shared<SceneConsentPresenter>(
                platform.Graph,
                LanguageCode(root.Get() != nullptr ? root.Get()->Device().systemLanguage : std::string()),
                Setting(config, kernel::configkeys::ConsentPrivacyPage, ""), [urls](const std::string& url) {
                    if (urls != nullptr) {
                        urls->OpenURL(url);
                    }
                });
        } else {
            environment.Presenter =
                std::make_shared<SettingConsentAnswer>(SettingConsentAnswer::FromConfig(config));
        }
        environment.Quit = [lifecycle = &platform.Lifecycle] { lifecycle->RequestQuit(); };
        // Queried when called, not here: the trackers are registered further down, so a list taken
        // now would miss them. The captured reference requires the package manager to outlive the
        // consent service.
        environment.ConsentServices = [&packages] { return packages.GetServices<IConsentService>(); };
        // Must come before the trackers, which are given the address of this service's keys and so
        // depend on it staying alive.
        auto& consent = packages.Register<SDKConsentService>(std::move(environment));

        auto reachable = [root] {
            // Only a device that reports NotReachable counts as offline; without a Bootstrap the
            // answer is yes.
            return root.Get() == nullptr ||
                   root.Get()->Device().internetReachability != platform::InternetReachability::NotReachable;
        };
        // An empty string means that no user is known. Asking on each call lets a user who appears
        // after registration be picked up.
        auto userId = [users]() -> std::string {
            server::IUserManager* manager = users.Get();
            if (manager == nullptr || manager->User() == nullptr) {
                return {};
            }
            return std::to_string(manager->User()->PaymentId());
        };
        auto* routines = locator.GetService<platform::RoutineHost>();

        AnalyticsEnvironment analyticsEnvironment{&platform.Analytics, &consent.Keys(), routines, reachable,
                                                  userId};
        // Both trackers load at the same priority; the analytics service comes first so the
        // attribution service can hand it the three direct events.
        MirelonFirebaseService* analyticsService =
            &packages.Register<MirelonFirebaseService>(std::move(analyticsEnvironment));

        AttributionEnvironment attributionEnvironment;
        attributionEnvironment.Sdk = &platform.Attribution;
        attributionEnvironment.Consent = &consent.Keys();
        attributionEnvironment.Routines = routines;
        attributionEnvironment.InternetReachable = reachable;
        attributionEnvironment.UserId = userId;
        attributionEnvironment.TransferAttribution = [users](const std::string& campaign,
                                                             const std::string& adid) {
            // Without a user manager at that moment the campaign data is dropped; nothing here
            // keeps it for later.
            if (server::IUserManager* manager = users.Get()) {
                manager->AdjustDataTransfer(campaign, adid);
            }
        };
        // This and the next two callbacks hold a plain pointer, so the analytics service must live
        // as long as the attribution service may call them.
        attributionEnvironment.AnalyticsLevelUp = [analyticsService](std::int32_t level) {
            analyticsService->SendFirebaseAnalyticsLevelUp(level);
        };
        attributionEnvironment.AnalyticsPurchase = [analyticsService](const std::string& id, double price,
                                                                      const std::string& currency) {
            analyticsService->SendFirebaseAnalyticsPurchase(id, price, currency);
        };
        attributionEnvironment.AnalyticsTutorialCompleted = [analyticsService] {
            analyticsService->SendFirebaseAnalyticsTutorialCompleted();
        };
        auto& attribution = packages.Register<MirelonAdjustService>(std::move(attributionEnvironment),
                                                                    AttributionSettingsFromConfig(config));
        // Publishes the same object under its interface, so code that has only the locator can
        // reach it; the locator is given a pointer, not a second instance.
        locator.RegisterInstance<server::IAttributionService>(std::nullopt, &attribution);
    });
}

} // namespace mirelon::services::tracking
