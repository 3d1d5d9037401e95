#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/factories/IAgentModuleFactory.h"

#include <functional>
#include <memory>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class IUpdater;
class RandomGenerator;
} // namespace mirelon::kernel
namespace mirelon::world {
class IEntityManager;
}

namespace mirelon::movement {

class IAnimalNeedEffects;
class IJobProviderRegistry;
class IWasteWork;
class PathNetwork;

// The walking characters' job queues for the park's factories: animals get their needs (adults)
// and their stroll, people the stroll along the park's paths. Each module joins the updater.
// Without a path network, or an adult without the provider registry, the factory answers null
// and the park keeps its stand-in.
class AgentModuleFactory : public park::IAgentModuleFactory {
public:
    // The current park instance's network; null while there is none.
    using NetworkSource = std::function<PathNetwork*()>;

    // What the employees' work reads; each may be absent. Without the current park's entities an
    // employee keeps its stand-in, and a collector also without the waste work.
    struct WorkSources {
        std::function<world::IEntityManager*()> currentEntities;
        kernel::Later<kernel::DateUtils> clock;
        kernel::Later<kernel::IGameConstants> constants;
        kernel::Later<IWasteWork> waste;
    };

    AgentModuleFactory(kernel::Later<IJobProviderRegistry> registry, kernel::Later<kernel::IUpdater> updater,
                       NetworkSource currentNetwork, WorkSources work = {});

    std::shared_ptr<world::IAgentModule> AnimalAgent(world::GameEntity& animal, bool baby,
                                                     bool idleOnly) override;
    std::shared_ptr<world::IAgentModule> StrollingHumanAgent(park::IPathNetwork* pathNetwork) override;
    std::shared_ptr<world::IAgentModule> EmployeeAgent(park::EmployeeType profession) override;

    // Registers a factory in the container before the registration list, under
    // park::IAgentModuleFactory, and answers what keeps it alive.
    static std::shared_ptr<void> Register(kernel::ServiceManager& services);

    // Where an adult animal shows that it has eaten or played; none shows nothing.
    void SetNeedEffects(kernel::Later<IAnimalNeedEffects> effects) { _needEffects = std::move(effects); }

private:
    kernel::Later<IJobProviderRegistry> _registry;
    kernel::Later<kernel::IUpdater> _updater;
    NetworkSource _currentNetwork;
    WorkSources _work;
    kernel::Later<IAnimalNeedEffects> _needEffects;
    // Shared with the behaviours, which may outlive the factory: pause lengths and the
    // possibility rolls draw from separate generators.
    std::shared_ptr<kernel::RandomGenerator> _strollRandom;
    std::shared_ptr<kernel::RandomGenerator> _possibilityRandom;
    std::shared_ptr<kernel::RandomGenerator> _workRandom;
};

} // namespace mirelon::movement
