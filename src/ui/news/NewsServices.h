#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::ui {

// The server news' entry of the registration list: the notification manager (also the park
// simulator's way to ask for the notifications) and its view of the scene root.
void AddNewsServices(kernel::ServiceCatalog& catalog);

// The news popup views, by class name.
void RegisterNewsViews(platform::ComponentRegistry& registry);

} // namespace mirelon::ui
