#pragma once

#include "world/entities/ISpatialModule.h"

#include <functional>
#include <span>

namespace mirelon::world {

// What both spatial modules share: position, counters, ground tiles and the listener passes.
class ISpatialStateListener;

class SpatialModuleBase : public ISpatialModule {
public:
    explicit SpatialModuleBase(GameEntity* owner) { SetOwner(owner); }

    GameEntity* Owner() const override { return _owner; }
    void SetOwner(GameEntity* owner) override { _owner = owner; }

    Cell GetCell() const override { return _cell; }
    const std::optional<PathNode>& GroundTile() const override { return _groundTile; }
    const std::optional<PathNode>& LastGroundTile() const override { return _lastGroundTile; }
    bool Flipped() const override { return _flipped; }
    void SetFlipped(bool flipped) override { _flipped = flipped; }
    std::int32_t StateRevision() const override { return _stateRevision; }
    bool IgnorePlacement() const override { return _ignorePlacement; }
    void SetIgnorePlacement(bool ignore) override { _ignorePlacement = ignore; }
    float X() const override { return static_cast<float>(_cell.X()) + _offsetX; }
    float Y() const override { return static_cast<float>(_cell.Y()) + _offsetY; }
    std::int32_t Rotation() const override { return _rotation; }
    void SetRotation(std::int32_t rotation) override { _rotation = rotation; }
    float Scale() const override { return _scale; }
    void SetScale(float scale) override { _scale = scale; }

    bool Occupies(Cell cell) const override { return OccupiedCells().Contains(cell); }
    std::optional<Cell> PinCenterCell() const override;
    std::vector<Cell> ToGlobal(const CellSet& cells) const override;
    Cell ToGlobal(Cell cell) const override { return cell.Translated(_cell); }
    std::vector<Cell> ToLocal(const CellSet& cells) const override;
    Cell ToLocal(Cell cell) const override {
        return Cell::GetCell(cell.X() - _cell.X(), cell.Y() - _cell.Y());
    }
    std::int32_t CompareRenderOrder(const ISpatialModule& other) const override;

protected:
    // Floors a position into the reference cell and the offset within it.
    void SetPosition(float x, float y);
    void AddOffset(float dx, float dy);
    std::vector<Cell> CopyOccupied() const;
    // Nothing when the cell did not change; otherwise one revision, the ground tiles, one pass.
    void MovedNotification(Cell oldCell, Cell newCell, std::span<const Cell> oldCells);
    void Notify(const std::function<void(ISpatialStateListener&)>& call);

    Cell _cell;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
    std::int32_t _stateRevision = 0;
    bool _hasInnerArea = false;

private:
    GameEntity* _owner = nullptr;
    std::optional<PathNode> _groundTile;
    std::optional<PathNode> _lastGroundTile;
    std::int32_t _rotation = 0;
    float _scale = 1.0f;
    bool _flipped = false;
    bool _ignorePlacement = false;
};

// The spatial module of everything placed with a footprint: the occupied cells are always the
// local cells moved by the reference cell.
class SpatialModule final : public SpatialModuleBase {
public:
    explicit SpatialModule(GameEntity* owner) : SpatialModuleBase(owner) {}

    void MoveTo(Cell cell) override;
    void MoveTo(float x, float y) override;
    void Move(float dx, float dy) override;
    // Sends moved and then deformed to each listener, even when the cell did not change.
    void Init(float x, float y, CellSet localOccupiedCells) override;
    // A footprint equal in content to the current one is not adopted. Deformed goes out before
    // moved; a reset that changes neither sends nothing.
    void Reset(float x, float y, CellSet localOccupiedCells, std::optional<CellSet> innerArea) override;
    void Flip() override;
    const CellSet& LocalCells() const override { return _localCells; }
    const CellSet& OccupiedCells() const override { return _occupiedCells; }
    const CellSet* InnerArea() const override { return &_innerArea; }
    bool HasInnerArea() const override { return _hasInnerArea; }
    void SetHasInnerArea(bool hasInnerArea) override { _hasInnerArea = hasInnerArea; }
    // Turns the occupied cells in place and re-anchors at their bottom-left cell; the caller has
    // already stored the new absolute Rotation. No moved pass; the inner area does not turn.
    void RotateAround(float rotX, float rotY, float rotation) override;
    void UpdateBottomLeftCell() override;

private:
    void ResetTo(float x, float y, const CellSet* localOccupiedCells, std::optional<CellSet> innerArea);
    void RenewGlobalCells();

    CellSet _localCells;
    CellSet _occupiedCells;
    std::optional<CellSet> _localInnerArea;
    CellSet _innerArea;
    float _lastSeenRotation = 0.0f;
};

// The spatial module of walking characters: one cell set, never moved by the cell; the actor
// moves the character with MoveTo(x, y) every frame.
class SimpleSpatialModule final : public SpatialModuleBase {
public:
    explicit SimpleSpatialModule(GameEntity* owner) : SpatialModuleBase(owner) {}

    void MoveTo(Cell cell) override;
    void MoveTo(float x, float y) override;
    void Move(float dx, float dy) override;
    void Init(float x, float y, CellSet localOccupiedCells) override;
    // The moved pass carries the adopted set as the old cells; the inner area is ignored.
    void Reset(float x, float y, CellSet localOccupiedCells, std::optional<CellSet> innerArea) override;
    void Flip() override;
    const CellSet& LocalCells() const override { return _cells; }
    const CellSet& OccupiedCells() const override { return _cells; }
    const CellSet* InnerArea() const override { return nullptr; }
    bool HasInnerArea() const override { return _hasInnerArea; }
    void SetHasInnerArea(bool hasInnerArea) override { _hasInnerArea = hasInnerArea; }
    void RotateAround(float, float, float) override {}
    void UpdateBottomLeftCell() override {}

private:
    CellSet _cells;
};

} // namespace mirelon::world
