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

    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) override {
        std::string id = def->Id;
        _gameObjectDefinitions[std::move(id)] = Visual{std::move(def), nullptr, nullptr, 0};
    }

    std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& id) const override {
        const auto found = _gameObjectDefinitions.find(id);
        if (found == _gameObjectDefinitions.end()) {
            throw std::out_of_range("No gameObject Definition for id " + id);
        }
        return found->second.Definition;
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
        Visual& visual = found->second;
        const std::shared_ptr<world::GameObjectDefinition> definition = visual.Definition;
        ModifyData(templ, data, dataParams);

        auto entity = world::GameEntity::Create();
        auto renderer = std::make_shared<world::MeshRenderModule>(_messageBus);
        // Made once per template and shared by its entities.
        if (!visual.PrefabName) {
            visual.PrefabName = std::make_shared<const std::string>(_resourcePrefix + "." + templ.Id);
        }
        if (!visual.RenderStates) {
            visual.RenderStates =
                std::make_shared<const world::MeshRenderModule::RenderStateList>(RenderStatesOf(*definition));
        }
        renderer->SetSharedPrefabName(visual.PrefabName);
        renderer->SetSharedRenderStates(visual.RenderStates);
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
        // Entities of one template mostly have the same modules: the last one's count is reserved.
        entity->ReserveModules(visual.ModuleCount);
        entity->AddModule(definition);
        AddModules(*entity, templ, data, *definition);
        visual.ModuleCount = entity->Modules().size();
        entity->FitModules();
        entity->SetCurrentState(world::GameEntityState::Default);
        return entity;
    }

    virtual void ModifyData(const T& /*templ*/, U& /*data*/, const DataParams& /*dataParams*/) {}

    // The render states an entity of the definition allows: by default one per visual component,
    // in component order. Asked once per definition.
    virtual world::MeshRenderModule::RenderStateList
    RenderStatesOf(const world::GameObjectDefinition& definition) const {
        world::MeshRenderModule::RenderStateList states;
        states.reserve(definition.Components.size());
        for (const auto& component : definition.Components) {
            states.push_back(component->State);
        }
        return states;
    }

    // The sound module.
    virtual void AddModules(world::GameEntity& entity, T& /*templ*/, U& /*data*/,
                            world::GameObjectDefinition& /*definition*/) {
        AddSoundModule(entity);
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

    // A definition with what its entities' renderers share, made on first use.
    struct Visual {
        std::shared_ptr<world::GameObjectDefinition> Definition;
        std::shared_ptr<const std::string> PrefabName;
        std::shared_ptr<const world::MeshRenderModule::RenderStateList> RenderStates;
        std::size_t ModuleCount = 0;
    };

    std::map<std::string, Visual> _gameObjectDefinitions;
    std::map<std::string, SharedOccupation> _footprints;
    content::TemplateRepository<T> _templates;
};

} // namespace mirelon::park
