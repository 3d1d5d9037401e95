/*
 * Assembles the agent modules that make characters walk: each is an ordered list of behaviours
 * handed to an AgentModule together with the updater. Needs or work go in front of the stroll,
 * because behaviours are asked in order and only while nothing is queued. Services and the current
 * park's network are looked up when an agent is requested, not when the factory is built. Register
 * wires those lookups to the service container and publishes the factory there.
 */
#include "movement/agents/AgentModuleFactory.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/IUpdater.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/RandomGenerator.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/IJobProviderRegistry.h"
#include "movement/needs/AnimalPossibilityJobBehaviour.h"
#include "movement/needs/IAnimalNeedEffects.h"
#include "movement/strolls/AnimalStrollBehaviour.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "movement/work/EmployeeCollectWasteBehaviour.h"
#include "movement/work/EmployeeWaterPlantsBehaviour.h"
#include "movement/work/EmployeeZookeeperBehaviour.h"
#include "movement/work/IWasteWork.h"
#include "park/instances/IInstanceManager.h"
#include "park/records/VOParkObjectTemplate.h"

#include <optional>
#include <utility>
#include <vector>

namespace mirelon::movement {

// Stores the handles and callbacks without resolving any of them, so construction does not depend
// on the services being there yet.
AgentModuleFactory::AgentModuleFactory(kernel::Later<IJobProviderRegistry> registry,
                                       kernel::Later<kernel::IUpdater> updater, NetworkSource currentNetwork,
                                       WorkSources work)
    : _registry(std::move(registry)), _updater(std::move(updater)),
      _currentNetwork(std::move(currentNetwork)), _work(std::move(work)),
      _strollRandom(std::make_shared<kernel::RandomGenerator>()),
      _possibilityRandom(std::make_shared<kernel::RandomGenerator>()),
      _workRandom(std::make_shared<kernel::RandomGenerator>()) {}

std::shared_ptr<world::IAgentModule> AgentModuleFactory::AnimalAgent(world::GameEntity&, bool baby,
                                                                     bool idleOnly) {
    PathNetwork* network = _currentNetwork ? _currentNetwork() : nullptr;
    IJobProviderRegistry* registry = _registry.Get();
    // Babies get no needs behaviour, so the registry matters only for adults. Past this check both
    // pointers can be dereferenced where they are used below.
    if (network == nullptr || (!baby && registry == nullptr)) {
        return nullptr;
    }
    std::vector<std::unique_ptr<IAgentBehaviour>> behaviours;
    if (!baby) {
        AnimalPossibilityJobBehaviour::Hooks hooks;
        // The hook holds its own copy of the handle instead of the factory, so it still works
        // after the factory is gone. The effects are looked up at each showing, and nothing is
        // shown while there are none.
        hooks.showEffect = [effects = _needEffects](const JobType& jobType, world::GameEntity& animal) {
            if (IAnimalNeedEffects* shown = effects.Get()) {
                shown->ShowNeedEffect(jobType, animal);
            }
        };
        // Must be added before the stroll. The stroll then gets its turn only when this behaviour
        // has left the queue empty; the other way round, strolling could keep needs from being
        // served.
        behaviours.push_back(std::make_unique<AnimalPossibilityJobBehaviour>(
            *registry, *network, PathGroups::Enclosure,
            [random = _possibilityRandom] { return random->NextDouble(); }, std::move(hooks)));
    }
    // For a baby this is the whole list. The lambda shares ownership of the generator, and all
    // animals of this factory draw their pauses from it.
    behaviours.push_back(std::make_unique<AnimalStrollBehaviour>(
        *network, PathGroups::Enclosure, idleOnly,
        [random = _strollRandom](std::int32_t min, std::int32_t max) { return random->Next(min, max); }));
    return std::make_shared<AgentModule>(std::move(behaviours), _updater.Get());
}

std::shared_ptr<world::IAgentModule>
AgentModuleFactory::StrollingHumanAgent(park::IPathNetwork* pathNetwork) {
    // The cast gives null both for a null argument and for another implementation of the
    // interface. In either case the current park's network takes over; a usable argument always
    // wins over it.
    auto* network = dynamic_cast<PathNetwork*>(pathNetwork);
    if (network == nullptr && _currentNetwork) {
        network = _currentNetwork();
    }
    if (network == nullptr) {
        return nullptr;
    }
    std::vector<std::unique_ptr<IAgentBehaviour>> behaviours;
    behaviours.push_back(std::make_unique<HumanStrollBehaviour>(*network, PathGroups::ParkPaths));
    return std::make_shared<AgentModule>(std::move(behaviours), _updater.Get());
}

std::shared_ptr<world::IAgentModule> AgentModuleFactory::EmployeeAgent(park::EmployeeType profession) {
    PathNetwork* network = _currentNetwork ? _currentNetwork() : nullptr;
    // WorkSources may be left at its default, and calling an empty std::function throws, so the
    // callback is tested before it is called.
    world::IEntityManager* entities = _work.currentEntities ? _work.currentEntities() : nullptr;
    if (network == nullptr || entities == nullptr) {
        return nullptr;
    }
    // Unlike the network and the entities, the clock is passed on as a pointer and may be null.
    const kernel::DateUtils* clock = _work.clock.Get();
    std::vector<std::unique_ptr<IAgentBehaviour>> behaviours;
    switch (profession) {
    case park::EmployeeType::Gardener:
        behaviours.push_back(std::make_unique<EmployeeWaterPlantsBehaviour>(*network, *entities, clock));
        break;
    case park::EmployeeType::Garbageman:
        // The behaviour takes the waste work by reference, so it has to exist here. Without it the
        // answer is null rather than a collector that merely strolls.
        if (IWasteWork* waste = _work.waste.Get()) {
            behaviours.push_back(
                std::make_unique<EmployeeCollectWasteBehaviour>(*network, *entities, clock, *waste));
            break;
        }
        return nullptr;
    case park::EmployeeType::Zookeeper:
        behaviours.push_back(std::make_unique<EmployeeZookeeperBehaviour>(
            *network, *entities, clock, _work.constants.Get(),
            [random = _workRandom] { return random->NextDouble(); }));
        break;
    // A profession without a work behaviour gets no module at all, not even a strolling one.
    default:
        return nullptr;
    }
    // Shared tail of the three professions: the stroll comes last, so it fills the time when the
    // work has queued nothing.
    behaviours.push_back(std::make_unique<HumanStrollBehaviour>(*network, PathGroups::ParkPaths));
    return std::make_shared<AgentModule>(std::move(behaviours), _updater.Get());
}

// The container receives a raw pointer, so the returned owner has to be kept for as long as the
// factory can be requested. Both lambdas ask the instance manager anew on each call, which makes
// new agents follow whichever park is current then.
std::shared_ptr<void> AgentModuleFactory::Register(kernel::ServiceManager& services) {
    kernel::Later<park::IInstanceManager> instances(services);
    auto factory = std::make_shared<AgentModuleFactory>(
        kernel::Later<IJobProviderRegistry>(services), kernel::Later<kernel::IUpdater>(services),
        [instances] {
            park::IInstanceManager* manager = instances.Get();
            // A null entity manager stands for having no current park. It is checked before
            // Current(), which returns a reference and so could not express that.
            if (manager == nullptr || manager->CurrentEntityManager() == nullptr) {
                // The cast gives both returns the same type; a plain nullptr would make the
                // lambda's return type ambiguous.
                return static_cast<PathNetwork*>(nullptr);
            }
            return dynamic_cast<PathNetwork*>(&manager->Current().PathNetwork());
        },
        WorkSources{[instances] {
                        park::IInstanceManager* manager = instances.Get();
                        return manager != nullptr ? manager->CurrentEntityManager() : nullptr;
                    },
                    kernel::Later<kernel::DateUtils>(services),
                    kernel::Later<kernel::IGameConstants>(services), kernel::Later<IWasteWork>(services)});
    factory->SetNeedEffects(kernel::Later<IAnimalNeedEffects>(services));
    services.RegisterInstance<park::IAgentModuleFactory>(std::nullopt, factory.get());
    return factory;
}

} // namespace mirelon::movement
