#include "store/premium/ui/PremiumAccountViews.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "store/premium/ui/ExtendPremiumAccountWindow.h"
#include "store/premium/ui/PremiumAccountHudButton.h"
#include "store/premium/ui/PremiumAccountLevelWindow.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "store/premium/ui/StampNotification.h"
#include "ui/widgets/Displays.h"

namespace mirelon::store {

void RegisterPremiumAccountViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PremiumAccountLevelUpNotification>(registry,
                                                                   "PremiumAccountLevelUpNotification");
    RegisterPremiumAccountHudViews(registry);
    RegisterPremiumAccountWindowViews(registry);
    RegisterExtendPremiumAccountViews(registry);
    RegisterPremiumAccountLevelViews(registry);
    RegisterStampViews(registry);
}

} // namespace mirelon::store
