#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::guidance {

// The player's own popups: the rating offer and its pages.
void AddPlayerPopupServices(kernel::ServiceCatalog& catalog);
// The rating and profile popups.
void RegisterPlayerPopupViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
