#pragma once

#include "content/resources/TemplateRepository.h"
#include "kernel/services/ServiceManager.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/IGameObjectDefinitionRepository.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class INavigator;
} // namespace mirelon::kernel
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class GameEntity;
class IAgentModule;
class IPinUIRenderManager;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::park {

class IAgentModuleFactory;
class IBuildingModules;
class IDraggedPins;
class IEmployeeTeams;
class IInstanceManager;
class IVisitorModules;
class IWindowRequests;
struct VOEmployee;

// The services a character factory is made with.
struct CharacterServices {
    kernel::IMessageBus& MessageBus;
    IInstanceManager& InstanceManager;
    world::IPinUIRenderManager& PinManager;
    // The agents' job queues; without it the characters keep stand-ins.
    IAgentModuleFactory* Agents = nullptr;
    // The employees' teams; without it an employee keeps a pending data provider. The rest is
    // what the employee's data provider takes, each optional.
    const IEmployeeTeams* EmployeeTeams = nullptr;
    const kernel::DateUtils* Clock = nullptr;
    server::ISoundManager* Sound = nullptr;
    kernel::Later<kernel::INavigator> Navigator{};
    // Registered by the interface and the pins once they are made, after the factories.
    kernel::Later<IWindowRequests> WindowRequests{};
    kernel::Later<IDraggedPins> DraggedPins{};
    // The buildings area's advisor module; a pending stand-in without it.
    const IBuildingModules* BuildingModules = nullptr;
    // The visitors' area's modules and agent; pending stand-ins without it.
    const IVisitorModules* VisitorModules = nullptr;
};

// Builds a walking character from a definition id: renderer "agent.<id>" on layer "Agent", a
// single-cell spatial module (not placed), the definition, a pin and the agent module the kind
// chooses. The character is left in state Undefined, at no position and in no manager; its
// spawning code places it. The default kind strolls along the park's paths.
class CharacterFactory : public world::IGameObjectDefinitionRepository {
public:
    explicit CharacterFactory(const CharacterServices& services) : _services(services) {}

    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) override;
    // Null for an unknown id.
    std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& id) const override;

    // Throws std::out_of_range for an id without definition. data: the employee's record (it
    // belongs to the park record and outlives the entity), null for the other kinds.
    std::shared_ptr<world::GameEntity> CreateEntity(const std::string& id, park::IPathNetwork* pathNetwork,
                                                    VOEmployee* data);

    // Moves the character to a random cell free for the path group on a path tile of the current
    // park that is connected with the entrance. Without such a cell, or when anything fails, the
    // character stays where it is.
    void MoveCharacterToRandomPathCell(world::GameEntity& character, std::uint32_t pathGroup);

protected:
    // May add modules to the entity (they land between the pin and the agent module); null adds
    // no agent module.
    virtual std::shared_ptr<world::IAgentModule>
    CreateAgentModule(const std::string& id, park::IPathNetwork* pathNetwork, VOEmployee* data,
                      world::GameObjectDefinition& def, world::PinModule& pinModule,
                      world::GameEntity& entity);
    // One human stroll along the park's paths.
    std::shared_ptr<world::IAgentModule> StrollOnly(park::IPathNetwork* pathNetwork = nullptr) const;

    CharacterServices _services;

private:
    std::map<std::string, std::shared_ptr<world::GameObjectDefinition>> _gameObjectDefinitions;
};

class AdvisorFactory : public CharacterFactory {
public:
    using CharacterFactory::CharacterFactory;

protected:
    std::shared_ptr<world::IAgentModule> CreateAgentModule(const std::string& id,
                                                           park::IPathNetwork* pathNetwork, VOEmployee* data,
                                                           world::GameObjectDefinition& def,
                                                           world::PinModule& pinModule,
                                                           world::GameEntity& entity) override;
};

// Friend characters keep the default mix.
class FriendCharacterFactory : public CharacterFactory {
public:
    using CharacterFactory::CharacterFactory;
};

class EmployeeFactory : public CharacterFactory {
public:
    using CharacterFactory::CharacterFactory;

    content::TemplateRepository<VOEmployeeTemplate>& Templates() { return _templates; }
    const VOEmployeeTemplate* GetTemplate(const std::string& templateId) const {
        return _templates.GetTemplate(templateId);
    }

protected:
    std::shared_ptr<world::IAgentModule> CreateAgentModule(const std::string& id,
                                                           park::IPathNetwork* pathNetwork, VOEmployee* data,
                                                           world::GameObjectDefinition& def,
                                                           world::PinModule& pinModule,
                                                           world::GameEntity& entity) override;

private:
    content::TemplateRepository<VOEmployeeTemplate> _templates;
};

class VisitorFactory : public CharacterFactory {
public:
    using CharacterFactory::CharacterFactory;

protected:
    std::shared_ptr<world::IAgentModule> CreateAgentModule(const std::string& id,
                                                           park::IPathNetwork* pathNetwork, VOEmployee* data,
                                                           world::GameObjectDefinition& def,
                                                           world::PinModule& pinModule,
                                                           world::GameEntity& entity) override;
};

} // namespace mirelon::park
