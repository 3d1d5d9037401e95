/*
 * Registers the action family's implementations under the interfaces other areas ask for. Each
 * callback creates one object, registers a raw pointer to it and returns the owning pointer.
 */
#include "tasks/actions/ActionServices.h"

#include "kernel/startup/ServiceCatalog.h"
#include "tasks/actions/ActionFactory.h"
#include "tasks/actions/EffectActions.h"
#include "tasks/actions/GrantActions.h"

#include <memory>

namespace mirelon::tasks {

void AddTaskActionServices(kernel::ServiceCatalog& catalog) {
    // The registration gets only a raw pointer, so the returned shared_ptr is what keeps the
    // object alive and must be held as long as the service can be looked up. As shared_ptr<void>
    // it still destroys the object through its concrete type.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto babies = std::make_shared<ChangeToBabyActions>();
        services.RegisterInstance<park::IChangeToBabyActionFactory>(std::nullopt, babies.get());
        return babies;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto factory = std::make_shared<TaskActionFactory>();
        services.RegisterInstance<server::IActionFactory>(std::nullopt, factory.get());
        return factory;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto grants = std::make_shared<PlacementXpGrants>();
        services.RegisterInstance<park::IPlacementXpGrant>(std::nullopt, grants.get());
        return grants;
    });
}

} // namespace mirelon::tasks
