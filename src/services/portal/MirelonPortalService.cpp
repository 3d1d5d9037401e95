#include "services/portal/MirelonPortalService.h"

#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/IConfig.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LoginRecords.h"
#include "server/transport/WebError.h"
#include "services/portal/MirelonBackendPortalService.h"

namespace mirelon::services::portal {

namespace {

constexpr std::int32_t LoggedIn = 1;
// Answers that would make the device identity reset: on the portal road they mean the pair names
// no game account.
constexpr std::int32_t IdentityNotFound = -1;
constexpr std::int32_t IdentityRefused = -3;

std::string Setting(const kernel::IConfig& config, const char* path) {
    return config.HasValue(path) ? config.GetValue(path) : std::string();
}

} // namespace

MirelonPortalService::MirelonPortalService(PortalEnvironment environment, PortalSettings settings,
                                           kernel::Later<MirelonBackendPortalService> backend,
                                           kernel::Later<server::IUserManager> users, PortalGameHooks hooks)
    : PortalService(std::move(environment), std::move(settings)), _loginService(backend), _userManager(users),
      _hooks(std::move(hooks)) {}

void MirelonPortalService::RegisterServices() {
    // Subscribes once the game's container can answer (see Backend()).
}

void MirelonPortalService::SetServerType() {
    SetLiveServer(true);
}

MirelonBackendPortalService* MirelonPortalService::Backend() {
    MirelonBackendPortalService* backend = _loginService.Get();
    if (backend != nullptr && !_subscribed) {
        _subscribed = true;
        _subscriptions.push_back(backend->loginPortal.OnComplete(
            [this](const server::LoginActionResponse& answer) { GamePortalLoginOnComplete(answer); }));
        _subscriptions.push_back(backend->loginPortal.OnError(
            [this](const server::WebError& error) { GamePortalOnError(error); }));
        _subscriptions.push_back(
            backend->validatePortal.OnComplete([this](const server::ValidatePortalLoginResponse& answer) {
                GamePortalValidateOnComplete(answer);
            }));
        _subscriptions.push_back(backend->validatePortal.OnError(
            [this](const server::WebError& error) { GamePortalOnError(error); }));
    }
    if (backend == nullptr) {
        platform::EngineLog::Error("[Portal] the game server's portal service is not registered");
    }
    return backend;
}

bool MirelonPortalService::CheckGameUserPortalConnection() const {
    server::IUserManager* users = _userManager.Get();
    return users != nullptr && users->IsPortalUser();
}

std::int32_t MirelonPortalService::GetPortalIdFromUser() const {
    server::IUserManager* users = _userManager.Get();
    if (users == nullptr || users->User() == nullptr) {
        return 0;
    }
    return users->User()->PortalId().value_or(0);
}

void MirelonPortalService::OnSubmitPortalLogin() {
    PortalService::OnSubmitPortalLogin();
    if (_hooks.SwitchAccountAndReload) {
        _hooks.SwitchAccountAndReload();
    }
}

void MirelonPortalService::PortalAccessTokensOnComplete(const PortalLoginResponse& response) {
    PortalService::PortalAccessTokensOnComplete(response);
    if (MirelonBackendPortalService* backend = Backend()) {
        backend->ValidatePortal(response);
    }
}

void MirelonPortalService::StartGameLogin(const PortalLoginResponse& response) {
    if (MirelonBackendPortalService* backend = Backend()) {
        backend->LoginPortal(response);
    } else {
        OnStartupLoginFailed(false);
    }
}

void MirelonPortalService::GamePortalLoginOnComplete(const server::LoginActionResponse& answer) {
    const bool startup = StartupLoginRunning();
    StartupLoginDone();
    if (answer.Auth() == IdentityNotFound || answer.Auth() == IdentityRefused) {
        // Handed on, these would reset the device identity and reload into the same refused pair.
        platform::EngineLog::Warning("[Portal] the game server refused the stored portal login (" +
                                     std::to_string(answer.Auth()) + ")");
        if (startup) {
            OnStartupLoginFailed(true);
        }
        return;
    }
    server::IUserManager* users = _userManager.Get();
    if (users == nullptr) {
        platform::EngineLog::Error("[Portal] no player service for the portal login's answer");
        return;
    }
    if (answer.Auth() == LoggedIn && _hooks.StoredDeviceLogin) {
        const auto [deviceId, name] = _hooks.StoredDeviceLogin();
        users->SetNewLoginData(deviceId, name);
    }
    users->ValidateLogin_OnComplete(answer);
}

void MirelonPortalService::GamePortalOnError(const server::WebError& error) {
    if (StartupLoginRunning()) {
        StartupLoginDone();
        OnStartupLoginFailed(false);
        return;
    }
    // A failed "validate": the login popup is closed already, so say that it did not work.
    std::string description = Texts().Get("PortalLoginGenericErrorDescription");
    if (const auto at = description.find("$error$"); at != std::string::npos) {
        description.replace(at, 7, std::to_string(error.code));
    }
    OpenBasePopup(
        Texts().Get("PortalLoginGenericErrorTitle"), std::move(description), [this] { ClosePopup(); },
        nullptr);
}

void MirelonPortalService::OnStartupLoginFailed(bool refused) {
    if (refused) {
        // Credentials the portal or the game turned down are forgotten: the next start is a
        // device login, and this one goes on as one.
        ForgetStoredPair();
        platform::EngineLog::Info("[Portal] stored portal login refused; logging in with the device");
        if (_hooks.DeviceLogin) {
            _hooks.DeviceLogin();
        }
        return;
    }
    OpenBasePopup(
        Texts().Get("PortalLoginGenericErrorTitle"), Texts().Get("PortalStartupLoginFailedDescription"),
        [this] {
            ClosePopup();
            StartPortalLoginWithExistingData();
        },
        [this] {
            ClosePopup();
            platform::EngineLog::Info("[Portal] portal login given up; logging in with the device");
            if (_hooks.DeviceLogin) {
                _hooks.DeviceLogin();
            }
        });
}

PortalSettings PortalSettingsFromConfig(const kernel::IConfig& config) {
    PortalSettings settings;
    settings.Live = {Setting(config, kernel::configkeys::PortalLiveEndpoint),
                     Setting(config, kernel::configkeys::PortalAppKeyLive)};
    settings.Dev = {Setting(config, kernel::configkeys::PortalTestEndpoint),
                    Setting(config, kernel::configkeys::PortalAppKeyDev)};
    settings.PasswordPage = Setting(config, kernel::configkeys::PortalPasswordPage);
    settings.TermsPage = Setting(config, kernel::configkeys::PortalTermsPage);
    settings.PrivacyPage = Setting(config, kernel::configkeys::PortalPrivacyPage);
    return settings;
}

} // namespace mirelon::services::portal
