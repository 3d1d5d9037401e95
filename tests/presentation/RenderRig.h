/*
 * Provides a small in-memory world for testing park renderers without real resource loading. A
 * test adds layers, builds entities, announces them on the shared bus and calls Frame to let the
 * scene and then the updater advance. Resource requests are only recorded, so a test stores
 * prefabs and materials in the repositories itself to simulate their arrival. The renderer
 * subclasses add the components that a visual needs before the production customisation runs.
 */
#pragma once

#include "content/resources/GameObjectPool.h"
#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/MessageBus.h"
#include "movement/actors/AnimalActorController.h"
#include "park/factories/FactoryRig.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ParkRenderComponent.h"
#include "support/FakeGameConstants.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/GameObjectDefinition.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::testing {

// Records what was asked for; the test stores the asset in its repository when it "arrives".
class RecordingResources : public content::IResourceManager {
public:
    bool IsPreloadDone() const override { return true; }
    content::ResourceDefinitionPtr GetResourceDefinition(const std::string&) override { return nullptr; }
    // Repeats are kept, so Count can show whether the same asset was requested twice.
    void LoadResource(const std::string& name) override { requested.push_back(name); }
    void UnloadResource(const std::string&) override {}
    void SetResourceLoader(content::IResourceLoader*) override {}
    void AddResourceTypeHandler(const std::string&, content::IResourceTypeHandler*) override {}
    void Initialize() override {}
    void DeInitialize() override {}
    bool AssetLoadedInSession(const std::string&) const override { return false; }
    long Count(const std::string& name) const { return std::count(requested.begin(), requested.end(), name); }

    std::vector<std::string> requested;
};

class ListUpdater : public kernel::IUpdater {
public:
    void AddUpdatable(kernel::IUpdatable* updatable) override { updatables.push_back(updatable); }
    // Erases every matching entry, so a pointer added twice is gone after one call; an unknown
    // pointer changes nothing.
    void RemoveUpdatable(kernel::IUpdatable* updatable) override { std::erase(updatables, updatable); }
    void Update(float dtime, bool background) override {
        // Iterating a copy lets an updatable add or remove entries during its own update without
        // invalidating the loop. One added mid-pass waits for the next pass, while one removed
        // mid-pass is still called if its turn has not come, so it must stay alive until the pass
        // ends.
        const auto copy = updatables;
        for (auto* updatable : copy) {
            updatable->TimedUpdate(dtime, background);
        }
    }
    std::vector<kernel::IUpdatable*> updatables;
};

// Visual instances carry a skinned renderer, as the real visuals do, so materials have a target.
class TestParkRenderer : public presentation::ParkRenderComponent {
public:
    using ParkRenderComponent::ParkRenderComponent;

protected:
    void CustomizePrefab(platform::SceneObject& instance, const EntityPtr& entity) override {
        // The check keeps an instance at one skinned renderer even if it is customised again. The
        // addition precedes the base call so that the base already finds the renderer.
        if (!instance.GetComponent<platform::SkinnedMeshRenderer>()) {
            instance.AddComponent<platform::SkinnedMeshRenderer>();
        }
        ParkRenderComponent::CustomizePrefab(instance, entity);
    }
};

// Every visual carries an animator and an animal actor, as the animals' templates do.
class ActorParkRenderer : public TestParkRenderer {
public:
    using TestParkRenderer::TestParkRenderer;
    // Read when an actor is added, so set it before the first visual is customised; a later change
    // does not reach the services already handed over.
    kernel::IMessageBus* actorBus = nullptr;
    // Actors are given the address of this member, so it has to outlive their use of it.
    FakeGameConstants constants;

protected:
    void CustomizePrefab(platform::SceneObject& instance, const EntityPtr& entity) override {
        // The actor's presence marks the whole set as added, so a second pass adds neither another
        // animator nor another actor.
        if (!instance.GetComponent<movement::AnimalActorController>()) {
            instance.AddComponent<platform::Animator>();
            movement::ActorServices services;
            services.bus = actorBus;
            services.constants = &constants;
            instance.AddComponent<movement::AnimalActorController>(services);
        }
        TestParkRenderer::CustomizePrefab(instance, entity);
    }
};

// A park scene with one renderer per layer over a fresh bus, repositories and pool.
struct RenderRig {
    platform::FrameLoop loop;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    TwoParks parks{bus};
    content::PrefabRepository prefabs{bus};
    content::MaterialRepository materials{bus};
    RecordingResources resources;
    ListUpdater updater;
    platform::SceneGraph graph{loop};
    content::GameObjectPool pool{prefabs, graph};
    // Set to false to simulate a manifest still loading; the callback in Services reads the
    // current value at each call.
    bool manifestLoaded = true;
    platform::SceneObject& park = graph.CreateObject("Park");

    RenderRig() {
        graph.RegisterTemplate("GameObjectBase", [](platform::SceneObject& root) {
            root.AddComponent<world::GameEntityComponent>();
        });
    }

    presentation::ParkRenderComponent& AddLayer(const std::string& layer) {
        auto& holder = graph.CreateObject(layer, &park);
        auto& renderer = holder.AddComponent<TestParkRenderer>(layer);
        // Set at creation, so the renderer has its services before any later Frame starts it.
        renderer.SetServices(Services());
        return renderer;
    }

    // The result points into this rig, including through the captured this, so the rig must
    // neither move nor die while a renderer holds it.
    presentation::RenderServices Services() {
        presentation::RenderServices services;
        services.Resources = &resources;
        services.Prefabs = &prefabs;
        services.Materials = &materials;
        services.Instances = &parks;
        services.Pool = &pool;
        services.Bus = &bus;
        services.Updater = &updater;
        services.ManifestLoadingFinished = [this] { return manifestLoaded; };
        return services;
    }

    // One frame: the scene (starting components, running routines), then the updater.
    void Frame() {
        // The scene steps first, so an updatable registered during the step already gets its
        // TimedUpdate in the same frame.
        loop.Step(1.0f / 30.0f);
        updater.Update(1.0f / 30.0f, false);
    }

    void AddPrefab(const std::string& name, platform::Vector3 position = {}) {
        prefabs.Add(name, std::make_shared<platform::Prefab>(name, position, platform::Quaternion{},
                                                             std::vector<std::string>{"Body"}));
    }
    void AddMaterial(const std::string& name) {
        // The texture name is derived from the material name: "wood" gives "wood.png".
        materials.Add(name, std::make_shared<platform::Material>(name, "shader", name + ".png"));
    }

    static std::shared_ptr<world::GameObjectDefinition>
    Definition(const std::string& id, const std::string& type,
               std::vector<world::GameObjectDefinition::Component> components) {
        auto definition = std::make_shared<world::GameObjectDefinition>();
        definition->Id = id;
        definition->Type = type;
        // Fixed at 2 by 3 cells for every definition and independent of the cells given to Entity,
        // which default to a single cell.
        definition->Occupation = world::CellSet(0, 0, 2, 3);
        // The components were taken by value, so each can be moved into its shared const copy.
        for (auto& component : components) {
            definition->Components.push_back(
                std::make_shared<const world::GameObjectDefinition::Component>(std::move(component)));
        }
        return definition;
    }

    // Assembles an entity but publishes nothing; renderers hear of it through Announce. Pass the
    // same layer name to both, as the module and the message each carry their own.
    std::shared_ptr<world::GameEntity> Entity(const std::string& layer,
                                              std::shared_ptr<world::GameObjectDefinition> definition,
                                              float x = 3.0f, float y = 4.0f,
                                              world::CellSet cells = world::CellSet(0, 0, 1, 1)) {
        auto entity = world::GameEntity::Create();
        auto renderer = std::make_shared<world::MeshRenderModule>(bus);
        renderer->SetLayer(layer);
        // The definition's Id doubles as the prefab name, so AddPrefab must use that Id for the
        // visual to be found; without a definition the name is "plain".
        renderer->SetPrefabName(definition ? definition->Id : "plain");
        entity->SetRenderer(renderer);
        // The module receives a raw pointer back to its entity, while the entity is given shared
        // ownership of the module.
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        spatial->Init(x, y, std::move(cells));
        entity->SetSpatial(spatial);
        // Passing null is allowed and yields an entity without a definition module.
        if (definition) {
            entity->AddModule(definition);
        }
        return entity;
    }

    void Announce(const std::vector<std::shared_ptr<world::GameEntity>>& entities, const std::string& layer) {
        bus.Publish(world::EntitiesAddedMessage(sender, entities, layer));
    }
};

} // namespace mirelon::testing
