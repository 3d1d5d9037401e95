#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "platform/loop/Routine.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"
#include "ui/settings/ProfileSeams.h"

#include <string>

namespace mirelon::platform {
class Button;
class InputField;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IUserManager;
class SetLoginPasswordResultMessage;
} // namespace mirelon::server

namespace mirelon::guidance {

// The settings window's profile view, which rebuilds its profile box after a name change.
using IProfileBox = ui::IProfileBox;

// The friend window, closed with the popup while the name is not validated.
class IProfileGatedWindow {
public:
    virtual ~IProfileGatedWindow() = default;
    virtual void CloseAsByButton() = 0;
};

// The profile popup's data: who opened it (the profile view, the friend window or neither).
class EditProfileNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "EditProfileNotification";
    EditProfileNotificationData(IProfileBox* profileView, IProfileGatedWindow* friendWindow,
                                std::string title, std::string description);

    IProfileBox* ProfileViewData = nullptr;
    IProfileGatedWindow* FriendWindowData = nullptr;
};

// Opens the profile popup for the settings' profile page. The bus is the container's, built
// after this opener.
class ProfilePopupOpener : public ui::IProfilePopupOpener {
public:
    explicit ProfilePopupOpener(kernel::Later<kernel::IMessageBus> bus) : _bus(bus) {}
    void OpenProfilePopup(ui::IProfileBox* box) override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::MessageSender _sender{this};
};

// The friend window and the guild's applicant-invitations window ask for the popup each time they
// open: it comes only while the player's name is not validated. The friend window passes itself
// so that a popup closed without a valid name closes it too; true when the popup was asked for.
bool OpenProfilePopupWhileUnvalidated(server::IUserManager* users, kernel::IMessageBus* bus,
                                      const kernel::MessageSender& sender, IProfileGatedWindow* friendWindow);

// The profile popup: a public user name and the avatar's gender. Names of one or two characters
// send nothing; a longer one goes to the server ("setLoginPassword"), then the gender
// ("changeAvatar"); an empty one keeps the old name and only sends the gender.
class EditProfileNotification : public ui::BaseNotification {
public:
    static constexpr const char* GENDER_MALE = "male";
    static constexpr const char* GENDER_FEMALE = "female";
    static constexpr float ErrorSeconds = 4.0f;

    void Close() override;
    void OnMaleClick();
    void OnFemaleClick();
    void OnEditText();
    void OnOkClick();
    void NameChangeResult(const server::SetLoginPasswordResultMessage& message);
    const std::string& Gender() const { return _gender; }

    platform::InputField* _inputField = nullptr;
    platform::TextLabel* _errorText = nullptr;
    platform::Button* _okButton = nullptr;
    platform::Button* _maleButton = nullptr;
    platform::Button* _femaleButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_inputField", _inputField);
        v("_errorText", _errorText);
        v("_okButton", _okButton);
        v("_maleButton", _maleButton);
        v("_femaleButton", _femaleButton);
    }

protected:
    void Init() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void ShowErrorText(const std::string& key);
    platform::Routine HideErrorTextLater();
    std::string CurrentUsername() const;
    bool UsernameValidated() const;

    std::string _gender;
    IProfileBox* _profileView = nullptr;
    IProfileGatedWindow* _friendWindow = nullptr;
    kernel::MessageSubscriptionToken _resultToken;
    platform::RoutineHandle _hideError;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::guidance
