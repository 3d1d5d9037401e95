#include "ui/settings/SettingsProfileView.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"

namespace mirelon::ui {

void SettingsProfileView::OnAwake() {
    PublishOperation("OpenEditProfile", [this](const BinderParameters&) { OpenEditProfile(); });
}

void SettingsProfileView::Init() {
    RebuildProfileBox();
}

void SettingsProfileView::RebuildProfileBox() {
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (_userName != nullptr) {
        _userName->SetText(user != nullptr ? user->Username() : std::string());
    }
}

void SettingsProfileView::OpenEditProfile() {
    auto* opener = _serviceLocator != nullptr ? _serviceLocator->GetService<IProfilePopupOpener>() : nullptr;
    if (opener == nullptr) {
        platform::EngineLog::Warning("[Profile] no profile popup to open");
        return;
    }
    platform::EngineLog::Info("[Profile] the settings' profile page opens the profile popup");
    opener->OpenProfilePopup(this);
}

} // namespace mirelon::ui
