#pragma once

#include <cstdint>
#include <memory>

namespace mirelon::world {
class GameEntity;
class IAgentModule;
} // namespace mirelon::world

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::server {
enum class EmployeeType : std::int32_t;
}

namespace mirelon::park {

using EmployeeType = server::EmployeeType;

// Builds the job queues of walking characters from the agents' own behaviours; the movement layer
// implements it. A factory without one, or a null answer, keeps its stand-in module.
class IAgentModuleFactory {
public:
    virtual ~IAgentModuleFactory() = default;
    // An adult eats, plays and strolls; a baby only strolls. idleOnly: it only pauses (a foreign
    // park). Walks on the current park instance's network.
    virtual std::shared_ptr<world::IAgentModule> AnimalAgent(world::GameEntity& animal, bool baby,
                                                             bool idleOnly) = 0;
    // A person strolling along the park's paths; a null network takes the current instance's.
    virtual std::shared_ptr<world::IAgentModule> StrollingHumanAgent(park::IPathNetwork* pathNetwork) = 0;
    // An employee of the own park: its profession's work first, then the stroll along the paths.
    virtual std::shared_ptr<world::IAgentModule> EmployeeAgent(EmployeeType profession) = 0;
};

} // namespace mirelon::park
