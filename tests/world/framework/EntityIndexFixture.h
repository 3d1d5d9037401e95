/*
 * Builds ready-to-index entities for the tests: a renderer with a layer, a spatial module with
 * cells and, for park objects, a data module that answers with fixed strings. The builder does not
 * add an entity to a manager; a test does that itself and moves the entity through its spatial
 * module.
 */
#pragma once

#include "kernel/services/MessageBus.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace mirelon::world::fixtures {

// A park object's data module: kind, record id and template id.
class FakeDataProvider : public GameEntityModule, public IParkObjectDataProvider {
public:
    FakeDataProvider(world::GameEntityType kind, std::string id, std::string templateId)
        : _kind(std::move(kind)), _id(std::move(id)), _templateId(std::move(templateId)) {}
    // The name comes from the kind, not from the template id, so two objects of one kind share it
    // whatever their templates.
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }
    std::string Id() const override { return _id; }
    std::string TemplateId() const override { return _templateId; }

private:
    world::GameEntityType _kind;
    std::string _id;
    std::string _templateId;
};

// Builds entities the way the factories do: renderer with a layer, spatial module with a
// footprint, optionally a data module.
struct EntityBuilder {
    explicit EntityBuilder(kernel::IMessageBus& bus) : bus(bus) {}

    // The cells are local to the entity's position. Init places it at (0, 0), so they are also the
    // cells it covers until it moves.
    std::shared_ptr<GameEntity> Footprint(std::initializer_list<std::pair<int, int>> cells,
                                          const std::string& layer = "GameObject") {
        auto entity = GameEntity::Create();
        auto render = std::make_shared<MeshRenderModule>(bus);
        render->SetLayer(layer);
        entity->SetRenderer(render);
        auto spatial = std::make_shared<SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        CellSet local;
        for (const auto& [x, y] : cells) {
            local.Add(Cell::GetCell(x, y));
        }
        spatial->Init(0.0f, 0.0f, std::move(local));
        return entity;
    }

    // Uses the default layer of Footprint; the added data module is what lets the index file the
    // entity under a kind, an id and a template.
    std::shared_ptr<GameEntity> Object(const world::GameEntityType& kind, std::string id,
                                       std::string templateId,
                                       std::initializer_list<std::pair<int, int>> cells) {
        auto entity = Footprint(cells);
        entity->AddModule(std::make_shared<FakeDataProvider>(kind, std::move(id), std::move(templateId)));
        return entity;
    }

    // A walking character: one cell, no footprint.
    std::shared_ptr<GameEntity> Character(int x, int y) {
        // Gets no data module, so the index files it under the unknown kind.
        auto entity = GameEntity::Create();
        auto render = std::make_shared<MeshRenderModule>(bus);
        render->SetLayer("Agent");
        entity->SetRenderer(render);
        auto spatial = std::make_shared<SimpleSpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->MoveTo(Cell::GetCell(x, y));
        return entity;
    }

    // Held by reference, so the bus has to outlive the builder.
    kernel::IMessageBus& bus;
};

} // namespace mirelon::world::fixtures
