/*
 * Runs account deletion from the delete button to the wiped restart. The button's event opens a
 * confirmation popup with texts picked for the language, and accepting it leads through
 * ForceCustomDeletion() to the server call. The reply handlers then either run the hooks and show
 * success, or show an error and leave the data alone. The popup component only reports clicks
 * through the callbacks in its request data, so it knows nothing of the service behind them.
 */
#include "services/portal/AccountDeletion.h"

#include "kernel/services/WebError.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/account/UserService.h"
#include "ui/settings/PortalAccountViews.h"

#include <nlohmann/json.hpp>

namespace mirelon::services::portal {

std::optional<DeletionTexts> ChooseDeletionTexts(const std::string& json, const std::string& code) {
    const nlohmann::json entries = nlohmann::json::parse(json, nullptr, false);
    if (!entries.is_array()) {
        return std::nullopt;
    }
    auto read = [](const nlohmann::json& e) {
        auto t = [&e](const char* key) {
            // A missing or non-text member becomes empty text and does not reject the entry.
            // contains() has to come first, because operator[] on a const object requires the key
            // to exist.
            return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : "";
        };
        return DeletionTexts{t("Langcode"),         t("PopupHeaderText"),        t("DefaultPopupText"),
                             t("PortalPopupText"),  t("ConfirmationText"),       t("DefaultButtonText"),
                             t("PortalButtonText"), t("DeletionSuccessfulText"), t("DeletionErrorText")};
    };
    // The whole array is searched for the wanted code before "en" is tried, so order does not
    // matter: with entries "en", "de" and code "de", the second is returned. Among duplicates the
    // first wins.
    for (const char* wanted : {code.c_str(), "en"}) {
        for (const nlohmann::json& entry : entries) {
            if (entry.is_object() && entry.value("Langcode", "") == wanted) {
                return read(entry);
            }
        }
    }
    return std::nullopt;
}

std::string DeletionLanguageCode(const std::string& systemLanguage) {
    // Names match exactly, including case; a name not listed ends at the same "en" as "Unknown".
    static const std::pair<const char*, const char*> Codes[] = {
        {"Bulgarian", "bg"}, {"Danish", "da"}, {"German", "de"},        {"English", "en"},
        {"Spanish", "es"},   {"French", "fr"}, {"SerboCroatian", "hr"}, {"Hungarian", "hu"},
        {"Italian", "it"},   {"Dutch", "nl"},  {"Romanian", "ro"},      {"Unknown", "en"},
    };
    for (const auto& [name, code] : Codes) {
        if (systemLanguage == name) {
            return code;
        }
    }
    return "en";
}

std::string FormatDeletionText(std::string text, const std::string& detail) {
    // The search resumes behind the inserted detail, so a detail that itself contains "{0}" cannot
    // loop forever: in "Error {0}" the match is at 6 and the next search starts at 9. An empty
    // detail just removes the placeholders.
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + detail.size())) {
        text.replace(at, 3, detail);
    }
    return text;
}

UserAccountDeletionService::UserAccountDeletionService(IDeletionPopups& popups,
                                                       std::optional<DeletionTexts> texts, bool isPortalApp)
    : _popups(popups), _texts(std::move(texts)), _isPortalApp(isPortalApp) {}

void UserAccountDeletionService::OpenDefaultPopup() {
    if (!_texts) {
        platform::EngineLog::Error("[AccountDeletion] no texts for the device language or English");
        return;
    }
    // Asked at each opening through the virtual method, so the wording follows the account in use
    // at that moment.
    const bool portal = IsPortalAccount();
    DeletionRequestData data;
    data.Header = _texts->PopupHeaderText;
    data.Description = FormatDeletionText(portal ? _texts->PortalPopupText : _texts->DefaultPopupText, "");
    data.Confirmation = _texts->ConfirmationText;
    data.Button = portal ? _texts->PortalButtonText : _texts->DefaultButtonText;
    // Both callbacks hold a plain pointer to this service, which must therefore outlive the popup.
    data.OnClickAccept = [this] { OnClickedAccept(); };
    data.OnClickDecline = [this] { OnClickedClosed(); };
    _popups.ShowRequest(std::move(data));
}

void UserAccountDeletionService::OnClickedAccept() {
    ForceCustomDeletion();
}

void UserAccountDeletionService::OnClickedClosed() {
    _popups.Close();
}

void UserAccountDeletionService::OpenSuccessPopup() {
    _popups.ShowMessage(FormatDeletionText(_texts ? _texts->DeletionSuccessfulText : std::string(), ""));
}

void UserAccountDeletionService::OpenErrorPopup(const std::string& detail) {
    // Without texts the bare "{0}" makes the detail itself the message, so a failure still shows
    // something; the success popup would be empty in that case.
    _popups.ShowMessage(FormatDeletionText(_texts ? _texts->DeletionErrorText : std::string("{0}"), detail));
}

void UserAccountDeletionService::DeletionSuccess() {
    OpenSuccessPopup();
    _eventDeletionSuccessful.Raise();
}

// Refusals, failed calls and a missing player service all end here, and none of these paths
// reaches the hooks.
void UserAccountDeletionService::DeletionFailed(const std::string& detail) {
    platform::EngineLog::Warning("[AccountDeletion] deletion failed: " + detail);
    OpenErrorPopup(detail);
}

platform::Event<>& MirelonUserAccountDeletionService::Requested() {
    return ui::AccountDeletionButton::EventRequested();
}

// The base's portal flag stays at its default false; it has no effect here because
// IsPortalAccount() is overridden.
MirelonUserAccountDeletionService::MirelonUserAccountDeletionService(
    IDeletionPopups& popups, std::optional<DeletionTexts> texts, kernel::Later<server::IUserManager> users,
    DeletionHooks hooks)
    : UserAccountDeletionService(popups, std::move(texts)), _m(users), _hooks(std::move(hooks)) {}

// The button's event is static, so it exists before any service does; requests raised before
// registration open no popup.
void MirelonUserAccountDeletionService::OnRegister() {
    UserAccountDeletionService::OnRegister();
    _requested = Requested().Subscribe([this] { OpenDefaultPopup(); });
}

bool MirelonUserAccountDeletionService::IsPortalAccount() const {
    server::IUserManager* users = _m.Get();
    // With no player service the account counts as an ordinary one and gets the default texts.
    return users != nullptr && users->IsPortalUser();
}

void MirelonUserAccountDeletionService::ForceCustomDeletion() {
    server::IUserManager* users = _m.Get();
    if (users == nullptr) {
        DeletionFailed("no player service");
        return;
    }
    // Attached once, so every reply is handled once however often the player confirms.
    if (!_attached) {
        _attached = true;
        server::UserService& service = users->GetUserService();
        _replies.push_back(service.deleteOwnAccount.OnComplete(
            [this](const bool& ok) { OnDeleteOwnAccount_OnComplete(ok); }));
        _replies.push_back(service.deleteOwnAccount.OnError(
            [this](const kernel::WebError& error) { OnDeleteOwnAccount_OnError(error); }));
    }
    platform::EngineLog::Info("[AccountDeletion] asking the server to delete the account");
    // Sent after the handlers are attached, so even an immediate reply finds them.
    users->DeleteOwnAccount();
}

// A false reply means the call itself worked but the server did not delete the account; transport
// failures arrive in the error handler instead.
void MirelonUserAccountDeletionService::OnDeleteOwnAccount_OnComplete(bool success) {
    if (!success) {
        DeletionFailed("error_delete_own_account");
        return;
    }
    platform::EngineLog::Info("[AccountDeletion] account deleted; removing the game's data");
    // The writers stop and the data goes before the success popup, so nothing written after the
    // popup comes back at the fresh start.
    if (_hooks.StopWriters) {
        _hooks.StopWriters();
    }
    if (_hooks.WipeData) {
        _hooks.WipeData();
    }
    DeletionSuccess();
    // Each hook may be left empty, and calling an empty std::function would throw. The reload
    // comes last, after the popup and the success event's listeners.
    if (_hooks.Reload) {
        _hooks.Reload();
    }
}

void MirelonUserAccountDeletionService::OnDeleteOwnAccount_OnError(const kernel::WebError& error) {
    // The message is preferred; with an empty one and code 500 the player sees "500".
    DeletionFailed(error.message.empty() ? std::to_string(error.code) : error.message);
}

void UserAccountDeletionRequestPopup::Awake() {
    Bind();
}

// Comparing with the control bound last makes repeated calls harmless, while a replaced control
// still gets its own listener.
void UserAccountDeletionRequestPopup::Bind() {
    // Each control once, whether the template set it before the popup woke or after.
    if (_btnClose != nullptr && _btnClose != _boundClose) {
        _boundClose = _btnClose;
        _btnClose->OnClick().AddListener([this] { OnClickClose(); });
    }
    if (_btnOk != nullptr && _btnOk != _boundOk) {
        _boundOk = _btnOk;
        _btnOk->OnClick().AddListener([this] { OnClickOk(); });
    }
    if (_toggle != nullptr && _toggle != _boundToggle) {
        _boundToggle = _toggle;
        _toggle->OnValueChanged().AddListener([this](bool on) {
            // Reads the button when the toggle changes, not when the listener was added, so a
            // button set later is handled too.
            if (_btnOk != nullptr) {
                _btnOk->SetInteractable(on);
            }
        });
    }
}

void UserAccountDeletionRequestPopup::Setup(DeletionRequestData data) {
    Bind();
    _data = std::move(data);
    if (_btnOk != nullptr) {
        // The listener only reacts to changes, so the starting state is set here; without a toggle
        // the button stays disabled.
        _btnOk->SetInteractable(_toggle != nullptr && _toggle->IsOn());
    }
    if (Description != nullptr) {
        Description->SetText(_data.Description);
    }
    if (TxtHeader != nullptr) {
        TxtHeader->SetText(_data.Header);
    }
    if (TxtLabel != nullptr) {
        TxtLabel->SetText(_data.Confirmation);
    }
    if (TxtButton != nullptr) {
        TxtButton->SetText(_data.Button);
    }
}

void UserAccountDeletionRequestPopup::OnClickOk() {
    // Checks the toggle again, since this method is public and can be called without going through
    // the button.
    if (_toggle == nullptr || !_toggle->IsOn()) {
        return;
    }
    // Copied before the popup is destroyed, because _data belongs to the popup and must not be
    // needed afterwards.
    auto accept = _data.OnClickAccept;
    Owner().Graph().Destroy(Owner());
    if (accept) {
        accept();
    }
}

// The callback is copied to a local because running it can destroy this popup and _data while the
// call is still in progress.
void UserAccountDeletionRequestPopup::OnClickClose() {
    // Declining removes the whole canvas, this popup with it.
    if (auto decline = _data.OnClickDecline) {
        decline();
    } else {
        // Without a callback the popup removes only its own object.
        Owner().Graph().Destroy(Owner());
    }
}

} // namespace mirelon::services::portal
