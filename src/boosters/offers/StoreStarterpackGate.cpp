/*
 * Answers whether a starter pack is current by asking the store on each call, and registers that
 * answer for the special offers.
 */
#include "boosters/offers/StoreStarterpackGate.h"

#include "kernel/startup/ServiceCatalog.h"
#include "store/manager/StorePaymentManager.h"

#include <memory>

namespace mirelon::boosters {

bool StoreStarterpackGate::HasCurrentStarterpack() const {
    const store::StorePaymentManager* store = _store.Get();
    // Without a store no pack counts as current.
    return store != nullptr && store->CurrentStarterpack().has_value();
}

void AddStoreStarterpackGate(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto gate =
            std::make_shared<StoreStarterpackGate>(kernel::Later<store::StorePaymentManager>(services));
        services.RegisterInstance<IOfferStarterpackGate>(std::nullopt, gate.get());
        // Registration took a raw pointer; the returned one carries the ownership.
        return gate;
    });
}

} // namespace mirelon::boosters
