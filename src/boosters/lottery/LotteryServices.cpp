/*
 * Makes the chest manager available to the service catalog and the lottery window to the component
 * registry. The two registrations are independent of each other.
 */
#include "boosters/lottery/LotteryServices.h"

#include "boosters/lottery/LotteryManager.h"
#include "boosters/lottery/LotteryWindow.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "park/instances/IInstanceManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/account/UserService.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"

namespace mirelon::boosters {

void AddLotteryServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<server::ILotteryManager, LotteryManager>("ILotteryManager");
    // Ties the building-side interface to the service registered above, so that the building
    // reports to the same LotteryManager that others ask for as ILotteryManager. A second instance
    // would have its own building and pending flag.
    catalog.AddSeam<features::ITreasureChestManager, server::ILotteryManager>();
}

void RegisterLotteryViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<LotteryWindow>(registry, LotteryWindow::WindowType);
}

} // namespace mirelon::boosters
