#include "kernel/startup/KernelServices.h"

#include "kernel/services/ApplicationInitializer.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/MessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"

#include <memory>

namespace mirelon::kernel {
namespace {

// The clock and the id generator are not entries of the registration list, but the game treats
// them as process-wide; here the container holds the one of each.
struct KernelValues {
    DateUtils Clock;
    MongoIdGenerator Ids;
    explicit KernelValues(const std::string& deviceIdentifier)
        : Ids([this] { return Clock.GetMirelonUtcUnixTicks(); }, deviceIdentifier) {}
};

} // namespace

void AddKernelServices(ServiceCatalog& catalog) {
    catalog.AddInstances([](ServiceManager& services) -> std::shared_ptr<void> {
        const Bootstrap* root = services.GetService<Bootstrap>();
        auto values =
            std::make_shared<KernelValues>(root != nullptr ? root->Device().uniqueIdentifier : std::string());
        services.RegisterInstance<DateUtils>(std::nullopt, &values->Clock);
        services.RegisterInstance<MongoIdGenerator>(std::nullopt, &values->Ids);
        return values;
    });
    catalog.AddSingleton<IInitializer, ApplicationInitializer>("IInitializer");
    catalog.AddSingleton<IUpdater, ApplicationUpdater>("IUpdater");
    catalog.AddSingleton<IMessageBus, MessageBus>("IMessageBus");
}

} // namespace mirelon::kernel
