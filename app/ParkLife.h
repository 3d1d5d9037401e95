#pragma once

#include "movement/actors/ActorSeams.h"
#include "movement/agents/AgentCensus.h"
#include "movement/helicopter/HelicopterSeams.h"
#include "platform/audio/AudioClock.h"
#include "platform/core/Subscription.h"

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace mirelon::kernel {
class ServiceManager;
}
namespace mirelon::platform {
class FrameLoop;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::app {

// The park camera, the window stack and the stored object templates as the actor controllers
// see them. Each call asks the container that is current then, so a reload's new services serve
// bodies made before it; without the service (or the camera) a call answers nothing and does
// nothing.
class ActorCamera : public movement::IActorCamera {
public:
    explicit ActorCamera(platform::SceneGraph& scene) : _scene(scene) {}
    // The park camera's yaw in [0, 360); 0 without a camera.
    float Yaw() const override;
    void ReleaseRotationLock() override;

private:
    platform::SceneGraph& _scene;
};

class ActorWindows : public movement::IActorWindows {
public:
    explicit ActorWindows(std::function<kernel::ServiceManager*()> services)
        : _services(std::move(services)) {}
    bool IsAnyWindowOpen() const override;
    // Every window the navigator closes on a request; nothing without a bus.
    [[nodiscard]] platform::Subscription OnWindowClosed(std::function<void()> callback) override;

private:
    std::function<kernel::ServiceManager*()> _services;
};

// The prefab repository's templates, made through the object pool and asked of the resource
// manager; a name the resource manager does not know is not asked for.
class ActorTemplates : public movement::IActorTemplates {
public:
    explicit ActorTemplates(std::function<kernel::ServiceManager*()> services)
        : _services(std::move(services)) {}
    platform::SceneObject* Instantiate(const std::string& name, platform::SceneObject& parent) override;
    bool IsLoaded(const std::string& name) const override;
    void Load(const std::string& name) override;

private:
    std::function<kernel::ServiceManager*()> _services;
    // Names already reported as unknown: every body that wears one asks again.
    std::set<std::string> _unknown;
};

// What the transport building's helicopter sees of the windows and the context menu.
class HelicopterUi : public movement::IHelicopterUi {
public:
    explicit HelicopterUi(std::function<kernel::ServiceManager*()> services)
        : _services(std::move(services)) {}
    bool IsAnyWindowOpen() const override;
    bool IsTransportWindowCurrent() const override;
    // Each context menu asked for, with its entity; nothing without a bus.
    [[nodiscard]] platform::Subscription
    OnContextMenuShown(std::function<void(const world::GameEntity* entity)> callback) override;

private:
    std::function<kernel::ServiceManager*()> _services;
};

// The adapters of one scene, kept for as long as bodies may be made in it.
struct ActorAdapters {
    ActorAdapters(platform::SceneGraph& scene, std::function<kernel::ServiceManager*()> services);
    ActorCamera Camera;
    ActorWindows Windows;
    ActorTemplates Templates;
    HelicopterUi Helicopter;
    // Headless, the engine sounds are scheduled on the frames' real time.
    platform::FrameAudioClock AudioClock;
};

// What the actor controllers of one run are made with: the bus and the game constants of the
// container that is current when the body is made, and the adapters.
movement::ActorServices ActorServicesOf(kernel::ServiceManager& services, ActorAdapters& adapters);

// What a helicopter made now gets: the bus, the settings, the sounds and the tweens of the
// container, low graphics as the start-up chose, and the adapters.
movement::HelicopterServices HelicopterServicesOf(kernel::ServiceManager& services, ActorAdapters& adapters);

// Puts the actor controllers and the transport building's helicopter into the scene's component
// registry, so the body templates of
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
