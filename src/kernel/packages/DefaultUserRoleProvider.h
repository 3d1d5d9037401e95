#pragma once

#include "kernel/packages/IPlayerDataProvider.h"
#include "kernel/packages/PlayerData.h"

namespace corvane::services::player {

// Answers every role question with Live; available to packages, not registered by the game.
class DefaultUserRoleProvider final : public IPlayerDataProvider<UserRole> {
public:
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}
    UserRole Value() const override { return UserRole::Live(); }
};

} // namespace corvane::services::player
