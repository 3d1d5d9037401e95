#include "tasks/actions/ActionServices.h"

#include "kernel/startup/ServiceCatalog.h"
#include "tasks/actions/EffectActions.h"

#include <memory>

namespace mirelon::tasks {

void AddTaskActionServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto babies = std::make_shared<ChangeToBabyActions>();
        services.RegisterInstance<park::IChangeToBabyActionFactory>(std::nullopt, babies.get());
        return babies;
    });
}

} // namespace mirelon::tasks
