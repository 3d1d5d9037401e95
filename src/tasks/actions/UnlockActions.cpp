/*
 * Carries out the unlocking of parks, park areas, products, collections and features by handing
 * each request to the service that owns the state. Park, area, product and collection unlocks get
 * their service through Needed, which logs a warning when there is none. The product unlock also
 * keeps the id of the stack it marked, for AddParams to report after Execute.
 */
#include "tasks/actions/UnlockActions.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/collections/IProductCollections.h"
#include "park/land/IExtensionManager.h"
#include "park/records/AllParksManager.h"
#include "platform/core/Log.h"
#include "server/seams/IProductManager.h"
#include "tasks/conditions/ConditionServices.h"

namespace mirelon::tasks {

namespace {

// The service an action of this family needs, or a warning naming what did not happen.
template <class T> T* Needed(const char* what, const std::string& subject) {
    // The two text parts are joined into one sentence: for the park "p1" the log reads "[Actions]
    // no service to unlock the park p1". Callers only have to stop on null.
    T* service = Service<T>();
    if (service == nullptr) {
        platform::EngineLog::Warning("[Actions] no service to " + std::string(what) + " " + subject);
    }
    return service;
}

} // namespace

void UnlockParkAction::Execute(server::GlobalActionParams&) {
    auto* parks = Needed<park::IAllParksManager>("unlock the park", TemplateId);
    if (parks == nullptr) {
        return;
    }
    // This step is taken in both cases. With GrantPark the unlock follows it, so the park has been
    // made available by the time it is unlocked.
    parks->MakeParkAvailable(TemplateId);
    if (GrantPark) {
        parks->UnlockPark(TemplateId);
    }
}

std::string UnlockParkAction::GetDescription() const {
    return content::Loca::Get("unlock_park_action_desc");
}

std::string UnlockParkAction::GetName() const {
    return content::Loca::Get("unlock_park_action_name");
}

void UnlockParkExtensionAction::Execute(server::GlobalActionParams&) {
    if (auto* extensions = Needed<park::IExtensionManager>("open the park area", ExtensionId)) {
        extensions->ExtendPark(ExtensionId);
    }
}

std::string UnlockParkExtensionAction::GetDescription() const {
    return content::Loca::Get("unlock_park_extension_action_text");
}

void UnlockProductAction::Execute(server::GlobalActionParams&) {
    // The cast reaches the concrete manager, whose stack methods are used below. Null ends the
    // action before anything is changed.
    auto* products = dynamic_cast<features::ProductManager*>(
        Needed<server::IProductManager>("unlock the product", product_id));
    if (products == nullptr) {
        return;
    }
    // Finds the product's stack or makes an empty one with an id of its own.
    features::VOWarehouseProduct& stack =
        products->AddWarehouseProduct(product_id, 0, false, std::nullopt, std::nullopt, false, true);
    // The flag is set through the reference on the stack the manager returned, and the update then
    // passes the changed stack back. The id reported is taken from the update's result.
    stack.IsUnlocked = true;
    _stack = products->UpdateWarehousProduct(stack).StackId;
}

void UnlockProductAction::AddParams(nlohmann::json& params) const {
    params["user_product_id"] = _stack ? nlohmann::json(_stack->ToString()) : nlohmann::json();
}

void UnlockProductCollectionAction::Execute(server::GlobalActionParams&) {
    // Tested before the service is looked up, so an empty id gets its own message and is not
    // passed on.
    if (CollectionID.empty()) {
        platform::EngineLog::Warning("[Actions] a product collection unlock without a collection id");
        return;
    }
    if (auto* collections =
            Needed<features::IProductCollectionUnlocks>("unlock the collection", CollectionID)) {
        collections->UnlockCollection(CollectionID);
    }
}

std::string UnlockProductCollectionAction::GetDescription() const {
    return content::Loca::Get("unlock_product_collection_action_text");
}

void UnlockFeatureAction::Execute(server::GlobalActionParams&) {
    if (auto* unlocks = Service<server::IUnlockManager>()) {
        unlocks->UnlockFeature(Feature);
    }
    // Logged on each run, with or without the service, so the line shows that the action ran and
    // not that the feature changed.
    platform::EngineLog::Warning("<color=#ffdd00>[EXECUTE]</color>unlock feature action");
}

void LockFeatureAction::Execute(server::GlobalActionParams&) {
    if (auto* unlocks = Service<server::IUnlockManager>()) {
        unlocks->LockFeature(Feature);
    }
    platform::EngineLog::Warning("<color=#ffdd00>[EXECUTE]</color>lock feature action");
}

} // namespace mirelon::tasks
