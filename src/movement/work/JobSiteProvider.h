#pragma once

#include "kernel/services/ServiceManager.h"
#include "movement/jobs/ActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobreservationHandler.h"
#include "park/objects/IJobSite.h"
#include "world/entities/IGameEntityModule.h"

#include <functional>
#include <memory>
#include <vector>

namespace mirelon::movement {

class IJobProviderRegistry;
class PathNetwork;

// The job provider of a park object whose work the park layer describes (a plant's watering): it
// asks the site what it offers, keeps the reservations, releases a job's reservation once the job
// is done, and builds the action spots from the site's spot cells.
class JobSiteProvider : public world::GameEntityModule, public IJobProvider {
public:
    // The site is another module of the same entity.
    explicit JobSiteProvider(park::IJobSite& site) : _site(site) {}

    bool HasJob(const JobType& jobType) const override { return _site.HasJob(jobType.Id()); }
    void DoJob(const JobType& jobType, park::VOEmployee* employee) override;
    world::Cell GetJobDirection(world::Cell from) const override { return _site.GetJobDirection(from); }
    world::Cell ClosestCell(world::Cell from) const override { return _site.ClosestCell(from); }
    JobreservationHandler& GetJobreservationHandler() override { return _reservations; }
    // Built once the site has a scene view and kept until ResetActionSpots.
    std::vector<IActionSpot*> ActionSpots() override;
    // Spots handed out before stay valid for the provider's life: walks hold them.
    void ResetActionSpots() override;

private:
    park::IJobSite& _site;
    JobreservationHandler _reservations;
    std::vector<std::unique_ptr<ActionSpot>> _spots;
    std::vector<std::unique_ptr<ActionSpot>> _retired;
};

// The park factories' job-site modules: the provider and its ranged registration on the current
// park instance's network.
class JobSiteModules : public park::IJobSiteModules {
public:
    using NetworkSource = std::function<PathNetwork*()>;

    JobSiteModules(kernel::Later<IJobProviderRegistry> registry, NetworkSource currentNetwork);

    // Without the registry only the provider: the site is offered to nobody passing by.
    std::vector<std::shared_ptr<world::EntityModule>>
    MakeRangedJobProvider(park::IJobSite& site, std::int32_t spotRange) const override;

    // Registers an instance in the container before the registration list, under
    // park::IJobSiteModules, and answers what keeps it alive.
    static std::shared_ptr<void> Register(kernel::ServiceManager& services);

private:
    kernel::Later<IJobProviderRegistry> _registry;
    NetworkSource _currentNetwork;
};

} // namespace mirelon::movement
