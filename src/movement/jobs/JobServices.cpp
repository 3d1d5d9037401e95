#include "movement/jobs/JobServices.h"

#include "kernel/startup/ServiceCatalog.h"
#include "movement/agents/AgentModuleFactory.h"
#include "movement/jobs/JobProviderRegistry.h"
#include "movement/work/JobSiteProvider.h"

namespace mirelon::movement {

void AddJobServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<IJobProviderRegistry, JobProviderRegistry>("IJobProviderRegistry");
    // Before the list: the factory manager, built early, takes it when it is made.
    catalog.AddInstances(AgentModuleFactory::Register);
    catalog.AddInstances(JobSiteModules::Register);
}

} // namespace mirelon::movement
