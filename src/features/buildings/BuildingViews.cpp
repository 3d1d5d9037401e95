/*
 * Registers the three popup and window classes of the buildings area with the component registry,
 * each under a fixed name.
 */
#include "features/buildings/BuildingViews.h"

#include "features/buildings/AccelerateConstructionNotification.h"
#include "features/buildings/money/CollectTicketOfficeMoneyNotification.h"
#include "features/buildings/transport/TransportWindow.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"

namespace mirelon::features {

void RegisterBuildingViews(platform::ComponentRegistry& registry) {
    // Templates refer to a view by this string, not by its C++ type. If a class is renamed, the
    // string has to stay as the templates spell it, or they no longer find the view.
    platform::RegisterComponent<AccelerateConstructionNotification>(registry,
                                                                    "AccelerateConstructionNotification");
    platform::RegisterComponent<CollectTicketOfficeMoneyNotification>(registry,
                                                                      "CollectTicketOfficeMoneyNotification");
    platform::RegisterComponent<TransportWindow>(registry, "TransportWindow");
}

} // namespace mirelon::features
