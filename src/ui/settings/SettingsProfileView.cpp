/*
 * Draws the profile page from two sources: the user record gives the name and gender, the settings
 * record gives the avatar picture. Both are looked up again through the service locator at each
 * redraw, so the page keeps no copy that could go stale. The page also hands itself to the popup
 * opener as the box to redraw.
 */
#include "ui/settings/SettingsProfileView.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"

#include <nlohmann/json.hpp>

namespace mirelon::ui {

void SettingsProfileView::OnAwake() {
    PublishOperation("OpenEditProfile", [this](const BinderParameters&) { OpenEditProfile(); });
}

void SettingsProfileView::Init() {
    // Redraw first: the log line below reads its values back from the widgets, not from the
    // records.
    RebuildProfileBox();
    platform::EngineLog::Info("[Profile] profile page: name '" +
                              (_userName != nullptr ? _userName->Text() : "") + "', avatar '" +
                              (_avatarImage != nullptr ? _avatarImage->Sprite() : "") + "'");
}

void SettingsProfileView::RebuildProfileBox() {
    UpdateProfileContainer();
    UpdateAvatarImage();
}

void SettingsProfileView::UpdateProfileContainer() {
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (_userName != nullptr) {
        _userName->SetText(user != nullptr ? user->Username() : std::string());
    }
    // Stays empty without a user, an avatar object or a text gender, and then both pictures are
    // hidden.
    std::string gender;
    if (user != nullptr && user->Avatar().is_object()) {
        const auto found = user->Avatar().find("gender");
        // The type check matters because get<std::string>() throws on a JSON value that is not a
        // string.
        if (found != user->Avatar().end() && found->is_string()) {
            gender = found->get<std::string>();
        }
    }
    if (_maleAvatarImage != nullptr) {
        _maleAvatarImage->Owner().SetActive(gender == "male");
    }
    if (_femaleAvatarImage != nullptr) {
        _femaleAvatarImage->Owner().SetActive(gender == "female");
    }
}

void SettingsProfileView::UpdateAvatarImage() {
    if (_avatarImage == nullptr) {
        return;
    }
    auto* manager =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISettingsManager>() : nullptr;
    const std::shared_ptr<server::Settings> settings = manager != nullptr ? manager->Settings() : nullptr;
    // A missing record and a record without an avatar id both end in an empty sprite name, which
    // replaces the earlier picture's name.
    _avatarImage->SetSprite(settings != nullptr ? settings->AvatarId().value_or(std::string())
                                                : std::string());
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
