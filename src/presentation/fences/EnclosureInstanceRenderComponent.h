#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneRef.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class IMessageBus;
} // namespace mirelon::kernel

namespace mirelon::platform {
class MeshRenderer;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::world {
class GameEntity;
class GameEntityComponent;
} // namespace mirelon::world

namespace mirelon::presentation {

class IEnclosureVisualSource;

// Ends the subscriptions of a visual's component with its scene object.
struct VisualSubscriptions {
    std::vector<kernel::MessageSubscriptionToken> Tokens;
    // Subscribes the four shape and state changes of an entity to rebuild.
    void SubscribeRebuilds(kernel::IMessageBus& bus, const world::GameEntityComponent* entityComponent,
                           std::function<void()> rebuild);
};

// An enclosure's visual: the floor mesh over the enclosure's cells and fence pieces of its fence
// type round the rim, or the construction site while it is built. Rebuilt from scratch when it
// starts and on every flip, state change, deformation or rotation of its entity.
//
// The enclosure is read through its entity: the spatial module's local cells (the shape), the
// render module's state ("construction") and the entity state (Placing).
class EnclosureInstanceRenderComponent : public platform::Component {
public:
    // Set in the template.
    std::string Type;
    platform::SceneRef<platform::SceneObject> GroundGameObject;
    platform::SceneRef<platform::SceneObject> SurfaceGameObject;
    platform::SceneRef<platform::SceneObject> FenceContainer;
    platform::SceneRef<platform::SceneObject> ConstructionSite;

    // Used instead of the locator when set before the component starts; input may be null.
    void SetServices(kernel::IMessageBus* bus, kernel::IInputManager* input) {
        _bus = bus;
        _inputManager = input;
        _servicesGiven = true;
    }

    void OnStart() override;
    void OnDestroy() override;
    void Rebuild();
    static void SetMeshSavely(platform::SceneObject& target, std::shared_ptr<platform::Mesh> mesh);

private:
    void BuildFence(const world::GameEntity& entity);

    world::GameEntityComponent* _entityComponent = nullptr;
    IEnclosureVisualSource* _visualSource = nullptr;
    kernel::IInputManager* _inputManager = nullptr;
    kernel::IMessageBus* _bus = nullptr;
    bool _servicesGiven = false;
    VisualSubscriptions _tokens;
};

// The construction switch of a building's visual: the construction site instead of the building
// mesh while the building's render state is "construction".
class BuildingInstanceRenderComponent : public platform::Component {
public:
    // How long after its object is enabled the view binds to its entity.
    static constexpr float LateInitialisationSeconds = 0.4f;

    platform::SceneRef<platform::SceneObject> ConstructionSite;
    platform::MeshRenderer* BuildingMesh = nullptr;

    void SetServices(kernel::IMessageBus* bus) { _bus = bus; }

    void OnEnable() override;
    void OnDestroy() override;
    void Rebuild();

private:
    void LateInitialize();

    world::GameEntityComponent* _entityComponent = nullptr;
    kernel::IMessageBus* _bus = nullptr;
    VisualSubscriptions _tokens;
};

} // namespace mirelon::presentation
