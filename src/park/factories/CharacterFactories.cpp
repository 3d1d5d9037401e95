#include "park/factories/CharacterFactories.h"

#include "kernel/seams/INavigator.h"
#include "park/buildings/IBuildingModules.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/IAgentModuleFactory.h"
#include "park/factories/IVisitorModules.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/records/EmployeeRecords.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/PendingModule.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace mirelon::park {

namespace {

constexpr const char* kParkPaths = "group 1";

// Wraps each name and detail pair in a pending behaviour, keeping the order of the list. The pairs
// arrive by value, so their strings can be moved out.
std::shared_ptr<world::IAgentModule> AgentOf(std::vector<std::pair<std::string, std::string>> behaviours) {
    std::vector<std::unique_ptr<world::IAgentBehaviour>> list;
    for (auto& [name, detail] : behaviours) {
        list.push_back(std::make_unique<world::PendingBehaviour>(std::move(name), std::move(detail)));
    }
    return std::make_shared<world::PendingAgentModule>(std::move(list));
}

void AddPending(world::GameEntity& entity, std::string name, std::string detail = {}) {
    entity.AddModule(std::make_shared<world::PendingModule>(std::move(name), std::move(detail)));
}

} // namespace

// Despite the name there is no condition: a definition whose id is already held replaces the
// earlier one. The definition must not be null, as its id is read first.
void CharacterFactory::ConditionallyAddGameObjectDefinition(
    std::shared_ptr<world::GameObjectDefinition> def) {
    std::string id = def->Id;
    _gameObjectDefinitions[std::move(id)] = std::move(def);
}

std::shared_ptr<world::GameObjectDefinition>
CharacterFactory::GetGameObjectDefinition(const std::string& id) const {
    const auto found = _gameObjectDefinitions.find(id);
    return found == _gameObjectDefinitions.end() ? nullptr : found->second;
}

std::shared_ptr<world::GameEntity>
CharacterFactory::CreateEntity(const std::string& id, park::IPathNetwork* pathNetwork, VOEmployee* data) {
    // The lookup comes before anything is built, so an unknown id throws without leaving a
    // half-made entity.
    const auto found = _gameObjectDefinitions.find(id);
    if (found == _gameObjectDefinitions.end()) {
        throw std::out_of_range("No character definition for id " + id);
    }
    auto entity = world::GameEntity::Create();
    auto renderer = std::make_shared<world::MeshRenderModule>(_services.MessageBus);
    renderer->SetLayer("Agent");
    renderer->SetPrefabName("agent." + id);
    entity->SetRenderer(renderer);
    entity->SetSpatial(std::make_shared<world::SimpleSpatialModule>(entity.get()));
    // The repository's own definition object is added, not a copy, so characters created from the
    // same id share it.
    entity->AddModule(found->second);
    auto pin = std::make_shared<world::PinModule>(_services.MessageBus, _services.InstanceManager,
                                                  _services.PinManager);
    entity->AddModule(pin);
    // Runs last because the hook receives the finished pin and may add modules of its own to the
    // entity. The agent interface is cast across to the module base, so an agent class has to
    // derive from both; otherwise the cast yields null.
    if (auto agent = CreateAgentModule(id, pathNetwork, data, *found->second, *pin, *entity)) {
        entity->AddModule(std::dynamic_pointer_cast<world::EntityModule>(agent));
    }
    return entity;
}

void CharacterFactory::MoveCharacterToRandomPathCell(world::GameEntity& character, std::uint32_t pathGroup) {
    try {
        Instance& current = _services.InstanceManager.Current();
        // Routing is an additional interface of the path network. A network without it, or a
        // character without a spatial module, ends the attempt with no move.
        auto* routing = dynamic_cast<park::IPathRouting*>(&current.PathNetwork());
        world::ISpatialModule* spatial = character.Spatial();
        if (routing == nullptr || spatial == nullptr) {
            return;
        }
        // Holds pointers into the path entities' spatial modules, so the list is good only while
        // those entities exist; it is used up within this call.
        std::vector<const world::CellSet*> tiles;
        for (const auto& path : current.EntityManager().GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
            const world::ISpatialModule* tile = path->Spatial();
            // The tile's own cell decides whether it is connected, but then all the cells it
            // occupies become candidates.
            if (tile != nullptr && routing->IsCellConnectedWithEntrance(tile->GetCell())) {
                tiles.push_back(&tile->OccupiedCells());
            }
        }
        if (const std::optional<world::Cell> cell = routing->GetRandomFreeCellAmong(pathGroup, tiles)) {
            spatial->MoveTo(*cell);
        }
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string("[Characters] a character stays where it is: ") + e.what());
    }
}

std::shared_ptr<world::IAgentModule> CharacterFactory::StrollOnly(park::IPathNetwork* pathNetwork) const {
    if (_services.Agents != nullptr) {
        if (auto agent = _services.Agents->StrollingHumanAgent(pathNetwork)) {
            return agent;
        }
    }
    return AgentOf({{"HumanStrollBehaviour", kParkPaths}});
}

std::shared_ptr<world::IAgentModule>
CharacterFactory::CreateAgentModule(const std::string&, park::IPathNetwork* pathNetwork, VOEmployee*,
                                    world::GameObjectDefinition&, world::PinModule&, world::GameEntity&) {
    return StrollOnly(pathNetwork);
}

std::shared_ptr<world::IAgentModule>
AdvisorFactory::CreateAgentModule(const std::string&, park::IPathNetwork* pathNetwork, VOEmployee*,
                                  world::GameObjectDefinition&, world::PinModule&,
                                  world::GameEntity& entity) {
    // A missing service and a null answer both end in the pending module, so the entity gets one
    // or the other before the agent is chosen.
    std::shared_ptr<world::EntityModule> advisor =
        _services.BuildingModules != nullptr ? _services.BuildingModules->MakeAdvisorModule(entity) : nullptr;
    if (advisor) {
        entity.AddModule(std::move(advisor));
    } else {
        AddPending(entity, "AdvisorModule");
    }
    return StrollOnly(pathNetwork);
}

std::shared_ptr<world::IAgentModule>
EmployeeFactory::CreateAgentModule(const std::string& id, park::IPathNetwork* pathNetwork, VOEmployee* data,
                                   world::GameObjectDefinition&, world::PinModule&,
                                   world::GameEntity& entity) {
    // Read once at creation: the same answer goes into the data provider and decides below whether
    // the employee gets a working agent.
    const bool own = _services.InstanceManager.IsOwn();
    const VOEmployeeTemplate* templ = data != nullptr ? GetTemplate(data->employee_id) : nullptr;
    if (templ != nullptr && data != nullptr && _services.EmployeeTeams != nullptr) {
        entity.AddModule(std::make_shared<EmployeeDataProvider>(
            *templ, *data, *_services.EmployeeTeams, world::GameEntityTypes::EMPLOYEES(), own,
            EmployeeDataProvider::Services{&_services.MessageBus, _services.Clock, _services.Navigator.Get(),
                                           _services.WindowRequests.Get(), _services.Sound,
                                           _services.DraggedPins.Get()}));
    } else {
        AddPending(entity, "EmployeeDataProvider", own ? "employees, own park" : "employees, foreign park");
    }
    // Tested before the template, so in a foreign park an employee without one strolls with no
    // warning.
    if (!own) {
        return StrollOnly(pathNetwork);
    }
    if (templ == nullptr) {
        // The prototypes name every employee's template; a record without one cannot work.
        platform::EngineLog::Warning("[Employee] No template " + (data != nullptr ? data->employee_id : "") +
                                     " for employee " + id + "; it only strolls");
        return StrollOnly(pathNetwork);
    }
    if (_services.Agents != nullptr) {
        if (auto agent = _services.Agents->EmployeeAgent(templ->employee_type)) {
            return agent;
        }
    }
    // Reached when the agent service is missing or has no agent for this type. Each list puts the
    // job ahead of the stroll.
    switch (templ->employee_type) {
    case EmployeeType::Gardener:
        return AgentOf({{"EmployeeWaterPlantsBehaviour", ""}, {"HumanStrollBehaviour", kParkPaths}});
    case EmployeeType::Garbageman:
        return AgentOf({{"EmployeeCollectWasteBehaviour", ""}, {"HumanStrollBehaviour", kParkPaths}});
    case EmployeeType::Zookeeper:
        return AgentOf({{"EmployeeZookeeperBehaviour", ""}, {"HumanStrollBehaviour", kParkPaths}});
    }
    // A type outside the three cases gets no agent module: CreateEntity skips a null result and
    // still returns the entity.
    return nullptr;
}

std::shared_ptr<world::IAgentModule>
VisitorFactory::CreateAgentModule(const std::string&, park::IPathNetwork* pathNetwork, VOEmployee*,
                                  world::GameObjectDefinition&, world::PinModule& pinModule,
                                  world::GameEntity& entity) {
    if (_services.VisitorModules != nullptr) {
        // A non-null agent ends the method here, so the pending modules below are not added beside
        // it.
        if (auto agent = _services.VisitorModules->MakeVisitor(entity, pathNetwork, pinModule)) {
            return agent;
        }
    }
    AddPending(entity, "VisitorWasteModule");
    AddPending(entity, "VisitorMoodModule");
    AddPending(entity, "VisitorPurchaseModule", "with this visitor's mood module");
    return AgentOf({{"ParkVisitorBehaviour", ""},
                    {"VisitorWasteBehaviour", kParkPaths},
                    {"VisitorPurchaseBehaviour", kParkPaths},
                    {"HumanStrollBehaviour", kParkPaths}});
}

} // namespace mirelon::park
