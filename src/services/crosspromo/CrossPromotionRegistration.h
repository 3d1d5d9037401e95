/*
 * Declares the two entry points that hook cross-promotion into a program, one for services and one
 * for views, and the bundle of platform objects the services need.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mirelon::kernel {
class IUrlOpener;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class ComponentRegistry;
class IHttpClient;
class IInstalledApps;
class IKeyValueStore;
class IWebView;
} // namespace mirelon::platform

namespace mirelon::services::crosspromo {

// Holds references, so every member must be bound on creation; copying the struct copies no
// platform object and extends no lifetime.
struct CrossPromotionPlatform {
    platform::IHttpClient& Http;
    platform::IKeyValueStore& Store;
    platform::IWebView& WebView;
    platform::IInstalledApps& Apps;
    kernel::IUrlOpener& Urls;
};

// "ICrossPromotionManager" and the module it drives (settings "crosspromo/host", "crosspromo/secret",
// "crosspromo/game_id").
void AddCrossPromotionServices(kernel::ServiceCatalog& catalog, CrossPromotionPlatform platform);
void RegisterCrossPromotionViews(platform::ComponentRegistry& registry);

} // namespace mirelon::services::crosspromo
