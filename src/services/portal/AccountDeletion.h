#pragma once

#include "kernel/packages/IService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
struct WebError;
}
namespace mirelon::platform {
class Button;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::services::portal {

// The deletion popups' texts in one language.
struct DeletionTexts {
    std::string Langcode;
    std::string PopupHeaderText;
    std::string DefaultPopupText;
    std::string PortalPopupText;
    std::string ConfirmationText;
    std::string DefaultButtonText;
    std::string PortalButtonText;
    std::string DeletionSuccessfulText;
    std::string DeletionErrorText;
};
// The entry of `code` in a JSON array of entries, else the "en" one; none when neither exists.
std::optional<DeletionTexts> ChooseDeletionTexts(const std::string& json, const std::string& code);
// The two-letter code of a device language name ("German" "de"); "en" for any other.
std::string DeletionLanguageCode(const std::string& systemLanguage);
// "{0}" replaced by the detail.
std::string FormatDeletionText(std::string text, const std::string& detail);

struct DeletionRequestData {
    std::string Header;
    std::string Description;
    std::string Confirmation;
    std::string Button;
    std::function<void()> OnClickAccept;
    std::function<void()> OnClickDecline;
};

class IDeletionPopups {
public:
    virtual ~IDeletionPopups() = default;
    virtual void ShowRequest(DeletionRequestData data) = 0;
    // The success or error popup; its button closes it.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void Close() = 0;
};

struct DeletionHooks {
    // Stops what writes game data (the save-game writer) before the wipe.
    std::function<void()> StopWriters;
    // Removes the key-value store, the secrets and every file and folder of the game's data.
    std::function<void()> WipeData;
    // Restarts into a fresh start.
    std::function<void()> Reload;
};

// The maker's account deletion: the confirmation with its toggle, the success and error popups.
// The deletion itself is the game's (ForceCustomDeletion), which does nothing here.
class UserAccountDeletionService : public corvane::services::core::IService {
public:
    UserAccountDeletionService(IDeletionPopups& popups, std::optional<DeletionTexts> texts,
                               bool isPortalApp = false);

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    virtual bool IsPortalAccount() const { return _isPortalApp; }
    virtual void ForceCustomDeletion() {}

    void OpenDefaultPopup();
    void OnClickedAccept();
    void OnClickedClosed();
    void OpenSuccessPopup();
    void OpenErrorPopup(const std::string& detail);
    // The success popup, then EventDeletionSuccessful.
    void DeletionSuccess();
    void DeletionFailed(const std::string& detail);

    platform::Event<>& EventDeletionSuccessful() { return _eventDeletionSuccessful; }

protected:
    IDeletionPopups& _popups;
    std::optional<DeletionTexts> _texts;

private:
    bool _isPortalApp;
    platform::Event<> _eventDeletionSuccessful;
};

// The game's deletion: "deleteOwnAccount", then the game's data wiped, the success popup and a
// fresh start; a refusal or a failed call shows the error popup and deletes nothing.
class MirelonUserAccountDeletionService final : public UserAccountDeletionService {
public:
    MirelonUserAccountDeletionService(IDeletionPopups& popups, std::optional<DeletionTexts> texts,
                                      kernel::Later<server::IUserManager> users, DeletionHooks hooks);

    void OnRegister() override;
    bool IsPortalAccount() const override;
    void ForceCustomDeletion() override;
    void OnDeleteOwnAccount_OnComplete(bool success);
    void OnDeleteOwnAccount_OnError(const kernel::WebError& error);

    // Raised by the settings window's delete button.
    static platform::Event<>& Requested();

private:
    kernel::Later<server::IUserManager> _m;
    DeletionHooks _hooks;
    std::vector<platform::Subscription> _replies;
    platform::Subscription _requested;
    bool _attached = false;
};

// The confirmation popup: the delete button works only while the toggle is on.
class UserAccountDeletionRequestPopup : public platform::Component {
public:
    platform::TextLabel* TxtHeader = nullptr;
    platform::TextLabel* Description = nullptr;
    platform::TextLabel* TxtLabel = nullptr;
    platform::TextLabel* TxtButton = nullptr;
    platform::Toggle* _toggle = nullptr;
    platform::Button* _btnOk = nullptr;
    platform::Button* _btnClose = nullptr;
    template <class V> void Visit(V& v) {
        v("TxtHeader", TxtHeader);
        v("Description", Description);
        v("TxtLabel", TxtLabel);
        v("TxtButton", TxtButton);
        v("_toggle", _toggle);
        v("_btnOk", _btnOk);
        v("_btnClose", _btnClose);
    }

    void Awake() override;
    void Setup(DeletionRequestData data);
    void OnClickOk();
    void OnClickClose();

private:
    // Hooks the buttons and the toggle once, when it wakes or is first set up.
    void Bind();

    DeletionRequestData _data;
    platform::Button* _boundClose = nullptr;
    platform::Button* _boundOk = nullptr;
    platform::Toggle* _boundToggle = nullptr;
};

} // namespace mirelon::services::portal
