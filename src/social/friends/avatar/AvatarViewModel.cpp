/*
 * Shows one avatar product as a cell and turns a tap on it into a saved avatar choice. The product
 * handed to the cell decides whether it is visible and which picture it has, and the settings
 * decide whether it is highlighted. The product's skin is the value compared and stored as the
 * avatar id. A tap writes that skin, saves the settings, tells ProfileViewModel and then redraws
 * the cell.
 */
#include "social/friends/avatar/AvatarViewModel.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"

namespace mirelon::social {

namespace {

// Null when the locator, the settings manager or the settings are missing.
std::shared_ptr<server::Settings> SettingsOf(kernel::IServiceLocator* locator) {
    auto* settings = locator != nullptr ? locator->GetService<server::ISettingsManager>() : nullptr;
    return settings != nullptr ? settings->Settings() : nullptr;
}

} // namespace

void AvatarViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

void AvatarViewModel::Product(const server::IProduct* product) {
    _product = product;
    Refresh();
}

bool AvatarViewModel::Highlighted() const {
    // Reads the scene, not the settings, so the answer is as fresh as the last Refresh.
    return _avatarHighlight != nullptr && _avatarHighlight->Owner().ActiveSelf();
}

void AvatarViewModel::Refresh() {
    if (_product == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    if (_avatarImage != nullptr) {
        _avatarImage->SetSprite(_product->Skin());
    }
    if (_avatarHighlight != nullptr) {
        const std::shared_ptr<server::Settings> settings = SettingsOf(_serviceLocator);
        // Missing settings switch the highlight off, so a reused cell does not keep the mark of
        // its earlier product.
        _avatarHighlight->Owner().SetActive(settings != nullptr && settings->AvatarId() == _product->Skin());
    }
}

void AvatarViewModel::OnClick() {
    if (_product == nullptr || _serviceLocator == nullptr) {
        return;
    }
    auto* users = _serviceLocator->GetService<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    // A tap on the current avatar ends here without a save. When there is no user or no user
    // settings, the comparison is skipped and the choice goes on.
    if (user != nullptr && user->Settings() != nullptr && user->Settings()->AvatarId() == _product->Skin()) {
        return;
    }
    auto* manager = _serviceLocator->GetService<server::ISettingsManager>();
    std::shared_ptr<server::Settings> settings = manager != nullptr ? manager->Settings() : nullptr;
    if (settings == nullptr) {
        return;
    }
    // The new id is set before the save and before OnAvatarChosen, so a redraw started by that
    // callback already reads the new choice.
    settings->AvatarId(_product->Skin());
    manager->SaveSettings(settings);
    if (ProfileViewModel != nullptr) {
        ProfileViewModel->OnAvatarChosen();
    }
    Refresh();
}

void RegisterAvatarViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<AvatarViewModel>(registry, "AvatarViewModel");
}

} // namespace mirelon::social
