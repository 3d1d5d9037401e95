#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::guidance {

// The guidance area's services: the unlock manager ("IUnlockManager", also the buy-feature
// popup's server::IFeaturePurchase).
void AddGuidanceServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::guidance
