/*
 * Shows the user's name on the settings' profile page and opens the popup for editing the profile.
 * Init fills the name through RebuildProfileBox, while the operation published in OnAwake leads to
 * OpenEditProfile, which asks for the popup over the message bus.
 */
#include "guidance/popups/SettingsProfileView.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"

#include <memory>

namespace mirelon::guidance {

void SettingsProfileView::OnAwake() {
    PublishOperation("OpenEditProfile", [this](const ui::BinderParameters&) { OpenEditProfile(); });
}

void SettingsProfileView::Init() {
    RebuildProfileBox();
}

void SettingsProfileView::RebuildProfileBox() {
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    // Without a user the label is set to empty text, so it does not keep a name from before.
    if (_userName != nullptr) {
        _userName->SetText(user != nullptr ? user->Username() : std::string());
    }
}

void SettingsProfileView::OpenEditProfile() {
    if (_bus == nullptr) {
        return;
    }
    // The data holds a pointer to this view, and its ownership passes to the message below.
    auto data = std::make_shared<EditProfileNotificationData>(
        this, nullptr, content::Loca::Get("notification_edit_profile_title"),
        content::Loca::Get("notification_edit_profile_description"));
    platform::EngineLog::Info("[Profile] the settings' profile page opens the profile popup");
    _bus->Publish(kernel::ShowPopupMessage(_sender, EditProfileNotificationData::PopupType, std::move(data)));
}

} // namespace mirelon::guidance
