/*
 * Answers the upgrade pins from the current player and settings, looked up anew on each question,
 * so a record that arrives or changes later counts without any notification.
 */
#include "input/settings/SettingsUpgradePlayer.h"

#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISettingsManager.h"

namespace mirelon::input {

std::int32_t SettingsUpgradePlayer::PlayerLevel() const {
    const server::IUserManager* users = _users.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 0;
}

bool SettingsUpgradePlayer::HideUpgradePin() const {
    const server::ISettingsManager* settings = _settings.Get();
    // The shared pointer keeps the record alive while it is read.
    const auto record = settings != nullptr ? settings->Settings() : nullptr;
    return record != nullptr && record->HideUpgradePin();
}

} // namespace mirelon::input
