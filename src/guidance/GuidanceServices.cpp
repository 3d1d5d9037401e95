#include "guidance/GuidanceServices.h"

#include "features/products/ProductViews.h"
#include "guidance/popups/LevelUpNotification.h"
#include "guidance/popups/RewardCalenderNotification.h"
#include "guidance/story/UnlockManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/UserService.h"
#include "server/wallet/IPaymentManager.h"

namespace mirelon::guidance {

void AddGuidanceServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<server::IUnlockManager, UnlockManager>("IUnlockManager");
    catalog.AddSeam<server::IFeaturePurchase, server::IUnlockManager>();
}

void RegisterGuidanceViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<LevelUpNotification>(registry, "LevelUpNotification");
    platform::RegisterComponent<RewardCalenderNotification>(registry, "RewardCalenderNotification");
    platform::RegisterComponent<CalendarDayCell>(registry, "CalendarDayCell");
}

} // namespace mirelon::guidance
