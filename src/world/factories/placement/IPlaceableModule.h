#pragma once

#include "world/entities/EntityModule.h"
#include "world/factories/placement/NotPlaceableReason.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mirelon::world {

// Where an entity may stand, as the placement modes ask it: the first module of an entity that
// implements this answers for it.
//
// Expected order: MayStartPlacement before a product placement starts; HighlightEntities once the
// mode runs; GetInvalidCells whenever the mode renews its display and on confirm (any cell fails
// the confirmation), AnyInvalidCellsAt for candidate anchors; then UserConfirmPlacement, and
// PlacementCommit or PlacementCanceled.
class IPlaceableModule : public virtual EntityModule {
public:
    // The cells of the current position that are not allowed, and the reasons (replacing the
    // content of `reasons`). Results are copies: a caller keeps what it was given.
    virtual std::vector<Cell> GetInvalidCells(std::vector<NotPlaceableReason>& reasons) = 0;
    virtual CellSet GetOccupiedCells() const = 0;
    // The occupied cells without the invalid ones; all occupied cells when invalidCells is null.
    virtual std::vector<Cell> GetValidCells(const std::vector<Cell>* invalidCells) const = 0;
    // Would the entity be invalid with its reference cell on `cell`.
    virtual bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) = 0;
    // Shows which other entities suit this one.
    virtual void HighlightEntities() = 0;
    virtual void PlacementCanceled() = 0;
    virtual void PlacementCommit() = 0;
    // Where an entity carried along in a move started, stored for the placement mode.
    virtual Cell PlacementStartCell() const = 0;
    virtual void SetPlacementStartCell(Cell cell) = 0;
    virtual std::int32_t PlacementStartRotation() const = 0;
    virtual void SetPlacementStartRotation(std::int32_t rotation) = 0;
    // Asks the user where needed; calls `confirmed(true)` to go on (possibly later, from a popup).
    virtual void UserConfirmPlacement(std::function<void(bool)> confirmed) = 0;
    // False stops a product placement before it starts.
    virtual bool MayStartPlacement() = 0;
};

} // namespace mirelon::world
