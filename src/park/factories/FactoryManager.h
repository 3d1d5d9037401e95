#pragma once

#include "kernel/services/IMessageBus.h"
#include "park/factories/CharacterFactories.h"
#include "park/factories/IFactoryManager.h"
#include "park/factories/ParkObjectFactories.h"
#include "park/records/GetGamePrototypesResponse.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace mirelon::park {

// Turns server data into entities: makes one factory per kind (seven park-object kinds, three
// characters), feeds them the prototypes and the local definitions, and offers the entry points
// by which park loading and the shop make entities. Without factories (after DeInitialize)
// prototypes wait and are applied when the next definition makes the factories anew.
//
// The definitions come from the manifests, which are read once a run, so the manager keeps every
// definition it was handed and gives them to the factories it makes again after a
// de-initialisation; prototypes then make the factories at once. Otherwise a reload would spawn
// a park without entities.
class FactoryManager : public IFactoryManager,
                       public IInitializableFactoryManager,
                       public IGameObjectDefinitionRepositoryManager {
public:
    // lowGraphics: the setting at start-up, copied into the animal factory.
    FactoryManager(const FactoryServices& services, bool lowGraphics);
    ~FactoryManager() override;

    std::shared_ptr<world::GameEntity> CreateNewEntityFromProduct(const server::IProduct* product,
                                                                  bool placing,
                                                                  const DataParams& dataParams) override;
    IGameEntityFactory* GetFactoryByProduct(const server::IProduct* product) const override;
    const VOParkObjectTemplate* GetTemplateByProduct(const server::IProduct* product) const override;
    std::shared_ptr<world::GameEntity> CreateEntity(VOParkObject& data) override;
    std::shared_ptr<world::GameEntity> CreateEntityAndAdd(VOParkObject& data) override;
    std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& type, const std::string& id) const override;
    std::vector<IGameEntityFactory*> TemplateFactories() const override;
    std::vector<world::IGameObjectDefinitionRepository*> CharacterFactories() const override;

    void DeInitialize() override;
    void ClearProtoypes() override;
    void HandlePrototypes(const GetGamePrototypesResponse& response) override;
    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) override;

    bool IsInitialized() const { return _isInitialized; }

    // Returns true in every case (the factories exist afterwards).
    bool CreateFactories();

private:
    // Hands the definition to the repository of its type; false when there is none.
    bool Route(const std::shared_ptr<world::GameObjectDefinition>& def);

    FactoryServices _services;
    bool _lowGraphics;
    kernel::MessageSubscriptionToken _prototypesToken;
    bool _isInitialized = false;
    std::optional<GetGamePrototypesResponse> _waitingResponse;
    // Every definition handed in, the last of each type and id, in arrival order.
    std::vector<std::shared_ptr<world::GameObjectDefinition>> _definitions;

    std::unique_ptr<VisitorFactory> _visitorFactory;
    std::unique_ptr<AdvisorFactory> _advisorFactory;
    std::unique_ptr<EmployeeFactory> _employeeFactory;
    std::unique_ptr<AnimalFactory> _animalFactory;
    std::unique_ptr<EnclosureFactory> _enclosureFactory;
    std::unique_ptr<EnclosureObjectFactory> _enclosureObjectFactory;
    std::unique_ptr<BuildingFactory> _buildingFactory;
    std::unique_ptr<EnclosureDecorationFactory> _enclosureDecorationFactory;
    std::unique_ptr<DecorationFactory> _decorationFactory;
    std::unique_ptr<GroundPathFactory> _groundPathFactory;
    // The factories of the last initialisation: the park's entities keep references to their
    // templates and are disposed after the park manager de-initialises, so the factories live on
    // until the next ones are made.
    std::vector<std::shared_ptr<void>> _retiredFactories;

    // Registries in registration order.
    std::vector<IGameEntityFactory*> _factories;
    std::vector<std::pair<world::GameEntityType, IGameEntityFactory*>> _factoriesByGameEntityType;
    std::vector<std::pair<std::string, world::IGameObjectDefinitionRepository*>>
        _factoriesByGameObjectDefinitionType;
    std::vector<std::pair<std::type_index, IGameEntityFactory*>> _factoriesByDataType;
    std::vector<world::IGameObjectDefinitionRepository*> _characterFactories;
};

} // namespace mirelon::park
