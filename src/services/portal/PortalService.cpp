/*
 * Runs the portal account flow: it reads a saved credential pair, sends register and login
 * requests, and turns the answers into popups, stored credentials and view updates. A submitted
 * form closes its popup, puts the typed pair in _loginPortalData and starts a request through
 * NewHandler, whose target decides which virtual step gets the reply. The pair stays pending until
 * an answer settles it: success or the player's confirmation writes it to the protected store,
 * while a communication error or a refused link drops it. OnRegister has to run before a portal
 * view wakes, because it makes the subscriptions that fill such views.
 */
#include "services/portal/PortalService.h"

#include "kernel/seams/IUrlOpener.h"
#include "platform/core/Log.h"
#include "platform/device/ProtectedStore.h"
#include "platform/net/IHttpClient.h"
#include "server/account/LoginRecords.h"

#include <nlohmann/json.hpp>

namespace mirelon::services::portal {

namespace {

std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself contains the placeholder
    // is not expanded again. With "$user$" and the value "x$user$", "Hi $user$" becomes "Hi
    // x$user$" and the next search starts at its end. The placeholder must not be empty, since an
    // empty one matches at every position.
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

} // namespace

PortalService::PortalService(PortalEnvironment environment, PortalSettings settings)
    : _env(std::move(environment)), _settings(std::move(settings)) {}

PortalService::~PortalService() {
    *_alive = false;
}

void PortalService::OnRegister() {
    _viewEvents.push_back(
        IPortalView::Woke().Subscribe([this](IPortalView& view) { PortalViewRefresh(view); }));
    _viewEvents.push_back(
        IPortalView::Gone().Subscribe([this](IPortalView& view) { ForgetPortalView(view); }));
    // These virtual hooks run here and not in the constructor, where a derived class's overrides
    // would not be reached. A hook may call SetLiveServer, because the connection data is chosen
    // anew for each request.
    RegisterServices();
    SetServerType();
}

bool PortalService::IsPortalLoginPossible() const {
    // A stored entry without a name holds no credentials: the device login runs instead.
    const std::optional<PortalLoginData> stored = LoadStoredPair();
    return stored.has_value() && !stored->Name.empty();
}

void PortalService::StartPortalLoginWithExistingData() {
    const std::optional<PortalLoginData> stored = LoadStoredPair();
    if (!stored) {
        OnStartupLoginFailed(true);
        return;
    }
    // Set before the request so that an error is reported through OnStartupLoginFailed instead of
    // a popup. An error clears it; after a successful portal reply it stays set until a derived
    // class calls StartupLoginDone.
    _startupLogin = true;
    LoginPortal(stored->Name, stored->Password);
}

// Keeps two cases apart: no entry gives nullopt, while an entry that is not a JSON object gives a
// pair with an empty name and password. Callers that need usable credentials must therefore test
// the name as well.
std::optional<PortalLoginData> PortalService::LoadStoredPair() const {
    const std::optional<std::string> text = _env.Secrets->Get(GetPlayerPrefsKey());
    if (!text) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text yields a discarded value, which fails the
    // is_object test below instead of throwing.
    const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
    PortalLoginData pair;
    if (stored.is_object()) {
        pair.Name = stored.value("Name", "");
        pair.Password = stored.value("Password", "");
    } else {
        platform::EngineLog::Error("[Portal] the stored portal login is unreadable");
    }
    return pair;
}

bool PortalService::StorePair(const PortalLoginData& pair) {
    // The field names must match those LoadStoredPair reads; a missing name there silently becomes
    // an empty string.
    return _env.Secrets->Set(GetPlayerPrefsKey(),
                             nlohmann::json{{"Name", pair.Name}, {"Password", pair.Password}}.dump());
}

void PortalService::ForgetStoredPair() {
    _env.Secrets->Delete(GetPlayerPrefsKey());
}

PortalConnectionData PortalService::GetDefaultPortalConnectionData() const {
    return _settings.IsLiveServer ? _settings.Live : _settings.Dev;
}

void PortalService::StartRegisterPortal(const std::string& username, const std::string& password,
                                        const std::string& email) {
    // The form is closed before the request starts, so a popup opened by the answer is not the one
    // closed here. The validate and login variants keep the same order.
    ClosePopup();
    RegisterPortal(username, password, email);
}

void PortalService::StartValidatePortal(const std::string& username, const std::string& password) {
    ClosePopup();
    ValidatePortal(username, password);
}

void PortalService::StartLoginPortal(const std::string& username, const std::string& password) {
    ClosePopup();
    LoginPortal(username, password);
}

void PortalService::RegisterPortal(const std::string& username, const std::string& password,
                                   const std::string& email) {
    _loginPortalData = PortalLoginData{username, password};
    NewHandler(Target::AccessTokens).Register(username, password, email);
}

void PortalService::ValidatePortal(const std::string& username, const std::string& password) {
    // Sends the same Login request as LoginPortal; the two differ in the target, and so in which
    // step handles a successful reply.
    _loginPortalData = PortalLoginData{username, password};
    NewHandler(Target::AccessTokens).Login(username, password);
}

void PortalService::LoginPortal(const std::string& username, const std::string& password) {
    _loginPortalData = PortalLoginData{username, password};
    NewHandler(Target::GameLogin).Login(username, password);
}

PortalConnectionHandler& PortalService::NewHandler(Target target) {
    // Finished handlers are removed when the next request starts, not from inside their own
    // callbacks. The returned reference points at a heap object, so later growth of the vector
    // does not move it.
    std::erase_if(_handlers, [](const auto& handler) { return handler->Finished(); });
    // The callbacks test whether the shared flag still exists, not its value. _alive is the last
    // member declared and so the first destroyed, which means it has already expired while
    // _handlers is being torn down.
    std::weak_ptr<bool> alive = _alive;
    auto onComplete = [this, alive, target](const PortalLoginResponse& response) {
        if (alive.expired()) {
            return;
        }
        if (target == Target::AccessTokens) {
            PortalAccessTokensOnComplete(response);
        } else {
            StartGameLogin(response);
        }
    };
    auto onError = [this, alive](const PortalError& error) {
        if (!alive.expired()) {
            OnPortalCommunicationError(error);
        }
    };
    _handlers.push_back(std::make_unique<PortalConnectionHandler>(
        GetDefaultPortalConnectionData(), *_env.Http, std::move(onComplete), std::move(onError)));
    return *_handlers.back();
}

void PortalService::OnPortalCommunicationError(const PortalError& error) {
    platform::EngineLog::Error("Portal communication error");
    _loginPortalData.reset();
    if (_startupLogin) {
        // Cleared before the hook runs, so StartupLoginRunning is false inside it and a new
        // start-up login begun there keeps its own flag. The hook gets true for
        // LoginInvalidCredentials and false for other error codes.
        _startupLogin = false;
        OnStartupLoginFailed(error.ErrorCode == PortalErrorCode::LoginInvalidCredentials);
        return;
    }
    OpenErrorPopup(error);
}

void PortalService::OnSubmitPortalLogin() {
    if (_loginPortalData) {
        StorePair(*_loginPortalData);
    }
    platform::EngineLog::Info("Started portal login");
}

void PortalService::PortalAccessTokensOnComplete(const PortalLoginResponse&) {
    ClosePopup();
}

void PortalService::GamePortalValidateOnComplete(const server::ValidatePortalLoginResponse& answer) {
    const PortalTexts& t = _env.Texts;
    auto close = [this] { ClosePopup(); };
    const std::int32_t result = answer.Result();
    // Success also needs a pending pair, since that pair is what gets stored. A 200 with nothing
    // pending falls through to the default case and shows the generic error with "200" in its
    // text.
    if (result == SUCCESS && _loginPortalData) {
        StorePair(*_loginPortalData);
        platform::EngineLog::Info("Account successfully connected.");
        // The pair is stored and the user refreshed before the view is redrawn, because
        // PortalViewRefresh reads the stored name and, failing that, the user's portal id.
        RefreshLocalUser();
        if (_portalView != nullptr) {
            PortalViewRefresh(*_portalView);
        }
        OpenBasePopup(t.Get("PortalConnectionSuccessfullTitle"),
                      t.Get("PortalConnectionSuccessfullDescription"), close, nullptr);
        return;
    }
    switch (result) {
    case FAILURE_CREDENTIAL_INVALID:
        _loginPortalData.reset();
        OpenBasePopup(t.Get("PortalLoginCredentialsInvalidTitle"),
                      t.Get("PortalLoginCredentialsInvalidDescription"), close, nullptr);
        return;
    // The one failure that keeps the pending pair: the OK action below stores it through
    // OnSubmitPortalLogin. Resetting it here would leave that step with nothing to store.
    case FAILURE_PORTAL_ALREADY_LINKED: {
        platform::EngineLog::Info("Account already connected, try logging in...");
        std::string description = Replace(t.Get("PortalLoginInfoDescription"), "$user$", answer.UserName());
        // The level is optional and becomes empty text when absent. A template "$user$ ($level$)"
        // with the name "Ada" and level 12 gives "Ada (12)", and without a level "Ada ()".
        description = Replace(std::move(description), "$level$",
                              answer.UserLevel() ? std::to_string(*answer.UserLevel()) : std::string());
        OpenBasePopup(
            t.Get("PortalLoginInfoTitle"), std::move(description),
            [this] {
                OnSubmitPortalLogin();
                ClosePopup();
            },
            close);
        return;
    }
    case FAILURE_GAME_ACCOUNT_ALREADY_LINKED:
        _loginPortalData.reset();
        OpenBasePopup(t.Get("PortalLoginAlreadyLinkedTitle"), t.Get("PortalLoginAlreadyLinkedDescription"),
                      close, nullptr);
        return;
    // Takes every code without a case of its own, FAILURE included: 500 replaces "$error$" with
    // "500".
    default:
        _loginPortalData.reset();
        OpenBasePopup(t.Get("PortalLoginGenericErrorTitle"),
                      Replace(t.Get("PortalLoginGenericErrorDescription"), "$error$", std::to_string(result)),
                      close, nullptr);
        return;
    }
}

void PortalService::OpenErrorPopup(const PortalError& error) {
    auto close = [this] { ClosePopup(); };
    // Passing an action for both OK and close makes both buttons appear; a null close action, as
    // in the result popups, hides the close button.
    OpenBasePopup(PortalErrorTitle(error.ErrorCode), error.ErrorText, close, close);
}

void PortalService::OpenBasePopup(std::string title, std::string description, std::function<void()> onClick,
                                  std::function<void()> onClose) {
    _env.Popups->ShowBase({std::move(title), std::move(description), std::move(onClick), std::move(onClose)});
}

void PortalService::OpenLoginPopup(bool validate) {
    PortalLoginPopupData data;
    data.Language = _env.Texts;
    // The flag picks the path after login: validating ends in PortalAccessTokensOnComplete, a
    // plain login in StartGameLogin.
    if (validate) {
        data.OnClickLogin = [this](const std::string& u, const std::string& p) { StartValidatePortal(u, p); };
    } else {
        data.OnClickLogin = [this](const std::string& u, const std::string& p) { StartLoginPortal(u, p); };
    }
    data.OnClickRegister = [this] { OpenRegisterPopup(); };
    data.OnClickPassword = [this] { ForgotPassword(); };
    data.OnClickClose = [this] { ClosePopup(); };
    _env.Popups->ShowLogin(std::move(data));
}

void PortalService::OpenRegisterPopup() {
    ClosePopup();
    PortalRegisterPopupData data;
    data.Language = _env.Texts;
    data.OnClickRegister = [this](const std::string& u, const std::string& p, const std::string& e) {
        StartRegisterPortal(u, p, e);
    };
    data.OnClickAgb = [this] { TermsAndConditions(); };
    data.OnClickData = [this] { PrivacyPolicy(); };
    data.OnClickClose = [this] { ClosePopup(); };
    _env.Popups->ShowRegister(std::move(data));
}

void PortalService::ClosePopup() {
    _env.Popups->Close();
}

void PortalService::OpenHelpPage(const std::string& page) {
    if (page.empty() || _env.Urls == nullptr) {
        return;
    }
    // A code that is not exactly two characters falls back to English: for "help/<lang>/terms",
    // "de" gives "help/de/terms", while "deu" gives "help/en/terms".
    std::string code = _env.LanguageCode.size() == 2 ? _env.LanguageCode : "en";
    _env.Urls->OpenURL(Replace(page, "<lang>", code));
}

void PortalService::ForgotPassword() {
    OpenHelpPage(_settings.PasswordPage);
}

void PortalService::TermsAndConditions() {
    OpenHelpPage(_settings.TermsPage);
}

void PortalService::PrivacyPolicy() {
    OpenHelpPage(_settings.PrivacyPage);
}

void PortalService::PortalViewRefresh(IPortalView& view) {
    const PortalTexts& t = _env.Texts;
    PortalViewData data;
    data.Title = t.Get("PortalViewTitle");
    const std::optional<PortalLoginData> stored = LoadStoredPair();
    // A stored name takes priority over the link known to the game user. An unreadable entry has
    // an empty name and so moves on to the next check.
    if (stored && !stored->Name.empty()) {
        data.Description = Replace(t.Get("PortalViewConnectedDescription"), "$name$", stored->Name);
        data.ButtonText = t.Get("PortalChangeButtonText");
    } else if (CheckGameUserPortalConnection()) {
        // Linked, but without stored credentials on this device: the numeric portal id stands in
        // for the name.
        data.Description =
            Replace(t.Get("PortalViewConnectedDescription"), "$name$", std::to_string(GetPortalIdFromUser()));
        data.ButtonText = t.Get("PortalChangeButtonText");
    } else {
        data.Description = t.Get("PortalViewNotConnectedDescription");
        data.ButtonText = t.Get("PortalConnectButtonText");
    }
    data.OnClick = [this] { OpenLoginPopup(true); };
    view.SetViewData(data);
    // A non-owning pointer to the view filled last, which a later successful link refreshes.
    // ForgetPortalView must clear it before the view is destroyed.
    _portalView = &view;
}

void PortalService::ForgetPortalView(IPortalView& view) {
    // Another view may have taken the slot: if A wakes, then B, and A goes, B must stay
    // remembered.
    if (_portalView == &view) {
        _portalView = nullptr;
    }
}

} // namespace mirelon::services::portal
