#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The breeding service "breeding" and the breeding manager ("IBreedingManager"), also answering
// the animals area's breeding questions and the enclosure information window's.
void AddBreedingServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
