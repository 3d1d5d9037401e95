#pragma once

#include "park/factories/IGameEntityFactory.h"
#include "world/factories/IGameObjectDefinitionRepository.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
class IProduct;
}
namespace mirelon::world {
class GameEntity;
class GameObjectDefinition;
} // namespace mirelon::world

namespace mirelon::park {

struct GetGamePrototypesResponse;

// The entity factory service: makes park objects from stored records and from shop products.
class IFactoryManager {
public:
    virtual ~IFactoryManager() = default;
    // Builds the product's object (placing: in state Placing) and adds it, announced, to the
    // current park's entity manager; null when the product builds nothing a factory makes.
    virtual std::shared_ptr<world::GameEntity> CreateNewEntityFromProduct(const server::IProduct* product,
                                                                          bool placing,
                                                                          const DataParams& dataParams) = 0;
    virtual IGameEntityFactory* GetFactoryByProduct(const server::IProduct* product) const = 0;
    virtual const VOParkObjectTemplate* GetTemplateByProduct(const server::IProduct* product) const = 0;
    // The entity of a stored record, in no manager. Throws std::out_of_range for a record kind
    // without factory.
    virtual std::shared_ptr<world::GameEntity> CreateEntity(VOParkObject& data) = 0;
    // As CreateEntity, then added, announced, to the own park's entity manager.
    virtual std::shared_ptr<world::GameEntity> CreateEntityAndAdd(VOParkObject& data) = 0;
    // Throws std::out_of_range for an unknown definition type.
    virtual std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& type, const std::string& id) const = 0;

    // The first factory that is a T: the template factories in registration order, then the
    // character factories; null when there is none.
    template <class T> T* GetFactory() const {
        for (IGameEntityFactory* factory : TemplateFactories()) {
            if (auto* found = dynamic_cast<T*>(factory)) {
                return found;
            }
        }
        for (world::IGameObjectDefinitionRepository* factory : CharacterFactories()) {
            if (auto* found = dynamic_cast<T*>(factory)) {
                return found;
            }
        }
        return nullptr;
    }
    // The template factories keyed by record type, in registration order.
    virtual std::vector<IGameEntityFactory*> TemplateFactories() const = 0;
    virtual std::vector<world::IGameObjectDefinitionRepository*> CharacterFactories() const = 0;
};

// The same service as the park manager and the definition loader use it.
class IInitializableFactoryManager {
public:
    virtual ~IInitializableFactoryManager() = default;
    virtual void DeInitialize() = 0;
    virtual void ClearProtoypes() = 0;
    virtual void HandlePrototypes(const GetGamePrototypesResponse& response) = 0;
    virtual void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) = 0;
};

class IGameObjectDefinitionRepositoryManager {
public:
    virtual ~IGameObjectDefinitionRepositoryManager() = default;
    virtual void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) = 0;
    virtual std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& type, const std::string& id) const = 0;
};

} // namespace mirelon::park
