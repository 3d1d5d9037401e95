#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::park {

// The park clock's entries of the registration list.
void AddSimulationServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::park
