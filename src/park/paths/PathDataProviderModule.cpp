/*
 * Keeps a path tile's shape, the tiles around it and the park's entrance flags in step with edits.
 * A shape is a four-bit mask worked out from the entity index, so when one tile changes, its
 * neighbours are asked to recompute theirs. The commits pass the edit to the base provider or a
 * command, then queue an entrance refresh for the end of the frame, which first checks that the
 * park is still loaded. Shapes are refreshed before cells are opened, because a tile opens its
 * cells by its current shape.
 */
#include "park/paths/PathDataProviderModule.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/managers/ParkSeams.h"
#include "park/objects/BuyAgainFlow.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/paths/PathMessages.h"
#include "park/paths/PathSeams.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/Routine.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <array>

namespace mirelon::park {

namespace {

// Right, down, left, up: the order neighbours are refreshed in.
constexpr std::array<std::array<std::int32_t, 2>, 4> NeighbourOffsets{
    {{PathTileSize, 0}, {0, -PathTileSize}, {-PathTileSize, 0}, {0, PathTileSize}}};

// Both parameters are taken by value so that they live in the coroutine's frame: self keeps the
// provider alive across the wait, and step is still there to call afterwards.
platform::Routine RunAtEndOfFrame(std::shared_ptr<PathDataProviderModule> self,
                                  std::function<void(PathDataProviderModule&)> step) {
    co_await platform::EndOfFrame();
    step(*self);
}

} // namespace

PathDataProviderModule::PathDataProviderModule(VOGroundTemplate& templ, VOGround& data,
                                               PathTileServices services)
    : TypedParkObjectDataProvider(templ, data, world::GameEntityTypes::PATHS(),
                                  {"createGround", "updateGround", "removeGround"}),
      _services(services) {
    // With no current park the three pointers stay null, and the methods below then find no paths
    // and refresh no neighbours.
    if (_services.Instances.CurrentEntityManager() != nullptr) {
        Instance& current = _services.Instances.Current();
        _entityManager = &current.EntityManager();
        _network = &current.PathNetwork();
        // Null when the network does not implement routing; RefreshEntranceConnections then only
        // publishes its message.
        _routing = dynamic_cast<park::IPathRouting*>(_network);
    }
    _parkSpawned =
        _services.MessageBus.Subscribe<ParkMessage>([this](const ParkMessage&) { OnParkSpawned(); });
}

PathDataProviderModule::~PathDataProviderModule() = default;

std::optional<world::Cell> PathDataProviderModule::OwnCell() const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return std::nullopt;
    }
    return owner->Spatial()->GetCell();
}

// Uses the record's cell while the tile has no entity or spatial module. Below y = 40 the column x
// = 36 is static throughout, and the columns 32 and 40 only at y = 28, 32 and 36: (32, 28) is
// static, (32, 24) and (36, 40) are not.
bool PathDataProviderModule::IsStatic() const {
    const std::optional<world::Cell> cell = OwnCell();
    const std::int32_t x = cell ? cell->X() : Data().CellX;
    const std::int32_t y = cell ? cell->Y() : Data().CellY;
    if (y >= 40) {
        return false;
    }
    return x == 36 || ((x == 32 || x == 40) && (y == 28 || y == 32 || y == 36));
}

bool PathDataProviderModule::ParkLoaded() const {
    if (_entityManager == nullptr || _services.Instances.CurrentEntityManager() == nullptr) {
        return false;
    }
    // Only addresses are compared and _entityManager is never dereferenced, so the question can be
    // asked after that park is gone. The own park counts as loaded even while a friend's is shown.
    if (&_services.Instances.Own().EntityManager() == _entityManager) {
        return true;
    }
    const Instance* visited = _services.Instances.Friend();
    return visited != nullptr && &visited->EntityManager() == _entityManager;
}

bool PathDataProviderModule::HasPathAt(world::Cell cell) const {
    return _entityManager != nullptr && !_entityManager->GetPathEntities(cell).empty();
}

world::GameEntityPtr PathDataProviderModule::OtherTileOn(world::Cell cell) const {
    if (_entityManager == nullptr) {
        return nullptr;
    }
    for (const world::GameEntityPtr& entity : _entityManager->GetPathEntities(cell)) {
        // The index may list the owner on its own cell too, so it is skipped; otherwise a tile
        // would find itself as the one it covers.
        if (entity && entity.get() != Owner()) {
            return entity;
        }
    }
    return nullptr;
}

// Bit 1 stands for a path to the left, 2 for below, 4 for right and 8 for above. Paths to the left
// and above give 1 | 8 = 9; none gives 0. At x = 0 or y = 0 the neighbour would lie at a negative
// cell and is not looked up.
PathTileType PathDataProviderModule::CalculatePathTileType(std::int32_t x, std::int32_t y) const {
    std::int32_t type = 0;
    if (x >= 1 && HasPathAt(world::Cell::GetCell(x - PathTileSize, y))) {
        type |= 1;
    }
    if (y > 0 && HasPathAt(world::Cell::GetCell(x, y - PathTileSize))) {
        type |= 2;
    }
    if (HasPathAt(world::Cell::GetCell(x + PathTileSize, y))) {
        type |= 4;
    }
    if (HasPathAt(world::Cell::GetCell(x, y + PathTileSize))) {
        type |= 8;
    }
    return static_cast<PathTileType>(type);
}

void PathDataProviderModule::RefreshPathTileType() {
    world::GameEntity* owner = Owner();
    const std::optional<world::Cell> cell = OwnCell();
    if (owner == nullptr || !cell) {
        return;
    }
    _type = CalculatePathTileType(cell->X(), cell->Y());
    // Published after _type is set, so a listener that reads TileType gets the new shape.
    _services.MessageBus.Publish(world::EntitiesUpdatedMessage(_sender, {owner->shared_from_this()}));
}

// The tile on the given cell itself is left out. A refreshed neighbour recomputes only its own
// shape, so the refresh does not spread further.
void PathDataProviderModule::RefreshPathTileTypesAt(world::Cell cell) const {
    if (_entityManager == nullptr) {
        return;
    }
    for (const auto& [dx, dy] : NeighbourOffsets) {
        for (const world::GameEntityPtr& entity :
             _entityManager->GetPathEntities(world::Cell::GetCell(cell.X() + dx, cell.Y() + dy))) {
            if (auto* tile = entity->GetModule<PathDataProviderModule>()) {
                tile->RefreshPathTileType();
            }
        }
    }
}

void PathDataProviderModule::UnblockNeighbors() const {
    const std::optional<world::Cell> cell = OwnCell();
    if (_entityManager == nullptr || !cell) {
        return;
    }
    for (const auto& [dx, dy] : NeighbourOffsets) {
        for (const world::GameEntityPtr& entity :
             _entityManager->GetPathEntities(world::Cell::GetCell(cell->X() + dx, cell->Y() + dy))) {
            if (auto* unblocker = entity->GetModule<IPathUnblocker>()) {
                unblocker->UnblockPath();
            }
        }
    }
}

void PathDataProviderModule::RefreshEntranceConnections() {
    if (_routing != nullptr) {
        // The flags are renewed before the message goes out, so its listeners find the new
        // answers.
        _routing->RefreshEntranceConnections();
    }
    _services.MessageBus.Publish(PathNetworkChangedMessage(_sender));
}

void PathDataProviderModule::AtEndOfFrame(std::function<void(PathDataProviderModule&)> step) {
    if (_services.Host == nullptr) {
        step(*this);
        return;
    }
    // shared_from_this needs the provider to be owned by a shared_ptr, so this must not be reached
    // from the constructor.
    _services.Host->StartRoutine(RunAtEndOfFrame(shared_from_this(), std::move(step)));
}

void PathDataProviderModule::StartDelayedNeighbourUnblock() {
    AtEndOfFrame([](PathDataProviderModule& self) {
        // Asked when the step runs, not when it is queued, since the park can be unloaded in
        // between and the index with it.
        if (self.ParkLoaded()) {
            self.UnblockNeighbors();
        }
    });
}

void PathDataProviderModule::StartDelayedEntranceRefresh() {
    AtEndOfFrame([](PathDataProviderModule& self) {
        if (self.ParkLoaded()) {
            self.RefreshEntranceConnections();
        }
    });
}

// The order matters: the tile's shape first, then its cells opened by that shape, then the
// entrance flags.
void PathDataProviderModule::OnParkSpawned() {
    RefreshPathTileType();
    if (world::GameEntity* owner = Owner()) {
        if (auto* unblocker = owner->GetModule<IPathUnblocker>()) {
            unblocker->UnblockPath();
        }
    }
    RefreshEntranceConnections();
}

void PathDataProviderModule::OnSpatialMoved(world::Cell oldCell, world::Cell newCell,
                                            std::span<const world::Cell>) {
    RefreshPathTileType();
    // A move changes the surroundings of two places: tiles around the old cell can lose a link and
    // those around the new one can gain one.
    AtEndOfFrame([oldCell, newCell](PathDataProviderModule& self) {
        if (self.ParkLoaded()) {
            self.RefreshPathTileTypesAt(oldCell);
            self.RefreshPathTileTypesAt(newCell);
        }
    });
}

void PathDataProviderModule::CommitEntityCreation(const IPlaceableProduct& product, IWarehouseStack* stack) {
    const std::optional<world::Cell> cell = OwnCell();
    const world::GameEntityPtr paved = cell ? OtherTileOn(*cell) : nullptr;
    auto* old = paved ? paved->GetModule<ParkObjectDataProvider>() : nullptr;
    if (old == nullptr) {
        // Also taken when the tile has no cell yet or the one beneath has no data provider.
        ParkObjectDataProvider::CommitEntityCreation(product, stack);
    } else if (UpdatePosition()) {
        // Paving over a tile of another ground: the new tile takes the old one's place.
        std::make_shared<ReplaceGroundCommand>(*this, *old)->Execute();
    }
    StartDelayedNeighbourUnblock();
    StartDelayedEntranceRefresh();
}

void PathDataProviderModule::CommitUpdate(bool premiumMove) {
    const std::optional<world::Cell> cell = OwnCell();
    if (const world::GameEntityPtr covered = cell ? OtherTileOn(*cell) : nullptr) {
        if (auto* tile = covered->GetModule<ParkObjectDataProvider>()) {
            // The covered tile is removed before the move is committed, so that two tiles do not
            // stay on one cell.
            tile->CommitEntityRemoval();
        }
    }
    ParkObjectDataProvider::CommitUpdate(premiumMove);
    UnblockNeighbors();
    StartDelayedEntranceRefresh();
}

void PathDataProviderModule::CommitEntityRemoval() {
    // The removal may take the tile out of its entity: the follow-up holds the provider first.
    auto self = shared_from_this();
    // The neighbours' shapes and cells are not touched here; Dispose takes care of them.
    ParkObjectDataProvider::CommitEntityRemoval();
    StartDelayedEntranceRefresh();
}

void PathDataProviderModule::OnBuy() {
    BuyAnotherPathTile(TemplateId(), OwnCell(), BuyAgainServices::FromLocator(), _sender);
}

std::shared_ptr<server::AbstractCommand>
PathDataProviderModule::CreateEntityCommand(const IPlaceableProduct& product, IWarehouseStack* stack) {
    return std::make_shared<CreateGroundCommand>(product, *this, stack);
}

// The command reports a stack pointer while the caller's callback takes a reference, so the
// wrapper drops a null stack without calling back. An empty callback stays empty. The variant id
// is ignored.
std::shared_ptr<server::AbstractCommand>
PathDataProviderModule::RemoveEntityCommand(RemovalCallback callback, std::optional<std::string>) {
    park::RemoveEntityCommand::Callback onStored;
    if (callback) {
        onStored = [callback = std::move(callback)](server::IWarehouseProduct* stack, world::Cell cell) {
            if (stack != nullptr) {
                callback(*stack, cell);
            }
        };
    }
    return std::make_shared<RemoveGroundCommand>("removeGround", *this, std::move(onStored));
}

void PathDataProviderModule::OnEntityStateChanged(world::GameEntityState, world::GameEntityState newState) {
    // The height is fixed now, from the state just entered, and carried to the end of the frame:
    // 0.01 for Placing, 0 for any other state.
    const float height = newState == world::GameEntityState::Placing ? PlacingHeight : 0.0f;
    AtEndOfFrame([height](PathDataProviderModule& self) {
        // The tile may have left its entity by then, in which case nothing is published.
        if (world::GameEntity* owner = self.Owner()) {
            self._services.MessageBus.Publish(
                PathTileHeightMessage(self._sender, owner->shared_from_this(), height));
        }
    });
}

void PathDataProviderModule::Dispose() {
    _parkSpawned.Dispose();
    const std::optional<world::Cell> cell = OwnCell();
    // A tile of a park that is no longer shown leaves its neighbours alone.
    if (!cell || _entityManager == nullptr || _services.Instances.CurrentEntityManager() != _entityManager) {
        return;
    }
    // Shapes first, since UnblockNeighbors opens cells by them. The neighbours count this tile as
    // a path for as long as the index lists it.
    RefreshPathTileTypesAt(*cell);
    UnblockNeighbors();
}

} // namespace mirelon::park
