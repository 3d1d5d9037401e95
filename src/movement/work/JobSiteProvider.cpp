/*
 * Lets a park::IJobSite act as a job provider: jobs are passed on to the site, and action spots
 * are built from the cells it names. JobSiteModules makes the modules for such a site, and
 * Register publishes it as a service that looks up the registry and the path network when they are
 * needed.
 */
#include "movement/work/JobSiteProvider.h"

#include "movement/PathNetwork.h"
#include "movement/jobs/IJobProviderRegistry.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/RangedJobProviderModule.h"
#include "park/instances/IInstanceManager.h"
#include "world/grid/CellSet.h"

#include <iterator>
#include <optional>
#include <utility>

namespace mirelon::movement {

void JobSiteProvider::DoJob(const JobType& jobType, park::VOEmployee* employee) {
    // The site does the job first, so the work stays reserved until it is done.
    _site.DoJob(jobType.Id(), employee);
    _reservations.ReleaseReservation(jobType);
}

std::vector<IActionSpot*> JobSiteProvider::ActionSpots() {
    // Spots are built on first request and then reused, so later calls return the same pointers.
    // While the site names no cells, it is asked again on each call.
    if (_spots.empty()) {
        if (const std::optional<std::vector<world::Cell>> cells = _site.ActionSpotCells()) {
            for (const world::Cell cell : *cells) {
                auto spot = std::make_unique<ActionSpot>();
                spot->OwnerEntity(Owner());
                spot->Cell(cell);
                _spots.push_back(std::move(spot));
            }
        }
    }
    std::vector<IActionSpot*> spots;
    spots.reserve(_spots.size());
    for (const auto& spot : _spots) {
        spots.push_back(spot.get());
    }
    return spots;
}

void JobSiteProvider::ResetActionSpots() {
    // Old spots are kept, not destroyed, because a walk may still hold a plain pointer to one, as
    // HeldSpot does. Moving the owning pointers leaves the spots where they are in memory; the
    // next ActionSpots call builds new ones.
    std::move(_spots.begin(), _spots.end(), std::back_inserter(_retired));
    _spots.clear();
}

JobSiteModules::JobSiteModules(kernel::Later<IJobProviderRegistry> registry, NetworkSource currentNetwork)
    : _registry(std::move(registry)), _currentNetwork(std::move(currentNetwork)) {}

std::vector<std::shared_ptr<world::EntityModule>>
JobSiteModules::MakeRangedJobProvider(park::IJobSite& site, std::int32_t spotRange) const {
    auto provider = std::make_shared<JobSiteProvider>(site);
    IJobProviderRegistry* registry = _registry.Get();
    if (registry == nullptr) {
        return {provider};
    }
    // The registration comes first, so the entity lets it go before the provider it names.
    return {std::make_shared<RangedJobProviderModule>(_currentNetwork, *registry, world::CellSet(), spotRange,
                                                      *provider),
            provider};
}

std::shared_ptr<void> JobSiteModules::Register(kernel::ServiceManager& services) {
    kernel::Later<park::IInstanceManager> instances(services);
    auto modules =
        std::make_shared<JobSiteModules>(kernel::Later<IJobProviderRegistry>(services), [instances] {
            // Looked up on each call, so the answer follows the current instance; it is null while
            // there is none.
            park::IInstanceManager* manager = instances.Get();
            if (manager == nullptr || manager->CurrentEntityManager() == nullptr) {
                return static_cast<PathNetwork*>(nullptr);
            }
            return dynamic_cast<PathNetwork*>(&manager->Current().PathNetwork());
        });
    // The service entry is given a plain pointer, so the caller must keep the returned one for as
    // long as the service may be used.
    services.RegisterInstance<park::IJobSiteModules>(std::nullopt, modules.get());
    return modules;
}

} // namespace mirelon::movement
