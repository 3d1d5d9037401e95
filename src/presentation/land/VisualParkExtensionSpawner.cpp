/*
 * Keeps the extension signs of the park in step with what the player owns. Once the bus and the
 * extension manager are there, SetServices subscribes to the park messages: a received park either
 * fills _toAdd, which OnUpdate empties one sign per frame, or has the placed signs matched at
 * once. _visualExtensions holds references to the signs under management, and both the removals
 * and the searches for a sign to point at go through VisualExtensions, which filters it. Each sign
 * gets its services through Prepare before it gets its extension, since the assignment may already
 * build the border.
 */
#include "presentation/land/VisualParkExtensionSpawner.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/land/ParkExtendedMessage.h"
#include "park/land/WaitForMessage.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/land/VisualParkExtension.h"
#include "presentation/land/VisualParkExtensionSpawningDone.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"

#include <cmath>
#include <utility>

namespace mirelon::presentation {
namespace {

// Has to equal the constant of the same name in VisualParkExtension.cpp: here the id delays the
// removal of the sign, there it moves the camera before the confetti.
constexpr const char* FocusedExtension = "extension002";

float Distance(platform::Vector3 a, platform::Vector3 b) {
    const platform::Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Ends in the same SetServices call as a start with the services already there. Spawner and graph
// are held by reference, so both have to live until the wait is over.
platform::Routine WaitForServices(VisualParkExtensionSpawner& spawner, platform::SceneGraph& graph) {
    auto ready = platform::WaitUntil([] { return ExtensionSpawnerServices::Available(); });
    co_await ready;
    spawner.SetServices(ExtensionSpawnerServices::FromLocator(graph));
}

} // namespace

// Asks only for what SetServices insists on. The instance manager may be absent, and the locator
// itself may not exist yet.
bool ExtensionSpawnerServices::Available() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr && locator->HasService<kernel::IMessageBus>() &&
           locator->HasService<park::IExtensionManager>();
}

// The callbacks keep the locator pointer and a reference to the graph, so both must outlive the
// returned services. Random stays unset here, which leaves each sign to its own generator.
ExtensionSpawnerServices ExtensionSpawnerServices::FromLocator(platform::SceneGraph& graph) {
    ExtensionSpawnerServices services;
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    if (locator == nullptr) {
        return services;
    }
    services.Bus = locator->GetService<kernel::IMessageBus>();
    services.Extensions = locator->GetService<park::IExtensionManager>();
    services.Instances = locator->GetService<park::IInstanceManager>();
    // The user is looked up at every call, so a later login or a new level counts without setting
    // the services again.
    services.PlayerLevel = [locator]() -> std::int32_t {
        auto* users = locator->GetService<server::IUserManager>();
        return users != nullptr && users->User() != nullptr ? users->User()->CurrentLevel() : 0;
    };
    // The camera is found when asked: it is made after the park scene.
    services.FocusPoint = [&graph] {
        CameraComponent* camera = CameraComponent::Find(graph);
        return camera != nullptr ? camera->GetVisualFocuspoint() : platform::Vector3{};
    };
    services.CameraZoom = [&graph] {
        CameraComponent* camera = CameraComponent::Find(graph);
        return camera != nullptr ? camera->Zoom() : 1.0f;
    };
    return services;
}

void VisualParkExtensionSpawner::SetServices(ExtensionSpawnerServices services) {
    _services = std::move(services);
    kernel::IMessageBus* bus = _services->Bus;
    if (bus == nullptr || _services->Extensions == nullptr) {
        platform::EngineLog::Error("[Extension] the sign spawner needs the bus and the extension manager");
        // From here on a filled _services means that bus and manager are both present. The message
        // handlers rely on this and use them without a test.
        _services.reset();
        return;
    }
    _services->Extensions->RegisterVisualParkExtensionSpawner(this);
    // Subscribed last, when the services have passed the check, because the handlers use them at
    // once. The handlers capture this, so OnDestroy has to dispose the tokens.
    _parkToken = bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& m) { OnParkReceived(m); });
    _parkExtendedToken = bus->Subscribe<park::ParkExtendedMessage>(
        [this](const park::ParkExtendedMessage& m) { OnParkExtended(m); });
    _parkSwitchtedToken = bus->Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& m) { OnParkSwitched(m); });
}

// Services handed in before the start take precedence; looking them up again would register and
// subscribe a second time.
void VisualParkExtensionSpawner::OnStart() {
    if (_services) {
        return;
    }
    // The park scene is made with the application; its services are registered by the start-up
    // that follows.
    if (ExtensionSpawnerServices::Available()) {
        SetServices(ExtensionSpawnerServices::FromLocator(Owner().Graph()));
    } else {
        StartRoutine(WaitForServices(*this, Owner().Graph()));
    }
}

void VisualParkExtensionSpawner::OnUpdate(float) {
    SpawnVisualExtensions();
}

void VisualParkExtensionSpawner::OnDestroy() {
    // Not in the destructor: a torn-down graph runs no hooks, and the manager may be gone by then.
    if (_services && _services->Extensions->VisualParkExtensionSpawner() == this) {
        // Reached only while the manager still names this spawner, so one that has registered in
        // the meantime is not thrown out.
        _services->Extensions->RegisterVisualParkExtensionSpawner(nullptr);
    }
    _parkToken.Dispose();
    _parkExtendedToken.Dispose();
    _parkSwitchtedToken.Dispose();
    _waitForMessageToken.Dispose();
}

void VisualParkExtensionSpawner::PublishDone() {
    if (_services) {
        _services->Bus->Publish(presentation::VisualParkExtensionSpawningDone(_sender));
    }
}

std::int32_t VisualParkExtensionSpawner::PlayerLevel() const {
    return _services && _services->PlayerLevel ? _services->PlayerLevel() : 0;
}

// Needs _services to be filled. The spawner offers itself as routine host because signs are
// deactivated right around the start of their effects, and the delayed confetti has to carry on.
void VisualParkExtensionSpawner::Prepare(VisualParkExtension& sign) {
    ExtensionSignServices services;
    services.Bus = _services->Bus;
    services.CameraZoom = _services->CameraZoom;
    services.Random = _services->Random;
    services.RoutineHost = this;
    sign.SetServices(std::move(services));
}

// Starts over for the park received. Signs still queued from an earlier message are dropped with
// _toAdd, so they cannot appear in the new park.
void VisualParkExtensionSpawner::OnParkReceived(const park::ParkMessage&) {
    if (!Generate) {
        DetermineVisualExtensions();
        return;
    }
    DeleteExistingPrefabs();
    _toAdd.clear();
    for (const park::VOParkExtension& extension : _services->Extensions->Extensions()) {
        if (!_services->Extensions->HasUserExtension(extension.id().ToString())) {
            _toAdd.push_back(extension);
        }
    }
    // With nothing queued SpawnVisualExtensions returns early and would not announce anything, so
    // a player who owns every extension gets the message from here.
    if (_toAdd.empty()) {
        PublishDone();
    }
}

void VisualParkExtensionSpawner::DeleteExistingPrefabs() {
    for (platform::SceneObject* child : Owner().Children()) {
        if (child->ActiveSelf() && child->GetComponent<VisualParkExtension>() != nullptr) {
            Owner().Graph().Destroy(*child);
        }
    }
    _visualExtensions.clear();
}

void VisualParkExtensionSpawner::SpawnVisualExtensions() {
    if (_toAdd.empty() || !_services) {
        return;
    }
    // Copied, because erasing the front element would leave a reference dangling. It leaves the
    // queue before the spawn, so a template that fails is not tried again every frame.
    const park::VOParkExtension next = _toAdd.front();
    _toAdd.erase(_toAdd.begin());
    SpawnVisualExtension(next);
    // Announced even if the last sign could not be made; whoever waits for the message is not held
    // up by a bad template.
    if (_toAdd.empty()) {
        PublishDone();
    }
}

VisualParkExtension* VisualParkExtensionSpawner::SpawnVisualExtension(const park::IParkExtension& extension) {
    platform::SceneObject* object = Owner().Graph().Instantiate(VisualExtensionPrefab, &Owner());
    if (object == nullptr) {
        return nullptr;
    }
    auto* sign = object->GetComponent<VisualParkExtension>();
    if (sign == nullptr) {
        platform::EngineLog::Error("[Extension] the sign template " + VisualExtensionPrefab +
                                   " carries no VisualParkExtension");
        Owner().Graph().Destroy(*object);
        return nullptr;
    }
    // The middle of the rectangle on the ground: cell 10 with width 8 gives x = 14, with width 7
    // it gives 13.5.
    object->SetPosition(
        {static_cast<float>(extension.CellX()) + static_cast<float>(extension.Width()) * 0.5f, 0.0f,
         static_cast<float>(extension.CellY()) + static_cast<float>(extension.Height()) * 0.5f});
    // Position and services come before the extension, as a border built on assignment reads the
    // sign's position and draws from its random source. Whether one is built here depends on the
    // Generate flag the template carries.
    Prepare(*sign);
    sign->ParkExtension(extension);
    _visualExtensions.push_back(object->Ref());
    return sign;
}

void VisualParkExtensionSpawner::DetermineVisualExtensions() {
    if (!_services) {
        return;
    }
    _visualExtensions.clear();
    std::vector<VisualParkExtension*> signs;
    // Hidden signs are collected as well, so a sign switched off for an owned extension can be
    // shown again when ownership differs in the park that follows.
    for (platform::SceneObject* child : Owner().Children()) {
        if (child->DestroyRequested()) {
            continue;
        }
        if (auto* sign = child->GetComponent<VisualParkExtension>()) {
            _visualExtensions.push_back(child->Ref());
            signs.push_back(sign);
        }
    }
    for (const park::VOParkExtension& extension : _services->Extensions->Extensions()) {
        for (VisualParkExtension* sign : signs) {
            // The first sign on the origin cell gets the extension. Extensions without a sign are
            // passed over, and signs without an extension stay as they are.
            if (sign->CellX == extension.CellX() && sign->CellY == extension.CellY()) {
                // Has to be set before the assignment below, which reads it to decide whether to
                // build the border.
                sign->Generate = Generate;
                Prepare(*sign);
                sign->ParkExtension(extension);
                sign->Owner().SetActive(!_services->Extensions->HasUserExtension(extension.id().ToString()));
                break;
            }
        }
    }
    PublishDone();
}

// Acts on a return to the player's own park only. A park whose data has not arrived is left alone.
void VisualParkExtensionSpawner::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    if (!message.IsOwn() || message.New() == nullptr) {
        return;
    }
    park::IParkManager& parks = message.New()->ParkManager();
    if (parks.ParkData() == nullptr) {
        return;
    }
    // The manager has to hold the own park first, since the matching asks it for both the
    // extensions and their ownership.
    _services->Extensions->SetPark(parks.ParkData(), parks.Template());
    DetermineVisualExtensions();
}

void VisualParkExtensionSpawner::OnParkExtended(const park::ParkExtendedMessage& message) {
    const std::string id = message.ExtensionId().ToString();
    if (id != FocusedExtension) {
        RemoveExtensionVisuals(id);
        return;
    }
    // A task reward opens this one; its sign stays until the reward popup has closed.
    _waitForMessageToken =
        _services->Bus->Subscribe<park::WaitForMessage>([this](const park::WaitForMessage& m) {
            // One message is enough: the subscription ends with the first one, and the sign to
            // remove is the one whose extension id equals its Info.
            _waitForMessageToken.Dispose();
            RemoveExtensionVisuals(m.Info());
        });
}

// Removal means hiding: the sign stays in _visualExtensions, and DetermineVisualExtensions can
// activate it again. An id that no sign carries changes nothing.
void VisualParkExtensionSpawner::RemoveExtensionVisuals(const std::string& id) {
    for (VisualParkExtension* sign : VisualExtensions()) {
        if (sign->ParkExtension() != nullptr && sign->ParkExtension()->id().ToString() == id) {
            // Does nothing if the purchase callback has already played the effects for this
            // extension.
            sign->UnlockEffects();
            sign->Owner().SetActive(false);
            return;
        }
    }
}

std::vector<VisualParkExtension*> VisualParkExtensionSpawner::VisualExtensions() const {
    std::vector<VisualParkExtension*> signs;
    for (const auto& ref : _visualExtensions) {
        platform::SceneObject* object = ref.Get();
        if (object == nullptr || object->DestroyRequested()) {
            continue;
        }
        if (auto* sign = object->GetComponent<VisualParkExtension>()) {
            signs.push_back(sign);
        }
    }
    return signs;
}

VisualParkExtension*
VisualParkExtensionSpawner::GetClosestExtension(const std::vector<VisualParkExtension*>& signs) const {
    const platform::Vector3 focus =
        _services && _services->FocusPoint ? _services->FocusPoint() : platform::Vector3{};
    VisualParkExtension* closest = nullptr;
    float best = 0.0f;
    for (VisualParkExtension* sign : signs) {
        const float distance = Distance(focus, sign->Owner().Position());
        // The first sign is taken whatever its distance, because best starts at 0 and no distance
        // is below that.
        if (closest == nullptr || distance < best) {
            closest = sign;
            best = distance;
        }
    }
    return closest;
}

// Level takes precedence over distance. At player level 5, a level 3 sign far away beats a level 7
// sign close by; with only levels 7 and 9 on offer, the nearer of those two is returned.
VisualParkExtension* VisualParkExtensionSpawner::GetClosestAvailableExtension() const {
    std::vector<VisualParkExtension*> open;
    std::vector<VisualParkExtension*> reachable;
    const std::int32_t level = PlayerLevel();
    for (VisualParkExtension* sign : VisualExtensions()) {
        const park::IParkExtension* extension = sign->ParkExtension();
        // The activity test also drops the signs hidden because their extension is owned.
        if (extension == nullptr || extension->UnlockedByAction() || !sign->Owner().ActiveInHierarchy()) {
            continue;
        }
        open.push_back(sign);
        if (extension->Level() <= level) {
            reachable.push_back(sign);
        }
    }
    return GetClosestExtension(reachable.empty() ? open : reachable);
}

VisualParkExtension* VisualParkExtensionSpawner::GetLowestLevelReadyExtension() const {
    VisualParkExtension* lowest = nullptr;
    const std::int32_t level = PlayerLevel();
    for (VisualParkExtension* sign : VisualExtensions()) {
        const park::IParkExtension* extension = sign->ParkExtension();
        if (extension == nullptr || extension->UnlockedByAction() || !sign->Owner().ActiveInHierarchy() ||
            extension->Level() > level) {
            continue;
        }
        // Less-or-equal lets a later sign replace an equal one: levels 3, 2, 2 end at the third.
        // The extension of lowest cannot be null, as signs without one were skipped above.
        if (lowest == nullptr || extension->Level() <= lowest->ParkExtension()->Level()) {
            lowest = sign;
        }
    }
    return lowest;
}

} // namespace mirelon::presentation
