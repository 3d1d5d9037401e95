#pragma once

#include "boosters/offers/ISpecialOffersManager.h"
#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::store {
class StorePaymentManager;
}

namespace mirelon::boosters {

// The special offers' gate over the store: a starter pack is current while the store keeps one.
class StoreStarterpackGate : public IOfferStarterpackGate {
public:
    explicit StoreStarterpackGate(kernel::Later<store::StorePaymentManager> store) : _store(store) {}
    bool HasCurrentStarterpack() const override;

private:
    kernel::Later<store::StorePaymentManager> _store;
};

// Registers the gate as "IOfferStarterpackGate" of the running client.
void AddStoreStarterpackGate(kernel::ServiceCatalog& catalog);

} // namespace mirelon::boosters
