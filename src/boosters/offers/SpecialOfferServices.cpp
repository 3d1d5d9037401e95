/*
 * Wires the special offers into the application: one function adds the manager and the starter
 * pack gate to the service catalog, the other registers the popup, its confirmation and the HUD
 * button as components. The manager is added under its interface, so views ask for
 * ISpecialOffersManager.
 */
#include "boosters/offers/SpecialOfferServices.h"

#include "boosters/offers/SpecialOfferNotification.h"
#include "boosters/offers/SpecialOffersButton.h"
#include "boosters/offers/SpecialOffersManager.h"
#include "boosters/offers/StoreStarterpackGate.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/MirelonInternalPaymentService.h"

namespace mirelon::boosters {

void AddSpecialOfferServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<ISpecialOffersManager, SpecialOffersManager>("ISpecialOffersManager");
    AddStoreStarterpackGate(catalog);
}

void RegisterSpecialOfferViews(platform::ComponentRegistry& registry) {
    // Both popups take their names from SpecialOffersManager, so a changed constant carries over;
    // the button's name below is a literal.
    platform::RegisterComponent<SpecialOfferNotification>(registry, SpecialOffersManager::PopupType);
    platform::RegisterComponent<SpecialOfferConfirmationNotification>(
        registry, SpecialOffersManager::ConfirmationPopupType);
    platform::RegisterComponent<SpecialOffersButton>(registry, "SpecialOffersButton");
}

} // namespace mirelon::boosters
