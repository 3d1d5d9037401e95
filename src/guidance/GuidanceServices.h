#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::guidance {

// The guidance area's services: the unlock manager ("IUnlockManager", also the buy-feature
// popup's ui::IFeaturePurchase), the triggers, the dialogues and their characters.
void AddGuidanceServices(kernel::ServiceCatalog& catalog);
// The guidance area's views: the level-up popup, the login calendar with its day cells, the
// dialogue popup and the tutorial pointer.
void RegisterGuidanceViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
