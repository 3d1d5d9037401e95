/*
 * Puts a walking figure into the current park for the friends it is given and keeps those figures
 * in step with later relation changes and park switches. The constructor copies the friends,
 * subscribes to park switches and spawns the figures at once; a routine shows their names after a
 * delay. Each record is shared between the friend list, the figure and its module, so a relation
 * replaced in UpdateFriendCharacters reaches the module without further calls. While a friend's
 * park is shown, the figures' agents are taken off the updater.
 */
#include "social/friends/visit/FriendCharacterSpawner.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "movement/PathGroups.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/GameObjectDefinition.h"

#include <span>

namespace mirelon::social {

namespace {

// Gives null when the park's network is not the concrete PathNetwork type, so callers must check
// the result.
movement::PathNetwork* NetworkOf(park::Instance& park) {
    return dynamic_cast<movement::PathNetwork*>(&park.PathNetwork());
}

} // namespace

FriendCharacterSpawner::FriendCharacterSpawner(const std::vector<VOFriend>& friends,
                                               IFriendManager& friendManager,
                                               FriendCharacterServices services)
    : _friendManager(friendManager), _services(services) {
    _friends.reserve(friends.size());
    for (const VOFriend& f : friends) {
        // Each friend gets an own copy on the heap, so the caller's list may change or go away.
        // The order is kept, because SpawnFigure finds the record by index.
        _friends.push_back(std::make_shared<VOFriend>(f));
    }
    if (_services.Bus != nullptr) {
        _parkSwitched = _services.Bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& message) { OnParkSwitched(message); });
    }
    DistributeObjectsToPaths();
}

// DelayedShowNames may still be waiting at this point. It holds its own reference to the flag and
// stops when it reads false.
FriendCharacterSpawner::~FriendCharacterSpawner() {
    *_alive = false;
}

std::vector<std::shared_ptr<world::GameEntity>> FriendCharacterSpawner::Figures() const {
    std::vector<std::shared_ptr<world::GameEntity>> figures;
    for (const Figure& figure : _spawnedEntities) {
        figures.push_back(figure.entity);
    }
    return figures;
}

void FriendCharacterSpawner::DistributeObjectsToPaths() {
    // Current() throws while no park is loaded.
    park::Instance* park =
        _services.Instances != nullptr && _services.Instances->CurrentEntityManager() != nullptr
            ? &_services.Instances->Current()
            : nullptr;
    movement::PathNetwork* network = park != nullptr ? NetworkOf(*park) : nullptr;
    if (network == nullptr || _services.Bus == nullptr) {
        platform::EngineLog::Error("[Friends] no park or path network: the friends get no figures");
        return;
    }
    std::vector<world::CellSet> cells;
    for (const auto& path : park->EntityManager().GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
        // Paths without a connection to the entrance are left out, so no figure starts on a
        // cut-off stretch. The test uses the path's own cell, but every cell the path occupies
        // then joins the draw.
        if (path != nullptr && path->Spatial() != nullptr &&
            network->IsCellConnectedWithEntrance(path->Spatial()->GetCell())) {
            cells.push_back(path->Spatial()->OccupiedCells());
        }
    }
    FreeCellDraw draw(*network, static_cast<std::uint32_t>(movement::PathGroups::ParkPaths),
                      std::move(cells));
    world::EntitySequence added;
    std::optional<world::Cell> cell = draw.Next();
    // Stops at the end of the friend list or when the draw yields no cell, whichever comes first.
    // Friends after that point get no figure.
    for (std::size_t i = 0; i < _friends.size() && cell; ++i) {
        added.push_back(SpawnFigure(*cell, static_cast<std::int32_t>(i)));
        cell = draw.Next();
    }
    // One message announces the whole batch, after SpawnFigure has already added each entity to
    // the entity manager.
    _services.Bus->Publish(world::EntitiesAddedMessage(_sender, added, "GameObject"));
    platform::EngineLog::Info("[Friends] " + std::to_string(added.size()) + " of " +
                              std::to_string(_friends.size()) + " friends stroll through the park");
    if (!added.empty() && _services.Routines != nullptr) {
        _services.Routines->Start(DelayedShowNames());
    }
}

// Assembles the figure completely before AddEntity hands it to the park, so the park receives it
// with its modules in place. The index must be valid in _friends.
std::shared_ptr<world::GameEntity> FriendCharacterSpawner::SpawnFigure(world::Cell cell, std::int32_t index) {
    park::Instance& park = _services.Instances->Current();
    const std::shared_ptr<VOFriend>& record = _friends[static_cast<std::size_t>(index)];
    auto entity = StandingEntity(cell, index);
    // Any gender value other than exactly "female" gets the man template.
    const std::string skin = record->Avatar.Gender == "female" ? WomanTemplate : ManTemplate;
    entity->AddModule(SkinObjectDefinition(skin));
    DrawWith(*entity, *_services.Bus, "GameObject", skin);
    if (movement::PathNetwork* network = NetworkOf(park)) {
        AddStrollingAgent(
            *entity,
            std::make_unique<movement::HumanStrollBehaviour>(*network, movement::PathGroups::ParkPaths),
            _services.Updater);
    }
    std::shared_ptr<FriendCharacterModule> module;
    // Without a pin manager the figure gets neither a pin nor a friend module. It still strolls,
    // but its module stays null, which DelayedShowNames has to allow for.
    if (_services.Pins != nullptr) {
        auto pin = std::make_shared<world::PinModule>(*_services.Bus, *_services.Instances, *_services.Pins);
        // Taken before the move, since the local pointer is empty afterwards. The reference stays
        // good because the entity now owns the pin module.
        world::PinModule& pinModule = *pin;
        entity->AddModule(std::move(pin));
        module = std::make_shared<FriendCharacterModule>(record, pinModule, _friendManager, _services);
        entity->AddModule(module);
    }
    park.EntityManager().AddEntity(entity, true);
    _spawnedEntities.push_back(Figure{record, entity, std::move(module)});
    return entity;
}

platform::Routine FriendCharacterSpawner::DelayedShowNames() {
    // Copied into the routine before the wait, because the spawner may be destroyed meanwhile.
    // After the wait this flag must be read before any member is touched.
    const std::shared_ptr<bool> alive = _alive;
    co_await platform::WaitSeconds(NameDelaySeconds);
    if (!*alive || _services.Bus == nullptr) {
        co_return;
    }
    for (const Figure& figure : _spawnedEntities) {
        // A figure can be disposed during the delay, for example by UpdateSimulation when its
        // friend has no relation.
        if (figure.module == nullptr || figure.entity->Disposed()) {
            continue;
        }
        const platform::HtmlColor white{1, 1, 1, 1};
        _services.Bus->Publish(presentation::ShowTextEffectMessageMessage(
            _sender, figure.module, white, white, 0.0f, 100000000.0f, {0.0f, 450.0f}, "", nullptr, true,
            false, 50.0f, true));
    }
}

// Replaces only the relation, and the module sees it on its next pass. A newer entry without a
// relation clears the old one, which leads UpdateSimulation to dispose the figure. Friends absent
// from the newer list keep the relation they had.
void FriendCharacterSpawner::UpdateFriendCharacters(const std::vector<VOFriend>& friends) {
    for (const VOFriend& newer : friends) {
        for (const Figure& figure : _spawnedEntities) {
            if (figure.record->Id == newer.Id) {
                figure.record->Relation = newer.Relation;
            }
        }
    }
}

// Going from the own park to a friend's park pauses the agents, and coming back resumes them.
// Moving from one friend's park straight to another changes nothing, since _paused is already true
// and the target is again a friend's park.
void FriendCharacterSpawner::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    const bool intoFriend =
        message.New() != nullptr && message.New()->InstanceTyp() == park::InstanceType::Friend;
    const bool outOfFriend =
        message.Old() != nullptr && message.Old()->InstanceTyp() == park::InstanceType::Friend;
    if ((!intoFriend && !outOfFriend) || _services.Updater == nullptr) {
        return;
    }
    for (const Figure& figure : _spawnedEntities) {
        auto* agent = figure.entity->GetModule<movement::AgentModule>();
        if (agent == nullptr) {
            continue;
        }
        if (intoFriend && !_paused) {
            // The running job is cancelled before the updater is removed, so the agent does not
            // keep a half-finished job through the pause.
            agent->CancelCurrentJob();
            agent->RemoveUpdater(_services.Updater);
        } else if (outOfFriend && !intoFriend && _paused) {
            // Only figures taken off are put back, so none is stepped twice a frame.
            agent->CancelCurrentJob();
            agent->SetUpdater(_services.Updater);
        }
    }
    // Set only after the loop, because the loop tests _paused for every figure. Changing it inside
    // would leave all figures after the first one untouched.
    if (intoFriend) {
        _paused = true;
    } else if (outOfFriend) {
        _paused = false;
    }
}

} // namespace mirelon::social
