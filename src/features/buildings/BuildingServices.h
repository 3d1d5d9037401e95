#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The buildings area's services: the construction menus the park's factories hand out.
void AddConstructionMenuServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
