#include "guidance/GuidanceServices.h"

#include "guidance/events/EventManager.h"
#include "guidance/story/UnlockManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "server/account/UserService.h"
#include "server/wallet/IPaymentManager.h"

namespace mirelon::guidance {

void AddGuidanceServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<server::IUnlockManager, UnlockManager>("IUnlockManager");
    catalog.AddSeam<server::IFeaturePurchase, server::IUnlockManager>();
    catalog.AddSingleton<server::IEventManager, EventManager>("IEventManager");
    catalog.AddSeam<park::IParkUnlockDiscounts, server::IEventManager>();
    catalog.AddSeam<park::IShopUpgradeDiscounts, server::IEventManager>();
    catalog.AddSeam<park::IParkExtensionDiscounts, server::IEventManager>();
    catalog.AddSeam<park::IDecorationEvents, server::IEventManager>();
}

} // namespace mirelon::guidance
