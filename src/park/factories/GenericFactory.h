#pragma once

#include "content/resources/TemplateRepository.h"
#include "kernel/services/Logger.h"
#include "park/factories/IGameEntityFactory.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SoundModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/IGameObjectDefinitionRepository.h"
#include "world/factories/PendingModule.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IBatchManager;
class ISoundManager;
} // namespace mirelon::server

namespace mirelon::park {

// Holds the record of an object made from a template alone (a shop placement), which no park
// record owns yet; the entity's data provider borrows it.
template <class U> class OwnedRecord : public world::EntityModule {
public:
    explicit OwnedRecord(std::shared_ptr<U> record) : _record(std::move(record)) {}
    U& Record() const { return *_record; }

private:
    std::shared_ptr<U> _record;
};

// Builds a park object of one kind from its server template T, its record U and the local
// definition of the template: renderer, spatial module at the record's cell with the definition's
// footprint, the definition as a module, the kind's modules, state Default. Kinds override
// ModifyData and AddModules only.
template <class T, class U>
class GenericFactory : public IGameEntityFactory, public world::IGameObjectDefinitionRepository {
public:
    GenericFactory(kernel::IMessageBus& messageBus, std::string resourcePrefix,
                   server::IBatchManager* executionBatchManager, server::ISoundManager* soundManager)
        : _messageBus(messageBus), _resourcePrefix(std::move(resourcePrefix)),
          _executionBatchManager(executionBatchManager), _soundManager(soundManager) {}

    content::TemplateRepository<T>& Templates() { return _templates; }
    const content::TemplateRepository<T>& Templates() const { return _templates; }
    const std::string& ResourcePrefix() const { return _resourcePrefix; }

    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) override {
        std::string id = def->Id;
        _gameObjectDefinitions[std::move(id)] = std::move(def);
    }

    std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& id) const override {
        const auto found = _gameObjectDefinitions.find(id);
        if (found == _gameObjectDefinitions.end()) {
            throw std::out_of_range("No gameObject Definition for id " + id);
        }
        return found->second;
    }

    const VOParkObjectTemplate* GetTemplate(const std::string& templateId) const override {
        return _templates.GetTemplate(templateId);
    }

    std::shared_ptr<world::GameEntity> CreateNewEntityByTemplateId(const std::string& templateId,
                                                                   const DataParams& dataParams) override {
        T& templ = TemplateOrThrow(templateId);
        auto record = std::make_shared<U>();
        record->Rotation = 0;
        auto entity = CreateEntity(templ, *record, dataParams);
        if (entity) {
            entity->AddModule(std::make_shared<OwnedRecord<U>>(std::move(record)));
        }
        return entity;
    }

    std::shared_ptr<world::GameEntity> CreateEntity(VOParkObject& data,
                                                    const DataParams& dataParams) override {
        U& record = dynamic_cast<U&>(data);
        return CreateEntity(TemplateOrThrow(record.TemplateId().value_or("")), record, dataParams);
    }

protected:
    std::shared_ptr<world::GameEntity> CreateEntity(T& templ, U& data, const DataParams& dataParams) {
        const auto found = _gameObjectDefinitions.find(templ.Id);
        if (found == _gameObjectDefinitions.end()) {
            kernel::Logger::Log("No gameObject Definition found for " + templ.Id, kernel::LogLevel::Error);
            return nullptr;
        }
        const std::shared_ptr<world::GameObjectDefinition> definition = found->second;
        ModifyData(templ, data, dataParams);

        auto entity = world::GameEntity::Create();
        auto renderer = std::make_shared<world::MeshRenderModule>(_messageBus);
        renderer->SetPrefabName(_resourcePrefix + "." + templ.Id);
        renderer->SetLayer("GameObject");
        entity->SetRenderer(renderer);

        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(data.CellX), static_cast<float>(data.CellY),
                      FootprintOf(definition));
        spatial->SetScale(1.0f);
        spatial->SetRotation(data.Rotation);
        // The record's own flipped field is stale on the server; the rotation decides.
        if (std::abs(data.Rotation) % 180 == 90) {
            spatial->Flip();
        }
        entity->AddModule(definition);
        AddModules(*entity, templ, data, *definition);
        entity->SetCurrentState(world::GameEntityState::Default);
        return entity;
    }

    virtual void ModifyData(const T& /*templ*/, U& /*data*/, const DataParams& /*dataParams*/) {}

    // The sound module, then one allowed render state per visual component, in component order.
    virtual void AddModules(world::GameEntity& entity, T& /*templ*/, U& /*data*/,
                            world::GameObjectDefinition& definition) {
        AddSoundModule(entity);
        auto* renderer = dynamic_cast<world::MeshRenderModule*>(entity.Renderer());
        for (const auto& component : definition.Components) {
            renderer->AddRenderState(component->State);
        }
    }

    void AddSoundModule(world::GameEntity& entity) {
        entity.AddModule(std::make_shared<world::SoundModule>(_soundManager, entity));
    }

    kernel::IMessageBus& _messageBus;
    std::string _resourcePrefix;
    server::IBatchManager* _executionBatchManager;
    server::ISoundManager* _soundManager;

private:
    struct SharedOccupation {
        std::weak_ptr<const world::GameObjectDefinition> definition;
        std::shared_ptr<const world::SharedFootprint> footprint;
    };

    // The entities of one definition share its footprint; a replaced definition gets a new one.
    std::shared_ptr<const world::SharedFootprint>
    FootprintOf(const std::shared_ptr<const world::GameObjectDefinition>& definition) {
        if (!definition->Occupation) {
            return nullptr;
        }
        SharedOccupation& shared = _footprints[definition->Id];
        if (shared.definition.lock() != definition) {
            shared.definition = definition;
            shared.footprint = std::make_shared<const world::SharedFootprint>(*definition->Occupation);
        }
        return shared.footprint;
    }

    T& TemplateOrThrow(const std::string& templateId) {
        const T* templ = _templates.GetTemplate(templateId);
        if (templ == nullptr) {
            throw std::out_of_range("No template found for template id " + templateId);
        }
        // The repository owns its templates; the data providers borrow them mutably.
        return const_cast<T&>(*templ);
    }

    std::map<std::string, std::shared_ptr<world::GameObjectDefinition>> _gameObjectDefinitions;
    std::map<std::string, SharedOccupation> _footprints;
    content::TemplateRepository<T> _templates;
};

} // namespace mirelon::park
