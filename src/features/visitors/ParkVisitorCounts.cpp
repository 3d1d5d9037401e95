/*
 * Turns the popularity level into the park's visitor limit and registers the object that holds it
 * as the park::IParkVisitors service.
 */
#include "features/visitors/ParkVisitorCounts.h"

#include "kernel/startup/ServiceCatalog.h"

#include <memory>

namespace mirelon::features {

// The result is also stored, so CurrentMaxVisitorCount returns it until the next call or set.
std::int32_t ParkVisitorCounts::CalcMaxVisitors(bool /*ignoreNeed*/) {
    const park::IParkPopularity* popularity = _popularity.Get();
    _current = popularity != nullptr ? popularity->CurrentPopularityLevel() : 0;
    return _current;
}

void AddVisitorServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto counts = std::make_shared<ParkVisitorCounts>(kernel::Later<park::IParkPopularity>(services));
        services.RegisterInstance<park::IParkVisitors>(std::nullopt, counts.get());
        return counts;
    });
}

} // namespace mirelon::features
