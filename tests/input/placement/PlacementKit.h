/*
 * Builds the entities that the placement tests move about, without meshes or a park around them.
 * KitObject joins a spatial module and a KitPlaceable; the placement modes ask that module whether
 * a spot is free and report commit or cancel to it, where counters record the calls. A test steers
 * the answers through the module's public fields, before or during a placement.
 */
#pragma once

#include "world/entities/GameEntity.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Small entities for the placement-mode tests: a rectangle of cells whose placement is refused at
// the anchors listed in `blocked`.

namespace mirelon::input::testing {

using world::Cell;
using world::CellSet;

inline Cell At(int x, int y) {
    return Cell::GetCell(x, y);
}

class KitPlaceable : public world::GameEntityModule, public world::IPlaceableModule {
public:
    // The anchor alone decides, and the answer is all or nothing. A 2 x 2 object at (10, 10)
    // reports its four cells when (10, 10) is blocked, but none when just (11, 10) is.
    std::vector<Cell> GetInvalidCells(std::vector<world::NotPlaceableReason>& reasons) override {
        reasons.clear();
        if (!IsBlocked(Owner()->Spatial()->GetCell())) {
            return {};
        }
        reasons.push_back(world::NotPlaceableReason::PlaceOccupied());
        const CellSet& cells = Owner()->Spatial()->OccupiedCells();
        return {cells.begin(), cells.end()};
    }
    CellSet GetOccupiedCells() const override { return Owner()->Spatial()->OccupiedCells(); }
    std::vector<Cell> GetValidCells(const std::vector<Cell>*) const override { return {}; }
    bool AnyInvalidCellsAt(Cell cell, bool) override { return IsBlocked(cell); }
    void HighlightEntities() override {}
    void PlacementCanceled() override { ++canceled; }
    void PlacementCommit() override { ++committed; }
    Cell PlacementStartCell() const override { return _startCell; }
    void SetPlacementStartCell(Cell cell) override { _startCell = cell; }
    std::int32_t PlacementStartRotation() const override { return _startRotation; }
    void SetPlacementStartRotation(std::int32_t rotation) override { _startRotation = rotation; }
    // Answers at once, inside the call, where a real question would wait for the player.
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override { confirmed(answer); }
    bool MayStartPlacement() override { return mayStart; }

    // Three independent sources, any of which refuses the cell. An empty blockedBy is tested
    // first, because calling an empty std::function throws.
    bool IsBlocked(Cell cell) const {
        return blockEverywhere || blocked.contains({cell.X(), cell.Y()}) || (blockedBy && blockedBy(cell));
    }

    std::set<std::pair<int, int>> blocked;
    bool blockEverywhere = false;
    // Cells the rest of the park holds.
    std::function<bool(Cell)> blockedBy;
    bool answer = true;
    bool mayStart = true;
    int committed = 0;
    int canceled = 0;

private:
    Cell _startCell;
    std::int32_t _startRotation = 0;
};

// Marks an entity as an animal; it belongs to no enclosure, and tests can change the type it
// accepts.
struct KitAnimalData : world::GameEntityModule, world::IAnimalDataProvider {
    std::string AnimalTemplateId() const override { return "dino"; }
    void RefreshAnimations() override {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AllowedEnclosureType() const override { return allowedType; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
    std::string allowedType = "grass";
};

// A rectangle of cells anchored at its bottom-left cell, with a KitPlaceable.
inline world::GameEntityPtr KitObject(Cell anchor, int width, int height,
                                      KitPlaceable** placeable = nullptr) {
    auto entity = world::GameEntity::Create();
    auto spatial = std::make_shared<world::SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    // The cells are relative to the anchor, starting at (0, 0), so width 2 at anchor (6, 6) covers
    // x 6 and 7.
    spatial->Init(static_cast<float>(anchor.X()), static_cast<float>(anchor.Y()),
                  CellSet(0, 0, width, height));
    auto module = std::make_shared<KitPlaceable>();
    entity->AddModule(module);
    // The pointer is borrowed: the entity owns the module, so it is valid as long as the entity
    // lives.
    if (placeable != nullptr) {
        *placeable = module.get();
    }
    return entity;
}

} // namespace mirelon::input::testing
