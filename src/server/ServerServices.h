#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::server {

// The server layer's entries of the game's registration list (the JSON service, the transport,
// the command batch, the player services ...) and its seams into the kernel. Entries whose
// classes are not built yet are simply absent; the registration list skips them.
void AddServerServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::server
