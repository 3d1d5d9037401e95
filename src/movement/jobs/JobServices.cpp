#include "movement/jobs/JobServices.h"

#include "kernel/startup/ServiceCatalog.h"
#include "movement/jobs/JobProviderRegistry.h"

namespace mirelon::movement {

void AddJobServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<IJobProviderRegistry, JobProviderRegistry>("IJobProviderRegistry");
}

} // namespace mirelon::movement
