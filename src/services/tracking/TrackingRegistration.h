#pragma once

#include "platform/device/TrackingSdks.h"
#include "services/tracking/ConsentService.h"

#include <functional>
#include <string>

namespace mirelon::kernel {
class IConfig;
class IUrlOpener;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class AppLifecycle;
class IKeyValueStore;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::services::tracking {

// The headless client's player: answers the consent popup from the settings "consent/answer"
// ("none", the default, refuses every tracker; "all" allows them; "ask" shows the popup on the
// screen instead) and "consent/age" (entered when the age gate asks; none leaves the gate open).
class SettingConsentAnswer final : public IConsentPopupPresenter {
public:
    SettingConsentAnswer(std::string answer, std::string age);
    static SettingConsentAnswer FromConfig(const kernel::IConfig& config);
    void Present(ConsentPopup& popup) override;

private:
    std::string _answer;
    std::string _age;
};

struct TrackingPlatform {
    platform::IKeyValueStore& Store;
    platform::AppLifecycle& Lifecycle;
    platform::IAttributionSdk& Attribution;
    platform::IAnalyticsSdk& Analytics;
    std::string AppId;
    // The scene for the consent popup shown on the screen (setting "consent/answer" = "ask").
    std::function<platform::SceneGraph*()> Graph;
    // Opens the popup's privacy page in the system browser.
    kernel::IUrlOpener* Urls = nullptr;
};

// The consent, attribution and analytics services among the maker's packages, in that order;
// the attribution service also answers server::IAttributionService in the game's container.
void AddTrackingPackages(kernel::ServiceCatalog& catalog, TrackingPlatform platform);

// The attribution settings "attribution/..." (tokens and app secret are settings, never built in).
struct AttributionSettings;
AttributionSettings AttributionSettingsFromConfig(const kernel::IConfig& config);

} // namespace mirelon::services::tracking
