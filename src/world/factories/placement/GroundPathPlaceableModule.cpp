/*
 * Holds two variants of the generic placement rule. The outside variant reuses the generic checks
 * with the entrance strip switched off. The path variant first looks for other path tiles and lets
 * their templates decide, and turns to its cell checks only where there are none. Both plug into
 * the base class through FindInvalidCells, whose result the base stores, and AnyInvalidCellsAt,
 * which answers for a candidate anchor.
 */
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/factories/placement/GenericEntityPlaceableModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkObjectDataProvider.h"

namespace mirelon::world {

std::vector<Cell> OutsideEntityPlaceableModule::FindInvalidCells() {
    return GenericInvalidCells(false);
}

bool OutsideEntityPlaceableModule::AnyInvalidCellsAt(Cell cell, bool) {
    return GenericProbe(cell, false);
}

namespace {

std::string PathTemplateId(const GameEntity& entity) {
    const IParkObjectDataProvider* data = entity.Data();
    return data != nullptr ? data->TemplateId() : std::string();
}

} // namespace

EntitySequence GroundPathPlaceableModule::OtherPathsAt(Cell cell) const {
    EntitySequence others;
    for (const GameEntityPtr& path : Entity().EntityManager().GetPathEntities(cell)) {
        // Without this test a tile already registered at the cell would find itself and be refused
        // as its own material.
        if (path.get() != &Entity()) {
            others.push_back(path);
        }
    }
    return others;
}

bool GroundPathPlaceableModule::AnyOfSameTemplate(const EntitySequence& paths) const {
    const std::string own = PathTemplateId(Entity());
    for (const GameEntityPtr& path : paths) {
        if (PathTemplateId(*path) == own) {
            return true;
        }
    }
    return false;
}

bool GroundPathPlaceableModule::BlockedByObject(Cell cell) const {
    for (const GameEntityPtr& object :
         Entity().EntityManager().GetLayerEntitiesAt(cell, SilentEntityManager::LAYER_GAME_OBJECT)) {
        // Waste is passed over and the search goes on, so waste lying with another object does not
        // hide it.
        if (!object->HasModule<IWasteModule>()) {
            return true;
        }
    }
    return false;
}

std::vector<Cell> GroundPathPlaceableModule::FindInvalidCells() {
    const CellSet occupied = GetOccupiedCells();
    const ISpatialModule* spatial = Entity().Spatial();
    if (spatial != nullptr) {
        const EntitySequence others = OtherPathsAt(spatial->GetCell());
        if (!others.empty()) {
            // Another material is replaced, the same material is refused: the anchor decides for
            // the whole tile.
            return AnyOfSameTemplate(others) ? std::vector<Cell>(occupied.begin(), occupied.end())
                                             : std::vector<Cell>();
        }
    }
    const bool water = WaterPlaceable();
    const bool ground = GroundPlaceable();
    std::vector<Cell> invalid;
    for (const Cell cell : occupied) {
        const bool isWater = Context().Environment.IsCellWater(cell.X(), cell.Y());
        // A land cell passes only with water false and ground true, a water cell only with water
        // true and ground false. Equal flags, as for an entity without a product, therefore reject
        // every cell.
        if (!Unlocked(cell) || BlockedByObject(cell) || isWater != water || isWater == ground) {
            invalid.push_back(cell);
        }
    }
    return invalid;
}

// Tests the given cell only and leaves the terrain out, so FindInvalidCells can still reject the
// tile once it is there.
bool GroundPathPlaceableModule::AnyInvalidCellsAt(Cell cell, bool) {
    const EntitySequence others = OtherPathsAt(cell);
    if (!others.empty()) {
        return AnyOfSameTemplate(others);
    }
    return !Unlocked(cell) || BlockedByObject(cell);
}

} // namespace mirelon::world
