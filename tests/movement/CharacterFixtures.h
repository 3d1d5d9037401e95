/*
 * Sets up a small park in which movement code can run without the real game around it. ParkFixture
 * owns a message bus, an entity index built on that bus and a path network that starts closed.
 * Enclosures and characters made through it share that index, and an enclosure also opens its
 * cells in the network. The two module fakes give the entities just enough data to be recognised,
 * while StrollController replaces random path finding with a list that the test fills beforehand.
 */
#pragma once

#include "kernel/services/MessageBus.h"
#include "movement/MovementFakes.h"
#include "movement/PathNetwork.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::testing {

// A controller whose random paths are scripted; it records the steps asked for.
class StrollController : public FakeActorController {
public:
    // The step count is recorded even when no scripted path is left, so a test can count requests
    // beyond its script. An empty script gives a default-constructed path.
    movement::Path GetRandomPath(movement::PathNetwork&, movement::PathGroups, int steps) override {
        randomSteps.push_back(steps);
        if (randomPaths.empty()) {
            return {};
        }
        // Paths are handed out in the order they were added: the front one is moved out first,
        // then its emptied slot is erased.
        movement::Path path = std::move(randomPaths.front());
        randomPaths.erase(randomPaths.begin());
        return path;
    }

    std::vector<movement::Path> randomPaths;
    std::vector<int> randomSteps;
};

inline movement::Path Line(world::Vector3 from, world::Vector3 to) {
    const world::Vector3 points[] = {from, to};
    return movement::Path::Create(points);
}

// An enclosure's data module: its kind only.
class FakeEnclosureData : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    explicit FakeEnclosureData(std::string id) : _id(std::move(id)) {}
    std::string TemplateName() const override { return "enclosure"; }
    world::GameEntityType GameEntityType() const override { return world::GameEntityTypes::ENCLOSURES(); }
    std::string Id() const override { return _id; }
    std::string TemplateId() const override { return "enclosure_grass"; }

private:
    std::string _id;
};

// What an animal's data module tells of its enclosure.
class FakeAnimalHome : public world::GameEntityModule, public world::IObjectInEnclosureModule {
public:
    std::string AllowedEnclosureType() const override { return "grass"; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return enclosure.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& value) override { enclosure = value; }
    // Held weakly, so an animal does not keep its enclosure alive. EnclosureEntity() gives null
    // before one is set and again once the enclosure is gone.
    std::weak_ptr<world::GameEntity> enclosure;
};

// A park with a path network (nothing open) and an entity index.
struct ParkFixture {
    // Declared before the manager, which is constructed with a reference to it.
    kernel::MessageBus bus;
    world::SilentEntityManager manager{bus};
    movement::PathNetwork network{[] { return std::optional<std::string>(); }, 7u};

    ParkFixture() { network.Init(); }

    void Open(const world::CellSet& cells, movement::PathGroups group) {
        network.SetAccessibleCells(&cells, group);
    }

    // An enclosure over the rectangle, open for animals.
    std::shared_ptr<world::GameEntity> Enclosure(const std::string& id, int x, int y, int w, int h) {
        // The same rectangle is given in two frames of reference. For x 3, y 4, w 2, h 2 the
        // spatial module is placed at (3, 4) with cells counted from (0, 0), while the network
        // receives the cells starting at (3, 4).
        auto entity = world::GameEntity::Create();
        auto render = std::make_shared<world::MeshRenderModule>(bus);
        render->SetLayer("GameObject");
        entity->SetRenderer(render);
        entity->SetSpatial(std::make_shared<world::SpatialModule>(entity.get()));
        entity->Spatial()->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, w, h));
        entity->AddModule(std::make_shared<FakeEnclosureData>(id));
        manager.AddEntities({entity}, "GameObject", false);
        Open(world::CellSet(x, y, w, h), movement::PathGroups::Enclosure);
        return entity;
    }

    // A walking character at the cell, in this park's index.
    std::shared_ptr<world::GameEntity> Character(int x, int y) {
        auto entity = world::GameEntity::Create();
        entity->SetSpatial(std::make_shared<world::SimpleSpatialModule>(entity.get()));
        entity->Spatial()->MoveTo(world::Cell::GetCell(x, y));
        // Set directly on the entity, without the AddEntities call that Enclosure() makes.
        entity->SetEntityManager(&manager);
        return entity;
    }
};

} // namespace mirelon::testing
