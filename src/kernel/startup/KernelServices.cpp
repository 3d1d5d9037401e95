#include "kernel/startup/KernelServices.h"

#include "kernel/services/ApplicationInitializer.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/MessageBus.h"
#include "kernel/startup/ServiceCatalog.h"

namespace mirelon::kernel {

void AddKernelServices(ServiceCatalog& catalog) {
    catalog.AddSingleton<IInitializer, ApplicationInitializer>("IInitializer");
    catalog.AddSingleton<IUpdater, ApplicationUpdater>("IUpdater");
    catalog.AddSingleton<IMessageBus, MessageBus>("IMessageBus");
}

} // namespace mirelon::kernel
