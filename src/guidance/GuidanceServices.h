#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::guidance {

// The guidance area's services: the unlock manager ("IUnlockManager", also the buy-feature
// popup's server::IFeaturePurchase).
void AddGuidanceServices(kernel::ServiceCatalog& catalog);
// The guidance area's popups: level-up and the login calendar with its day cells.
void RegisterGuidanceViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
