/*
 * Registers the friend service and the friend manager in the catalog and makes the manager
 * reachable through two further interfaces. The server seam maps to IFriendManager directly, while
 * ui::IFriendList is answered by a handler that hands out the manager's list view.
 */
#include "social/friends/FriendServices.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "park/instances/IInstanceManager.h"
#include "server/account/IUserManager.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IFriendManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/IBalanceProvider.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendService.h"
#include "ui/hud/HudSeams.h"

#include <memory>
#include <optional>

namespace mirelon::social {

void AddFriendServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<FriendService>("FriendService");
    catalog.AddSingleton<IFriendManager, FriendManager>("IFriendManager");
    catalog.AddSeam<server::IFriendManager, IFriendManager>();
    // The list view is a part of the manager, not the manager itself.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        services.RegisterHandler<ui::IFriendList>(
            std::nullopt, [](kernel::ServiceManager& s) -> ui::IFriendList* {
                // The manager is looked up when the handler runs, not at registration. ListView
                // belongs to the concrete class, so another IFriendManager implementation yields
                // null here.
                auto* manager = dynamic_cast<FriendManager*>(s.GetService<IFriendManager>());
                return manager != nullptr ? &manager->ListView() : nullptr;
            });
        // This callback only registers the handler and has no instance to hand over.
        return nullptr;
    });
}

} // namespace mirelon::social
