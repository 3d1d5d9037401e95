#pragma once

namespace mirelon::kernel {

class ServiceCatalog;

// The kernel's entries of the registration list (the initializer, the updater, the bus) and the
// kernel values the container holds outside the list: the game clock `DateUtils` and the id
// generator `MongoIdGenerator` (seeded with the device's identifier).
void AddKernelServices(ServiceCatalog& catalog);

} // namespace mirelon::kernel
