#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::movement {

// The job providers' entries of the registration list: the app-wide provider registry.
void AddJobServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::movement
