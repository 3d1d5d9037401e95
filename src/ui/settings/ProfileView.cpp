/*
 * Shows the player's name, gender picture and avatar, and manages the list of avatars to choose
 * from. Init can be called repeatedly: it makes the list once, then refills it and redraws the
 * box. Choosing an avatar runs Init again from the list's callback, with the page saved before and
 * restored after it.
 */
#include "ui/settings/ProfileView.h"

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

void ProfileView::OnAwake() {
    PublishOperation("OpenEditProfile", [this](const BinderParameters&) { OpenEditProfile(); });
}

ProfileView::ProfileView() = default;
ProfileView::~ProfileView() = default;

// A missing maker or list config leaves the page without avatars, but the profile box is still
// drawn. The maker is asked again on the next call.
void ProfileView::Init() {
    if (!_avatarsList && _avatarsListConfig != nullptr) {
        auto* maker =
            _serviceLocator != nullptr ? _serviceLocator->GetService<IProfileAvatarListMaker>() : nullptr;
        if (maker != nullptr) {
            _avatarsList = maker->MakeAvatarList(*_avatarsListConfig, [this] { OnAvatarChosen(); });
        } else {
            platform::EngineLog::Warning("[Profile] no avatar list maker: the profile page lists no avatars");
        }
    }
    std::size_t avatars = 0;
    if (_avatarsList) {
        // Page jumps are ignored while the list is locked, so nothing moves it during the refill.
        // The lock must be released before the routine below makes its jump.
        _avatarsList->LockPageJump(true);
        avatars = _avatarsList->Fill();
    }
    RebuildProfileBox();
    if (_avatarsList) {
        _avatarsList->LockPageJump(false);
        // Stops a jump still waiting from an earlier Init, so that at most one is pending.
        StopRoutine(_firstPageJump);
        _firstPageJump = StartRoutine(JumpToFirstPage());
    }
    platform::EngineLog::Info("[Profile] profile page: name '" +
                              (_userName != nullptr ? _userName->Text() : "") + "', avatar '" +
                              (_avatarImage != nullptr ? _avatarImage->Sprite() : "") + "', " +
                              std::to_string(avatars) + " avatars to choose from");
}

platform::Routine ProfileView::JumpToFirstPage() {
    co_await platform::WaitSeconds(FirstPageDelaySeconds);
    if (_avatarsList) {
        _avatarsList->JumpToPage(0);
    }
}

void ProfileView::SavePage() {
    _pageFromSelect = _avatarsList ? _avatarsList->CurrentPage() : 0;
}

// Stops the jump to the first page that Init has scheduled; otherwise it would fire later and undo
// the return.
void ProfileView::ReturnToPage() {
    StopRoutine(_firstPageJump);
    if (_avatarsList) {
        _avatarsList->JumpToPage(_pageFromSelect);
    }
}

void ProfileView::EnablePageJump() {
    if (_avatarsList) {
        _avatarsList->LockPageJump(false);
    }
}

// The order matters, since Init refills the list and schedules a jump to page 0. Chosen on page 2,
// the avatar leaves _pageFromSelect at 2, and the list goes back there; the log counts from one
// and says page 3.
void ProfileView::OnAvatarChosen() {
    SavePage();
    Init();
    ReturnToPage();
    UpdateAvatarImage();
    platform::EngineLog::Info("[Profile] avatar '" + (_avatarImage != nullptr ? _avatarImage->Sprite() : "") +
                              "' chosen; the list stays on page " + std::to_string(_pageFromSelect + 1));
}

void ProfileView::RebuildProfileBox() {
    UpdateProfileContainer();
    UpdateAvatarImage();
}

void ProfileView::UpdateProfileContainer() {
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (_userName != nullptr) {
        _userName->SetText(user != nullptr ? user->Username() : std::string());
    }
    std::string gender;
    // The avatar is free-form JSON, so its shape is checked before reading: get would throw if the
    // value were not a string. A missing or different gender hides both pictures.
    if (user != nullptr && user->Avatar().is_object()) {
        const auto found = user->Avatar().find("gender");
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

void ProfileView::UpdateAvatarImage() {
    if (_avatarImage == nullptr) {
        return;
    }
    auto* manager =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISettingsManager>() : nullptr;
    // Held as a shared pointer so the settings stay alive while the id is read. Without settings
    // or an avatar id, the sprite name is set to empty.
    const std::shared_ptr<server::Settings> settings = manager != nullptr ? manager->Settings() : nullptr;
    _avatarImage->SetSprite(settings != nullptr ? settings->AvatarId().value_or(std::string())
                                                : std::string());
}

void ProfileView::OpenEditProfile() {
    auto* opener = _serviceLocator != nullptr ? _serviceLocator->GetService<IProfilePopupOpener>() : nullptr;
    if (opener == nullptr) {
        platform::EngineLog::Warning("[Profile] no profile popup to open");
        return;
    }
    platform::EngineLog::Info("[Profile] the settings' profile page opens the profile popup");
    // Passes itself as the profile box, so the popup can have it redrawn after a name change.
    opener->OpenProfilePopup(this);
}

} // namespace mirelon::ui
