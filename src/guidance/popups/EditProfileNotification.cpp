/*
 * Opens a popup for choosing a user name and a gender, and applies the choice once the name change
 * has succeeded. Two entry points publish the same data type, one carrying a profile box to
 * rebuild, the other a friend window that stays closed to players without a validated name.
 * ProcessData() fills the controls and subscribes to the name result; OnOkClick() sends the
 * commands, and NameChangeResult() either shows an error or updates the user and closes. Close()
 * drops the subscription and may take the friend window down too.
 */
#include "guidance/popups/EditProfileNotification.h"

#include "content/localisation/Loca.h"
#include "input/settings/SettingsCommands.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/SetLoginPasswordResultMessage.h"
#include "server/seams/Settings.h"

#include <nlohmann/json.hpp>

namespace mirelon::guidance {

// The two pointers are stored without taking ownership. Both objects must outlive the popup, since
// they are still used when it closes.
EditProfileNotificationData::EditProfileNotificationData(IProfileBox* profileView,
                                                         IProfileGatedWindow* friendWindow, std::string title,
                                                         std::string description)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), ProfileViewData(profileView),
      FriendWindowData(friendWindow) {
    TitleText = std::move(title);
    DescriptionText = std::move(description);
    AnimatePopup = true;
    Priority = kernel::PopupPriority::PRIORITY_STANDARD;
    HideCloseButton = false;
}

// Passes no friend window, so OK starts enabled and closing the popup takes nothing else with it.
void ProfilePopupOpener::OpenProfilePopup(ui::IProfileBox* box) {
    kernel::IMessageBus* bus = _bus.Get();
    if (bus == nullptr) {
        return;
    }
    auto data = std::make_shared<EditProfileNotificationData>(
        box, nullptr, content::Loca::Get("notification_edit_profile_title"),
        content::Loca::Get("notification_edit_profile_description"));
    bus->Publish(kernel::ShowPopupMessage(_sender, EditProfileNotificationData::PopupType, std::move(data)));
}

// Answers true when the popup was published, which tells the caller that the name still needs
// validating. A user whose settings are null counts as unvalidated and gets the popup; without a
// user or a bus nothing opens and the answer is false.
bool OpenProfilePopupWhileUnvalidated(server::IUserManager* users, kernel::IMessageBus* bus,
                                      const kernel::MessageSender& sender,
                                      IProfileGatedWindow* friendWindow) {
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (bus == nullptr || user == nullptr ||
        (user->Settings() != nullptr && user->Settings()->UsernameValidated())) {
        return false;
    }
    platform::EngineLog::Info("[Profile] the name is not validated yet: the profile popup opens");
    auto data = std::make_shared<EditProfileNotificationData>(
        nullptr, friendWindow, content::Loca::Get("notification_edit_profile_title"),
        content::Loca::Get("notification_edit_profile_description"));
    // No delay, duplicates allowed, not forced.
    bus->Publish(kernel::ShowPopupMessage(sender, EditProfileNotificationData::PopupType, std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
    return true;
}

void EditProfileNotification::Init() {
    BaseNotification::Init();
    if (_maleButton != nullptr) {
        _maleButton->OnClick().AddListener([this] { OnMaleClick(); });
    }
    if (_femaleButton != nullptr) {
        _femaleButton->OnClick().AddListener([this] { OnFemaleClick(); });
    }
    if (_okButton != nullptr) {
        _okButton->OnClick().AddListener([this] { OnOkClick(); });
    }
    if (_inputField != nullptr) {
        _inputField->OnValueChanged().AddListener([this](const std::string&) { OnEditText(); });
    }
}

std::string EditProfileNotification::CurrentUsername() const {
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->Username() : std::string();
}

// A missing user or missing settings count as not validated, so the gates in ProcessData(),
// OnOkClick() and Close() stay shut until the data is there.
bool EditProfileNotification::UsernameValidated() const {
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr && user->Settings() != nullptr && user->Settings()->UsernameValidated();
}

void EditProfileNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    if (_bus != nullptr) {
        // Subscribed at each showing and disposed in Close(). The name command's outcome comes
        // back through this message, not through a return value.
        _resultToken = _bus->Subscribe<server::SetLoginPasswordResultMessage>(
            [this](const server::SetLoginPasswordResultMessage& m) { NameChangeResult(m); });
    }
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    _gender = GENDER_MALE;
    // The object check comes first because value() throws on JSON that is not an object; a missing
    // "gender" key falls back to male.
    if (user != nullptr && user->Avatar().is_object()) {
        _gender = user->Avatar().value("gender", std::string(GENDER_MALE));
    }
    if (_maleButton != nullptr) {
        _maleButton->Owner().SetActive(_gender == GENDER_MALE);
    }
    if (_femaleButton != nullptr) {
        _femaleButton->Owner().SetActive(_gender == GENDER_FEMALE);
    }
    if (_inputField != nullptr) {
        // Filled without notifying, so OnEditText() does not run for the stored name.
        _inputField->SetTextWithoutNotify(CurrentUsername());
    }
    // Other or absent data leaves both pointers null. This must precede the OK button's step
    // below, which reads _friendWindow.
    const auto* data = dynamic_cast<const EditProfileNotificationData*>(_data.get());
    _profileView = data != nullptr ? data->ProfileViewData : nullptr;
    _friendWindow = data != nullptr ? data->FriendWindowData : nullptr;
    if (_errorText != nullptr) {
        _errorText->Owner().SetActive(false);
    }
    if (_okButton != nullptr) {
        // With a friend window and an unvalidated name, OK starts disabled even if a name is
        // prefilled; the player has to edit the field first. In the other cases it starts enabled.
        _okButton->SetInteractable(!(_friendWindow != nullptr && !UsernameValidated()));
    }
}

// The visible button shows the current gender and clicking it switches to the other: a click on
// male hides it, shows female and stores female.
void EditProfileNotification::OnMaleClick() {
    if (_maleButton != nullptr) {
        _maleButton->Owner().SetActive(false);
    }
    if (_femaleButton != nullptr) {
        _femaleButton->Owner().SetActive(true);
    }
    _gender = GENDER_FEMALE;
}

void EditProfileNotification::OnFemaleClick() {
    if (_femaleButton != nullptr) {
        _femaleButton->Owner().SetActive(false);
    }
    if (_maleButton != nullptr) {
        _maleButton->Owner().SetActive(true);
    }
    _gender = GENDER_MALE;
}

void EditProfileNotification::OnEditText() {
    if (_okButton != nullptr && _inputField != nullptr) {
        _okButton->SetInteractable(!_inputField->Text().empty());
    }
}

void EditProfileNotification::OnOkClick() {
    const std::string name = _inputField != nullptr ? _inputField->Text() : std::string();
    // An empty name while the name is not validated would mark a name nobody chose as validated.
    if (name.empty() && !UsernameValidated()) {
        if (_okButton != nullptr) {
            _okButton->SetInteractable(false);
        }
        return;
    }
    // size() counts bytes: "Al" gives 2 and is refused, "Bob" gives 3 and passes. An empty name
    // gets here only when the name is already validated, and means that just the gender changes.
    if (!name.empty() && name.size() < 3) {
        ShowErrorText("username_too_short");
        return;
    }
    if (!name.empty()) {
        std::make_shared<input::SetLoginPasswordCommand>(name)->Execute();
    }
    std::make_shared<input::ChangeAvatarCommand>(_gender)->Execute();
    // No name command was sent, so no result is awaited; a successful one is passed in directly to
    // update the avatar and close the popup.
    if (name.empty()) {
        NameChangeResult(server::SetLoginPasswordResultMessage(_sender, true, ""));
    }
}

void EditProfileNotification::NameChangeResult(const server::SetLoginPasswordResultMessage& message) {
    // The result comes over the shared bus, so one that arrives while the popup is hidden or
    // closed is dropped.
    if (!Owner().ActiveInHierarchy() || !IsOpen()) {
        return;
    }
    if (!message.Success()) {
        ShowErrorText(message.Text());
        return;
    }
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    if (server::IUser* user = users != nullptr ? users->User() : nullptr) {
        if (user->Settings() != nullptr) {
            // Must happen before Close(), whose check would otherwise close the friend window
            // after a successful change.
            user->Settings()->UsernameValidated(true);
        }
        // Works on a copy of the whole avatar so that its other keys survive; anything but an
        // object is replaced by a fresh one.
        nlohmann::json avatar = user->Avatar().is_object() ? user->Avatar() : nlohmann::json::object();
        avatar["gender"] = _gender;
        user->Avatar(std::move(avatar));
    }
    if (_profileView != nullptr) {
        _profileView->RebuildProfileBox();
    }
    Close();
}

void EditProfileNotification::ShowErrorText(const std::string& key) {
    if (_inputField != nullptr) {
        // Discards the refused input and restores the stored name, leaving the OK button's state
        // as it was.
        _inputField->SetTextWithoutNotify(CurrentUsername());
    }
    if (_errorText == nullptr) {
        return;
    }
    const auto* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    _errorText->SetText(loca != nullptr ? loca->Get(key) : key);
    _errorText->Owner().SetActive(true);
    // Stops the earlier countdown; otherwise a second error shown shortly after the first would be
    // hidden by the first one's timer.
    _hideError.Stop();
    _hideError = StartRoutine(HideErrorTextLater());
}

platform::Routine EditProfileNotification::HideErrorTextLater() {
    co_await platform::WaitSeconds(ErrorSeconds);
    if (_errorText != nullptr) {
        _errorText->Owner().SetActive(false);
    }
}

void EditProfileNotification::Close() {
    // Read before the base class closes the popup, so that a repeated Close() does not close the
    // friend window again.
    const bool wasOpen = IsOpen();
    BaseNotification::Close();
    _resultToken.Dispose();
    if (wasOpen && _friendWindow != nullptr && !UsernameValidated()) {
        _friendWindow->CloseAsByButton();
    }
}

} // namespace mirelon::guidance
