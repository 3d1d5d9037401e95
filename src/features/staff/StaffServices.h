#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// The staff: the employee manager under "IEmployeeManager", and under the park's seams of its
// teams, their contracts and the offline catch-up's work logs.
void AddStaffServices(kernel::ServiceCatalog& catalog);

// The staff windows, their cards and popups, for the templates.
void RegisterStaffViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
