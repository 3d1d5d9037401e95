#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::input {

// The input layer's entries of the registration list: the input-mode switchboard and the
// settings service.
void AddInputServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::input
