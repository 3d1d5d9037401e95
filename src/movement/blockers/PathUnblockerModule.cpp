/*
 * Writes a path tile's cells into the walkability grid and closes them when the tile moves or
 * goes. On a state change other than Placing, BlockOld closes the cells remembered from the last
 * opening and has the tiles around that spot open theirs again. UnblockPath then opens the present
 * cells by shape and remembers them with the tile's position for the next change.
 */
#include "movement/blockers/PathUnblockerModule.h"

#include "movement/PathNetwork.h"
#include "park/paths/PathDataProviderModule.h"
#include "park/paths/PathTileType.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <array>

namespace mirelon::movement {

PathUnblockerModule::PathUnblockerModule(PathNetwork* network, PathGroups group)
    : _network(network), _group(group) {}

world::CellSet PathUnblockerModule::GetOccupiedCells() const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return {};
    }
    return owner->Spatial()->OccupiedCells();
}

void PathUnblockerModule::BlockPath() {
    if (_network == nullptr) {
        return;
    }
    const world::CellSet cells = GetOccupiedCells();
    _network->SetInaccessibleCells(&cells, PathGroups::All);
}

void PathUnblockerModule::UnblockPath() {
    const world::GameEntity* owner = Owner();
    if (_network == nullptr || owner == nullptr || owner->Spatial() == nullptr) {
        return;
    }
    const world::ISpatialModule& spatial = *owner->Spatial();
    // Chosen again at each opening because the tile may have crossed the line: y 33 gives
    // ParkPaths, while y 32 exactly still gives EntrancePaths.
    _group = spatial.Y() > 32.0f ? PathGroups::ParkPaths : PathGroups::EntrancePaths;
    // Starting from closed cells keeps groups of an earlier shape, such as a border that is now
    // inner ground, from staying on.
    BlockPath();
    const world::CellSet occupied = GetOccupiedCells();
    _oldOccupiedCells = occupied;
    _oldCell = spatial.GetCell();

    const auto* tile = owner->GetModule<park::PathDataProviderModule>();
    const park::PathTileType type = tile != nullptr ? tile->TileType() : park::PathTileType::Enclosed;
    // The shape is relative to the tile, so it is moved to the tile's cell before it is compared
    // with the occupied cells.
    const world::CellSet inner = park::InnerCells(type).Translated(_oldCell.X(), _oldCell.Y());
    _network->SetAccessibleCells(&inner, _group);
    // Taking the inner cells out means that no cell is opened both for walkers and as border.
    world::CellSet border = occupied;
    for (const world::Cell cell : inner) {
        border.Remove(cell);
    }
    _network->SetAccessibleCells(&border, PathGroups::PathBorders);
}

void PathUnblockerModule::BlockOld() {
    if (_network == nullptr || !_oldOccupiedCells) {
        return;
    }
    _network->SetInaccessibleCells(&*_oldOccupiedCells, PathGroups::All);
    const world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // One tile size along each axis reaches the four direct neighbours; diagonal tiles are not
    // visited.
    constexpr std::array<std::array<std::int32_t, 2>, 4> around{{{park::PathTileSize, 0},
                                                                 {0, -park::PathTileSize},
                                                                 {-park::PathTileSize, 0},
                                                                 {0, park::PathTileSize}}};
    std::vector<park::IPathUnblocker*> neighbours;
    for (const auto& [dx, dy] : around) {
        for (const world::GameEntityPtr& entity :
             owner->EntityManager().GetPathEntities(_oldCell.Translated(dx, dy))) {
            // A tile moved by one step can itself be found beside its old spot;
            // OnEntityStateChanged opens it afterwards.
            if (entity.get() == owner) {
                continue;
            }
            if (auto* unblocker = entity->GetModule<park::IPathUnblocker>()) {
                neighbours.push_back(unblocker);
            }
        }
    }
    // Their arms towards the old spot close or open with their current shapes.
    for (park::IPathUnblocker* unblocker : neighbours) {
        unblocker->UnblockPath();
    }
}

void PathUnblockerModule::OnEntityStateChanged(world::GameEntityState, world::GameEntityState newState) {
    if (newState == world::GameEntityState::Placing) {
        return;
    }
    // This must run before UnblockPath, which overwrites the remembered cells and position. In the
    // other order, a tile whose old and new cells overlap would have its new cells closed.
    if (_oldOccupiedCells && !_oldOccupiedCells->Empty()) {
        BlockOld();
    }
    UnblockPath();
}

void PathUnblockerModule::Dispose() {
    const world::GameEntity* owner = Owner();
    // While the tile is in Placing its present cells need not be ones this module opened, so the
    // grid is left alone.
    if (_network != nullptr &&
        (owner == nullptr || owner->CurrentState() != world::GameEntityState::Placing)) {
        BlockPath();
    }
}

} // namespace mirelon::movement
