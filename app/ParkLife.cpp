#include "ParkLife.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceManager.h"
#include "movement/actors/ActorComponents.h"
#include "movement/jobs/QueueActionSpot.h"
#include "park/instances/IInstanceManager.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/TemplateFields.h"
#include "world/entities/GameEntityComponent.h"

#include <string>
#include <utility>

namespace mirelon::app {

movement::ActorServices ActorServicesOf(kernel::ServiceManager& services) {
    movement::ActorServices actors;
    actors.bus = services.GetService<kernel::IMessageBus>();
    actors.constants = services.GetService<kernel::IGameConstants>();
    return actors;
}

void RegisterParkBodies(platform::SceneGraph& scene, std::function<kernel::ServiceManager*()> services) {
    // On a body's renderer: an animal animates (and so walks) only while a camera sees it.
    platform::RegisterComponent<world::VisibilityComponent>(scene.Components(), "VisibilityComponent");
    // The ticket office's entrance queue.
    platform::RegisterComponent<movement::QueueActionSpot>(scene.Components(), "QueueActionSpot");
    movement::RegisterActorControllers(scene.Components(), [services = std::move(services)] {
        kernel::ServiceManager* current = services();
        return current ? ActorServicesOf(*current) : movement::ActorServices{};
    });
}

AgentsLog::AgentsLog(platform::FrameLoop& loop, std::function<kernel::ServiceManager*()> services)
    : _loop(loop), _services(std::move(services)) {
    _update = _loop.OnUpdate([this](float) {
        if (_loop.GameTime() + 1e-9 >= _next) {
            _next += Interval;
            Report();
        }
    });
}

bool AgentsLog::Report() {
    kernel::ServiceManager* services = _services();
    auto* instances = services ? services->GetService<park::IInstanceManager>() : nullptr;
    const world::IEntityManager* entities = instances ? instances->CurrentEntityManager() : nullptr;
    if (entities == nullptr || instances->Switching()) {
        return false;
    }
    const movement::AgentCount count = _census.Take(*entities);
    platform::EngineLog::Info(
        "[Agents] " + std::to_string(count.moving) + " of " + std::to_string(count.agents) +
        " agents moving (" + std::to_string(count.agents - count.withController) + " without a controller, " +
        std::to_string(count.culled) + " still off screen)");
    return true;
}

} // namespace mirelon::app
