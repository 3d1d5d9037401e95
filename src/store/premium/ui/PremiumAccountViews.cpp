#include "store/premium/ui/PremiumAccountViews.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/widgets/Displays.h"

namespace mirelon::store {

void RegisterPremiumAccountViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PremiumAccountLevelUpNotification>(registry,
                                                                   "PremiumAccountLevelUpNotification");
}

} // namespace mirelon::store
