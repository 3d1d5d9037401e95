#pragma once

namespace mirelon::platform {
class Clock;
class IHttpClient;
} // namespace mirelon::platform

namespace mirelon::kernel {
class IUrlOpener;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::server {

// What the server layer's services need of the platform beyond what the scene root registers
// (frame loop, key-value store, device facts, configuration). All must outlive the scene root.
struct ServerPlatform {
    platform::IHttpClient& Http;
    const platform::Clock& Clock;
    kernel::IUrlOpener& Urls;
};

// The server layer's entries of the game's registration list (transport, util services, error
// reports, game constants, command batch, wallet, player services, statistics, the shared random
// numbers) and its seams into the kernel. Before the list it registers the HTTP web message queue
// under "WebMessageQueue" (it polls the HTTP client once a frame), the device identity, the
// client description and the player service's environment, whose login salt
// ("login/device_salt"), account deletion token ("login/delete_account_token") and web links
// ("links/support", "links/imprint", "links/terms", "links/privacy") come from the configuration.
// An entry no layer provides is skipped by the registration list, which logs it.
void AddServerServices(kernel::ServiceCatalog& catalog, ServerPlatform platform);

} // namespace mirelon::server
