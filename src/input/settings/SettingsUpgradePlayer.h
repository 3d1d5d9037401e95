#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/buildings/BuildingSeams.h"

namespace mirelon::server {
class ISettingsManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::input {

// What the buildings' upgrade pins ask of the player: the level of the player record and the
// settings' choice to hide upgrade pins. Before the first player record: level 0, pins shown.
class SettingsUpgradePlayer : public park::IUpgradePlayer {
public:
    SettingsUpgradePlayer(kernel::Later<server::IUserManager> users,
                          kernel::Later<server::ISettingsManager> settings)
        : _users(users), _settings(settings) {}

    std::int32_t PlayerLevel() const override;
    bool HideUpgradePin() const override;

private:
    kernel::Later<server::IUserManager> _users;
    kernel::Later<server::ISettingsManager> _settings;
};

} // namespace mirelon::input
