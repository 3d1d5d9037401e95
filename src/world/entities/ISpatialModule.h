#pragma once

#include "platform/core/EventFwd.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"
#include "world/grid/PathNode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::world {

// An entity's place on the grid: its reference cell and exact position, the cells it occupies,
// rotation, mirror state and scale. Every change is told to the owner's ISpatialStateListener
// modules in module order and counted in StateRevision.
class ISpatialModule : public virtual IGameEntityModule {
public:
    virtual Cell GetCell() const = 0;
    // The 2 x 2 block of the reference cell, and the block before the last block change.
    virtual const std::optional<PathNode>& GroundTile() const = 0;
    virtual const std::optional<PathNode>& LastGroundTile() const = 0;
    virtual bool Flipped() const = 0;
    // Only stores the flag.
    virtual void SetFlipped(bool flipped) = 0;
    virtual std::int32_t StateRevision() const = 0;
    virtual bool IgnorePlacement() const = 0;
    virtual void SetIgnorePlacement(bool ignore) = 0;
    virtual float Y() const = 0;
    virtual float X() const = 0;
    virtual std::int32_t Rotation() const = 0;
    // Only stores the value.
    virtual void SetRotation(std::int32_t rotation) = 0;
    virtual float Scale() const = 0;
    virtual void SetScale(float scale) = 0;
    virtual void MoveTo(Cell cell) = 0;
    virtual void MoveTo(float x, float y) = 0;
    virtual void Move(float dx, float dy) = 0;
    // The footprint is adopted (a clone is the caller's to make).
    virtual void Init(float x, float y, CellSet localOccupiedCells) = 0;
    virtual void Reset(float x, float y, CellSet localOccupiedCells, std::optional<CellSet> innerArea) = 0;
    virtual void Flip() = 0;
    virtual const CellSet& LocalCells() const = 0;
    virtual const CellSet& OccupiedCells() const = 0;
    // Null when the module keeps no inner area.
    virtual const CellSet* InnerArea() const = 0;
    virtual bool HasInnerArea() const = 0;
    virtual void SetHasInnerArea(bool hasInnerArea) = 0;
    virtual bool Occupies(Cell cell) const = 0;
    // The local cell nearest the footprint's barycenter; none for an empty footprint.
    virtual std::optional<Cell> PinCenterCell() const = 0;
    virtual std::vector<Cell> ToGlobal(const CellSet& cells) const = 0;
    virtual Cell ToGlobal(Cell cell) const = 0;
    virtual std::vector<Cell> ToLocal(const CellSet& cells) const = 0;
    virtual Cell ToLocal(Cell cell) const = 0;
    // 1 when this entity is drawn after the other, -1 before, 0 when undecided.
    virtual std::int32_t CompareRenderOrder(const ISpatialModule& other) const = 0;
    virtual void RotateAround(float rotX, float rotY, float rotation) = 0;
    virtual void UpdateBottomLeftCell() = 0;
    // Raised once X, Y, Rotation or Scale has changed, also within a cell: what follows the
    // place need not ask every frame.
    virtual platform::Event<>& PlaceChanged() = 0;
};

} // namespace mirelon::world
