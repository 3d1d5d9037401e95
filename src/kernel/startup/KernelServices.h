#pragma once

namespace mirelon::kernel {

class ServiceCatalog;

// The kernel's entries of the registration list: the initializer, the updater and the bus.
void AddKernelServices(ServiceCatalog& catalog);

} // namespace mirelon::kernel
