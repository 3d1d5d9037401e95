#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::tasks {

// The action family's services: the construction's baby action (park::IChangeToBabyActionFactory),
// the account area's action factory (server::IActionFactory) and placement XP (park::IPlacementXpGrant).
void AddTaskActionServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::tasks
