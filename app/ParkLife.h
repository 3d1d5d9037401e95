#pragma once

#include "movement/actors/ActorSeams.h"
#include "movement/agents/AgentCensus.h"
#include "platform/core/Event.h"

#include <functional>

namespace mirelon::kernel {
class ServiceManager;
}
namespace mirelon::platform {
class FrameLoop;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::app {

// What the actor controllers of one run are made with: the bus and the game constants of the
// container that is current when the body is made.
movement::ActorServices ActorServicesOf(kernel::ServiceManager& services);

// Puts the actor controllers into the scene's component registry, so the body templates of
// data/assets/prefabs/ name them; services() answers the current container (null before the scene
// root exists).
void RegisterParkBodies(platform::SceneGraph& scene, std::function<kernel::ServiceManager*()> services);

// Writes "[Agents] N of M agents moving (K without a controller, C still off screen)" for the
// shown park every Interval seconds of game time. Animals no camera sees stand still: their
// animators are culled.
class AgentsLog {
public:
    static constexpr double Interval = 30.0;

    AgentsLog(platform::FrameLoop& loop, std::function<kernel::ServiceManager*()> services);
    // The census of the shown park now; false while no park is shown.
    bool Report();

private:
    platform::FrameLoop& _loop;
    std::function<kernel::ServiceManager*()> _services;
    movement::AgentCensus _census;
    double _next = Interval;
    platform::Subscription _update;
};

} // namespace mirelon::app
