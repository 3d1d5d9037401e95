#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/values/RandomGenerator.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::park {
class IInstanceManager;
class ParkExtendedMessage;
class ParkMessage;
class ParkSwitchedMessage;
} // namespace mirelon::park

namespace mirelon::platform {
class SceneGraph;
}

namespace mirelon::presentation {

class VisualParkExtension;

// What the spawner works with. The running client takes it from the service locator when the
// spawner starts; tests hand in their own.
struct ExtensionSpawnerServices {
    kernel::IMessageBus* Bus = nullptr;
    park::IExtensionManager* Extensions = nullptr;
    // Without it a return to the own park is not noticed.
    park::IInstanceManager* Instances = nullptr;
    // The player's level; 0 without.
    std::function<std::int32_t()> PlayerLevel;
    // The park camera's visual focus point and zoom; the origin and 1 without a camera.
    std::function<platform::Vector3()> FocusPoint;
    std::function<float()> CameraZoom;
    // Handed to every sign; each sign draws from its own generator without it.
    kernel::RandomRange Random;

    // Whether the locator holds the required services (bus and extension manager).
    static bool Available();
    static ExtensionSpawnerServices FromLocator(platform::SceneGraph& graph);
};

// Puts a sign on every extension of the own park that the player does not own, removes a sign
// with confetti when its extension opens and tells which sign to point the player to. With
// Generate the signs are made from VisualExtensionPrefab, one per frame; without it the signs
// already placed under the spawner are matched to the extensions by their origin cell. Either
// way VisualParkExtensionSpawningDone announces that the signs are in place.
class VisualParkExtensionSpawner : public platform::Component, public park::IVisualParkExtensionSpawner {
public:
    bool Generate = true;
    std::string VisualExtensionPrefab;

    // Registers with the extension manager and subscribes; the running client calls it from the
    // locator's services once they are there.
    void SetServices(ExtensionSpawnerServices services);

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;

    void DeleteExistingPrefabs();
    // One queued extension per call; the last one also announces that the signs are in place.
    void SpawnVisualExtensions();
    VisualParkExtension* SpawnVisualExtension(const park::IParkExtension& extension);
    void DetermineVisualExtensions();
    void RemoveExtensionVisuals(const std::string& id);

    // The sign nearest to the camera's focus point (the earlier of equally near ones); null for none.
    VisualParkExtension* GetClosestExtension(const std::vector<VisualParkExtension*>& signs) const;
    // Among the active signs not unlocked by an action, the nearest the player's level reaches, or
    // the nearest of them all when the level reaches none.
    VisualParkExtension* GetClosestAvailableExtension() const;
    // Among the active signs not unlocked by an action that the level reaches, the lowest level
    // (the last of equal ones); null when none qualifies.
    VisualParkExtension* GetLowestLevelReadyExtension() const;

    // The signs managed now (destroyed ones dropped).
    std::vector<VisualParkExtension*> VisualExtensions() const;
    std::size_t QueuedCount() const { return _toAdd.size(); }

private:
    void OnParkReceived(const park::ParkMessage& message);
    void OnParkExtended(const park::ParkExtendedMessage& message);
    void OnParkSwitched(const park::ParkSwitchedMessage& message);
    void PublishDone();
    void Prepare(VisualParkExtension& sign);
    std::int32_t PlayerLevel() const;

    std::optional<ExtensionSpawnerServices> _services;
    // Objects of the signs; a sign's component is looked up again, so a destroyed one is never read.
    std::vector<platform::SceneRef<platform::SceneObject>> _visualExtensions;
    std::vector<park::VOParkExtension> _toAdd;
    kernel::MessageSubscriptionToken _parkToken;
    kernel::MessageSubscriptionToken _parkExtendedToken;
    kernel::MessageSubscriptionToken _parkSwitchtedToken;
    kernel::MessageSubscriptionToken _waitForMessageToken;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::presentation
