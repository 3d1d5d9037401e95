/*
 * Adds the input mode manager, the settings manager and the upgrade player to the service catalog.
 */
#include "input/InputServices.h"

#include "input/modes/InputManager.h"
#include "input/settings/SettingsManager.h"
#include "input/settings/SettingsUpgradePlayer.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUserManager.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::input {

void AddInputServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<kernel::IInputManager, InputManager>("IInputManager");
    catalog.AddSingleton<server::ISettingsManager, SettingsManager>("ISettingsManager");
    // Before the entity factories, which hand it to every building.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        // Takes Later handles built from the service manager, not the user and settings services
        // themselves.
        auto player = std::make_shared<SettingsUpgradePlayer>(
            kernel::Later<server::IUserManager>(services), kernel::Later<server::ISettingsManager>(services));
        // Registers a raw pointer, so the player lives only as long as the shared pointer returned
        // below is held.
        services.RegisterInstance<park::IUpgradePlayer>(std::nullopt, player.get());
        return player;
    });
}

} // namespace mirelon::input
