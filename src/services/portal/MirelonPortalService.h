#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "services/portal/PortalService.h"

#include <functional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IConfig;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::kernel {
struct WebError;
}
namespace mirelon::server {
using WebError = kernel::WebError;
class IUserManager;
class LoginActionResponse;
} // namespace mirelon::server

namespace mirelon::services::portal {

class MirelonBackendPortalService;

// What the game's portal service needs of the start-up.
struct PortalGameHooks {
    // The stored device login: its device id and name.
    std::function<std::pair<std::string, std::string>()> StoredDeviceLogin;
    // The device login, when the portal road cannot be taken.
    std::function<void()> DeviceLogin;
    // Forget the start-up's fake device id and reload from the next frame on.
    std::function<void()> SwitchAccountAndReload;
};

// The game's portal service: the game server's "loginPortal" and the player account.
class MirelonPortalService final : public PortalService {
public:
    static constexpr const char* MIRELONPLAYERPREFSKEY = "PortalLoginDataNew";

    MirelonPortalService(PortalEnvironment environment, PortalSettings settings,
                         kernel::Later<MirelonBackendPortalService> backend,
                         kernel::Later<server::IUserManager> users, PortalGameHooks hooks);

    std::string GetPlayerPrefsKey() const override { return MIRELONPLAYERPREFSKEY; }
    bool CheckGameUserPortalConnection() const override;
    std::int32_t GetPortalIdFromUser() const override;

    void GamePortalLoginOnComplete(const server::LoginActionResponse& answer);

protected:
    void RegisterServices() override;
    void SetServerType() override;
    void OnSubmitPortalLogin() override;
    void PortalAccessTokensOnComplete(const PortalLoginResponse& response) override;
    void StartGameLogin(const PortalLoginResponse& response) override;
    void OnStartupLoginFailed(bool refused) override;

private:
    // The call objects live in the game's container, which is loaded after the packages register.
    MirelonBackendPortalService* Backend();
    void GamePortalOnError(const server::WebError& error);

    kernel::Later<MirelonBackendPortalService> _loginService;
    kernel::Later<server::IUserManager> _userManager;
    PortalGameHooks _hooks;
    std::vector<platform::Subscription> _subscriptions;
    bool _subscribed = false;
};

// The reading of the "portal/..." settings: endpoints and app keys (settings, never built in) and
// the help pages.
PortalSettings PortalSettingsFromConfig(const kernel::IConfig& config);

} // namespace mirelon::services::portal
