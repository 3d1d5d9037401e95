/*
 * Connects the movement layer's actor and helicopter code to the running client's camera, windows,
 * templates and services. RegisterParkBodies puts the component factories into the scene's
 * registry and gives them closures that ask for the current container and fill a struct with
 * pointers from it and from one shared set of adapters. The adapters hold a getter for the
 * container, not the container itself, and look their services up again on each call. AgentsLog
 * stands apart from that path: it hooks the frame loop and logs a count of the shown park's agents
 * at marks of game time.
 */
#include "ParkLife.h"

#include "content/resources/GameObjectPool.h"
#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/startup/Bootstrap.h"
#include "movement/actors/ActorComponents.h"
#include "movement/helicopter/HelicopterAnimationHandler.h"
#include "movement/jobs/QueueActionSpot.h"
#include "park/instances/IInstanceManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "presentation/camera/CameraComponent.h"
#include "server/seams/ISettingsManager.h"
#include "ui/windows/WindowMessages.h"
#include "world/entities/GameEntityComponent.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::app {

float ActorCamera::Yaw() const {
    const presentation::CameraComponent* camera = presentation::CameraComponent::Find(_scene);
    if (camera == nullptr) {
        return 0.0f;
    }
    // fmod keeps the sign of its first argument, so a negative angle needs the turn added below:
    // -450 becomes -90 and then 270, while 725 becomes 5 and stays.
    const float yaw = std::fmod(camera->Owner().Rotation().EulerAngles().y, 360.0f);
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

void ActorCamera::ReleaseRotationLock() {
    if (presentation::CameraComponent* camera = presentation::CameraComponent::Find(_scene)) {
        camera->SetLockRotation(false);
    }
}

bool ActorWindows::IsAnyWindowOpen() const {
    kernel::ServiceManager* services = _services();
    const kernel::INavigator* navigator = services ? services->GetService<kernel::INavigator>() : nullptr;
    // Without a container or a navigator the answer is "no window open", so callers are not held
    // back before the services exist.
    return navigator != nullptr && navigator->IsAnyWindowOpen();
}

platform::Subscription ActorWindows::OnWindowClosed(std::function<void()> callback) {
    kernel::ServiceManager* services = _services();
    kernel::IMessageBus* bus = services ? services->GetService<kernel::IMessageBus>() : nullptr;
    // An empty callback is refused here, because calling an empty std::function would throw later,
    // in the middle of the bus handing out a message.
    if (bus == nullptr || !callback) {
        return {};
    }
    // The closure given to the Subscription shares ownership of the token and ends the bus
    // subscription through Dispose. The subscription belongs to the bus that is current now; it
    // does not move over to the bus of a later container.
    auto token = std::make_shared<kernel::MessageSubscriptionToken>(bus->Subscribe<ui::WindowClosedMessage>(
        [callback = std::move(callback)](const ui::WindowClosedMessage&) { callback(); }));
    return platform::Subscription([token] { token->Dispose(); });
}

platform::SceneObject* ActorTemplates::Instantiate(const std::string& name, platform::SceneObject& parent) {
    kernel::ServiceManager* services = _services();
    auto* prefabs = services ? services->GetService<content::PrefabRepository>() : nullptr;
    auto* pool = services ? services->GetService<content::IGameObjectPool>() : nullptr;
    // Contains comes before GetEntry, so a template that is not in the repository yields null.
    // Nothing is loaded from here: a caller that gets null has to go through Load and try again
    // later.
    if (prefabs == nullptr || pool == nullptr || !prefabs->Contains(name)) {
        return nullptr;
    }
    platform::SceneObject* instance = pool->GetPrefabInstance(prefabs->GetEntry(name));
    if (instance != nullptr) {
        instance->SetName(name);
        // The parent is set before the position because a local position is relative to the
        // parent. Rotation and scale stay as the pool handed them over.
        instance->SetParent(&parent);
        instance->SetLocalPosition({});
    }
    return instance;
}

bool ActorTemplates::IsLoaded(const std::string& name) const {
    kernel::ServiceManager* services = _services();
    const auto* prefabs = services ? services->GetService<content::PrefabRepository>() : nullptr;
    return prefabs != nullptr && prefabs->Contains(name);
}

void ActorTemplates::Load(const std::string& name) {
    kernel::ServiceManager* services = _services();
    auto* resources = services ? services->GetService<content::IResourceManager>() : nullptr;
    if (resources == nullptr) {
        return;
    }
    if (resources->GetResourceDefinition(name) == nullptr) {
        // insert reports true only for a name not yet in the set, so the warning appears once per
        // name. The set belongs to this adapter and not to the container, so new services after a
        // reload do not bring the warning back.
        if (_unknown.insert(name).second) {
            platform::EngineLog::Warning("[Actors] no resource " + name + " to load for a body");
        }
        return;
    }
    // Requests are not remembered here: a name asked for twice reaches the resource manager twice.
    resources->LoadResource(name);
}

bool HelicopterUi::IsAnyWindowOpen() const {
    kernel::ServiceManager* services = _services();
    const kernel::INavigator* navigator = services ? services->GetService<kernel::INavigator>() : nullptr;
    return navigator != nullptr && navigator->IsAnyWindowOpen();
}

bool HelicopterUi::IsTransportWindowCurrent() const {
    kernel::ServiceManager* services = _services();
    const kernel::INavigator* navigator = services ? services->GetService<kernel::INavigator>() : nullptr;
    return navigator != nullptr &&
           navigator->CurrentBaseWindowType() ==
               std::optional<std::string>(movement::HelicopterAnimationHandler::TransportWindow);
}

platform::Subscription
HelicopterUi::OnContextMenuShown(std::function<void(const world::GameEntity* entity)> callback) {
    kernel::ServiceManager* services = _services();
    kernel::IMessageBus* bus = services ? services->GetService<kernel::IMessageBus>() : nullptr;
    if (bus == nullptr || !callback) {
        return {};
    }
    auto token =
        std::make_shared<kernel::MessageSubscriptionToken>(bus->Subscribe<input::ShowContextMenuMessage>(
            [callback = std::move(callback)](const input::ShowContextMenuMessage& shown) {
                // The callback gets a bare pointer and no share in the entity's ownership, so it
                // must not keep the pointer beyond the call on the strength of the message alone.
                callback(shown.Entity.get());
            }));
    return platform::Subscription([token] { token->Dispose(); });
}

// The getter is copied for Windows and Templates and moved only into Helicopter, the last member
// that needs it. Members are initialised in their declaration order, so declaring Helicopter
// earlier in the struct would leave the others with a moved-from function.
ActorAdapters::ActorAdapters(platform::SceneGraph& scene, std::function<kernel::ServiceManager*()> services)
    : Camera(scene), Windows(services), Templates(services), Helicopter(std::move(services)),
      AudioClock(scene.Loop()) {}

movement::HelicopterServices HelicopterServicesOf(kernel::ServiceManager& services, ActorAdapters& adapters) {
    movement::HelicopterServices helicopter;
    helicopter.bus = services.GetService<kernel::IMessageBus>();
    helicopter.audioClock = &adapters.AudioClock;
    helicopter.settings = services.GetService<server::ISettingsManager>();
    helicopter.sounds = services.GetService<content::SoundRepository>();
    helicopter.ui = &adapters.Helicopter;
    helicopter.tweens = services.GetService<platform::TweenManager>();
    // The flag is read once, when the struct is filled; without a registered Bootstrap it is
    // false.
    const kernel::Bootstrap* root = services.GetService<kernel::Bootstrap>();
    helicopter.lowGraphics = root != nullptr && root->LowGraphicsMode();
    return helicopter;
}

// The bus and the constants come straight from the given container, while the other three point
// into the adapters and so follow a change of container. The struct owns none of them: the
// adapters must outlive whatever keeps it.
movement::ActorServices ActorServicesOf(kernel::ServiceManager& services, ActorAdapters& adapters) {
    movement::ActorServices actors;
    actors.bus = services.GetService<kernel::IMessageBus>();
    actors.constants = services.GetService<kernel::IGameConstants>();
    actors.camera = &adapters.Camera;
    actors.windows = &adapters.Windows;
    actors.templates = &adapters.Templates;
    return actors;
}

void RegisterParkBodies(platform::SceneGraph& scene, std::function<kernel::ServiceManager*()> services) {
    // On a body's renderer: an animal animates (and so walks) only while a camera sees it.
    platform::RegisterComponent<world::VisibilityComponent>(scene.Components(), "VisibilityComponent");
    // The ticket office's entrance queue.
    platform::RegisterComponent<movement::QueueActionSpot>(scene.Components(), "QueueActionSpot");
    // The registry keeps the factories, and with them the adapters, for as long as bodies are made.
    auto adapters = std::make_shared<ActorAdapters>(scene, services);
    // The getter is copied here since the helicopter's registration still needs it. When there is
    // no container yet, the controllers get a struct with its default values.
    movement::RegisterActorControllers(scene.Components(), [services, adapters] {
        kernel::ServiceManager* current = services();
        return current ? ActorServicesOf(*current, *adapters) : movement::ActorServices{};
    });
    // The transport building's helicopter and its engine's sources.
    platform::RegisterComponent<platform::AudioSource>(scene.Components(), "AudioSource");
    // Last use of the getter, so it can be moved. Both closures hold the same adapters, and with
    // them one audio clock and one list of unknown names.
    movement::RegisterHelicopter(scene.Components(), [services = std::move(services), adapters] {
        kernel::ServiceManager* current = services();
        return current ? HelicopterServicesOf(*current, *adapters) : movement::HelicopterServices{};
    });
}

AgentsLog::AgentsLog(platform::FrameLoop& loop, std::function<kernel::ServiceManager*()> services)
    : _loop(loop), _services(std::move(services)) {
    // The closure captures this, so the log must stay at its address while subscribed. _update is
    // the last member and is therefore destroyed first, before the census and the getter that the
    // closure uses.
    _update = _loop.OnUpdate([this](float) {
        // The small tolerance lets a summed time such as 29.9999999995 count as 30. The mark moves
        // on by Interval rather than from the current time, so it stays on 30, 60, 90, and it is
        // used up even when Report finds no park.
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
    // entities is null whenever instances is, so the first test also guards the call on instances.
    // During a switch between parks no census is taken.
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
