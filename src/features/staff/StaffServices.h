#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The staff: the employee manager under "IEmployeeManager", and under the park's seams of its
// teams, their contracts and the offline catch-up's work logs.
void AddStaffServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
