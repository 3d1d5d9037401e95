#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::movement {

// The job providers' entries of the registration list (the app-wide provider registry) and the
// characters' job queues that the park's factories build.
void AddJobServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::movement
