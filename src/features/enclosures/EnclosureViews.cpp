/*
 * Makes the enclosure widgets and components available to templates by entering each type in the
 * component registry under a fixed string. Those strings are the link to the template data: a C++
 * class can be renamed freely, but a changed string no longer matches templates that use the old
 * one.
 */
#include "features/enclosures/EnclosureViews.h"

#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/FootPrintsSpawner.h"
#include "features/enclosures/care/EnclosureCareWidget.h"
#include "features/enclosures/lair/NestingSite.h"
#include "features/enclosures/play/EnclosurePlayWidget.h"
#include "features/enclosures/play/SheepToy.h"
#include "features/enclosures/sale/SellAnimalNotification.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"

namespace mirelon::features {

void RegisterEnclosureViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<EnclosureFeedWidget>(registry, "EnclosureFeedWidget");
    platform::RegisterComponent<FoodBucket>(registry, "FoodBucket");
    platform::RegisterComponent<EnclosureCareWidget>(registry, "EnclosureCareWidget");
    platform::RegisterComponent<EnclosurePlayWidget>(registry, "EnclosurePlayWidget");
    platform::RegisterComponent<SheepToyComponent>(registry, "SheepToyComponent");
    platform::RegisterComponent<NestingSiteComponent>(registry, "NestingSiteComponent");
    // The footprint classes register under their own ClassName constants. The template that
    // footprints are copied from is registered separately, on the scene graph.
    RegisterSellAnimalNotification(registry);
    RegisterFootPrintViews(registry);
}

} // namespace mirelon::features
