/*
 * Registers the window, its two tab views and its three cell types with the component registry, so
 * that templates can create them by name.
 */
#include "features/enclosures/info/EnclosureInfoViews.h"

#include "features/enclosures/info/EnclosureInfoWindow.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::features {

void RegisterEnclosureInfoViews(platform::ComponentRegistry& registry) {
    // Each string equals its class name here, but it is the string that a template refers to:
    // renaming a class leaves templates working, while changing a string needs the templates
    // changed with it.
    platform::RegisterComponent<EnclosureInfoWindow>(registry, "EnclosureInfoWindow");
    platform::RegisterComponent<EnclosureInfoObjectsView>(registry, "EnclosureInfoObjectsView");
    platform::RegisterComponent<EnclosureInfoAnimalsView>(registry, "EnclosureInfoAnimalsView");
    platform::RegisterComponent<EnclosureObjectInfoViewModel>(registry, "EnclosureObjectInfoViewModel");
    platform::RegisterComponent<EnclosureAnimalInfoViewModel>(registry, "EnclosureAnimalInfoViewModel");
    platform::RegisterComponent<EnclosureDecorationInfoViewModel>(registry,
                                                                  "EnclosureDecorationInfoViewModel");
}

} // namespace mirelon::features
