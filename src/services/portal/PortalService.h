#pragma once

#include "kernel/packages/IService.h"
#include "kernel/seams/IUserLogin.h"
#include "services/portal/PortalConnectionHandler.h"
#include "services/portal/PortalPopups.h"
#include "services/portal/PortalRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IUrlOpener;
}
namespace mirelon::platform {
class IHttpClient;
class IProtectedStore;
} // namespace mirelon::platform
namespace mirelon::server {
class ValidatePortalLoginResponse;
}

namespace mirelon::services::portal {

// A pair of portal credentials. Kept only in the protected store, never in the key-value store
// or a log line.
struct PortalLoginData {
    std::string Name;
    std::string Password;
};

struct PortalSettings {
    PortalConnectionData Live;
    PortalConnectionData Dev;
    bool IsLiveServer = true;
    // The portal's help pages, "<lang>" standing for the two-letter language code.
    std::string PasswordPage;
    std::string TermsPage;
    std::string PrivacyPage;
};

struct PortalEnvironment {
    platform::IHttpClient* Http = nullptr;
    platform::IProtectedStore* Secrets = nullptr;
    IPortalPopups* Popups = nullptr;
    kernel::IUrlOpener* Urls = nullptr;
    PortalTexts Texts;
    std::string LanguageCode = "en"; // the device's, two letters
};

// The maker's portal account service: logs in with stored portal credentials at start-up, links
// the game account to a portal account and registers new portal accounts. The game's steps are
// the virtual operations, which do nothing here.
class PortalService : public corvane::services::core::IService, public kernel::IPortalLogin {
public:
    static constexpr std::int32_t SUCCESS = 200;
    static constexpr std::int32_t FAILURE = 500;
    static constexpr std::int32_t FAILURE_CREDENTIAL_INVALID = 401;
    static constexpr std::int32_t FAILURE_PORTAL_ALREADY_LINKED = 409;
    static constexpr std::int32_t FAILURE_GAME_ACCOUNT_ALREADY_LINKED = 410;

    PortalService(PortalEnvironment environment, PortalSettings settings);
    ~PortalService() override;

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    // kernel::IPortalLogin: a stored pair with a name.
    bool PortalLoginPossible() const override { return IsPortalLoginPossible(); }
    void LoginWithStoredData() override { StartPortalLoginWithExistingData(); }

    bool IsPortalLoginPossible() const;
    void StartPortalLoginWithExistingData();

    virtual std::string GetPlayerPrefsKey() const { return "PortalLoginData"; }
    virtual bool CheckGameUserPortalConnection() const { return false; }
    virtual void RefreshLocalUser() {}
    virtual std::int32_t GetPortalIdFromUser() const { return 0; }

    void StartRegisterPortal(const std::string& username, const std::string& password,
                             const std::string& email);
    void StartValidatePortal(const std::string& username, const std::string& password);
    void StartLoginPortal(const std::string& username, const std::string& password);

    // The result switch of a "validate" answer.
    void GamePortalValidateOnComplete(const server::ValidatePortalLoginResponse& answer);

    void OpenErrorPopup(const PortalError& error);
    void OpenBasePopup(std::string title, std::string description, std::function<void()> onClick,
                       std::function<void()> onClose);
    void OpenLoginPopup(bool validate);
    void OpenRegisterPopup();
    void ClosePopup();
    void ForgotPassword();
    void TermsAndConditions();
    void PrivacyPolicy();

    // Fills a portal view (the settings window's, when it wakes) and keeps it for refreshes.
    void PortalViewRefresh(IPortalView& view);
    void ForgetPortalView(IPortalView& view);

    std::optional<PortalLoginData> LoadStoredPair() const;
    bool StorePair(const PortalLoginData& pair);
    void ForgetStoredPair();
    const std::optional<PortalLoginData>& PendingPair() const { return _loginPortalData; }
    PortalConnectionData GetDefaultPortalConnectionData() const;
    const PortalTexts& Texts() const { return _env.Texts; }

protected:
    virtual void RegisterServices() {}
    virtual void SetServerType() {}
    virtual void OnSubmitPortalLogin();
    virtual void PortalAccessTokensOnComplete(const PortalLoginResponse& response);
    virtual void StartGameLogin(const PortalLoginResponse&) {}
    // A start-up login that the portal or the game server did not complete; `refused` when the
    // credentials themselves were turned down.
    virtual void OnStartupLoginFailed(bool) {}
    void SetLiveServer(bool live) { _settings.IsLiveServer = live; }
    bool StartupLoginRunning() const { return _startupLogin; }
    void StartupLoginDone() { _startupLogin = false; }

private:
    enum class Target { AccessTokens, GameLogin };
    void RegisterPortal(const std::string& username, const std::string& password, const std::string& email);
    void ValidatePortal(const std::string& username, const std::string& password);
    void LoginPortal(const std::string& username, const std::string& password);
    // A handler for the next request, its completion chosen by the target.
    PortalConnectionHandler& NewHandler(Target target);
    void OnPortalCommunicationError(const PortalError& error);
    void OpenHelpPage(const std::string& page);

    PortalEnvironment _env;
    PortalSettings _settings;
    std::optional<PortalLoginData> _loginPortalData;
    IPortalView* _portalView = nullptr;
    bool _startupLogin = false;
    std::vector<platform::Subscription> _viewEvents;
    // One per request in flight; a finished one goes when the next request starts.
    std::vector<std::unique_ptr<PortalConnectionHandler>> _handlers;
    // Replies arriving after the service is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::services::portal
