#pragma once

#include "world/entities/ISpatialModule.h"

#include <functional>
#include <memory>
#include <span>

namespace mirelon::world {

// What both spatial modules share: position, counters, ground tiles and the listener passes.
class ISpatialStateListener;

class SpatialModuleBase : public ISpatialModule {
public:
    explicit SpatialModuleBase(GameEntity* owner);
    ~SpatialModuleBase() override;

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
    void SetRotation(std::int32_t rotation) override;
    float Scale() const override { return _scale; }
    void SetScale(float scale) override;

    bool Occupies(Cell cell) const override { return OccupiedCells().Contains(cell); }
    std::optional<Cell> PinCenterCell() const override;
    std::vector<Cell> ToGlobal(const CellSet& cells) const override;
    Cell ToGlobal(Cell cell) const override { return cell.Translated(_cell); }
    std::vector<Cell> ToLocal(const CellSet& cells) const override;
    Cell ToLocal(Cell cell) const override {
        return Cell::GetCell(cell.X() - _cell.X(), cell.Y() - _cell.Y());
    }
    std::int32_t CompareRenderOrder(const ISpatialModule& other) const override;
    // Made when first asked for, so an unwatched module keeps no event.
    platform::Event<>& PlaceChanged() override;

protected:
    // Floors a position into the reference cell and the offset within it.
    void SetPosition(float x, float y);
    void AddOffset(float dx, float dy);
    std::vector<Cell> CopyOccupied() const;
    // Nothing when the cell did not change; otherwise one revision, the ground tiles, one pass.
    void MovedNotification(Cell oldCell, Cell newCell, std::span<const Cell> oldCells);
    void Notify(const std::function<void(ISpatialStateListener&)>& call);
    // Moves the reference cell, telling the place's watchers when it changed.
    void SetCell(Cell cell);
    void TellPlaceChanged() const;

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
    std::unique_ptr<platform::Event<>> _placeChanged;
};

// A footprint that the entities of one template share instead of holding copies. Its mirror image
// is made on the first flip of any of them and shared as well; the mirror's mirror is this
// footprint again. Never changed once made: an entity whose footprint changes takes a new one.
// The mirror is made without a lock, as entities live on the frame loop's thread.
class SharedFootprint {
public:
    explicit SharedFootprint(CellSet cells) : _cells(std::move(cells)) {}
    const CellSet& Cells() const { return _cells; }
    // Null stays null (the empty footprint).
    static std::shared_ptr<const SharedFootprint>
    Mirrored(const std::shared_ptr<const SharedFootprint>& footprint);

private:
    CellSet _cells;
    // Strong from the footprint that made the mirror, weak back to it, so a pair is no cycle.
    mutable std::shared_ptr<const SharedFootprint> _mirror;
    mutable std::weak_ptr<const SharedFootprint> _mirrorOf;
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
    // The same with a footprint shared with other entities (null: none); the passes are the same.
    void Init(float x, float y, std::shared_ptr<const SharedFootprint> localOccupiedCells);
    // A footprint equal in content to the current one is not adopted. Deformed goes out before
    // moved; a reset that changes neither sends nothing.
    void Reset(float x, float y, CellSet localOccupiedCells, std::optional<CellSet> innerArea) override;
    void Flip() override;
    const CellSet& LocalCells() const override;
    const CellSet& OccupiedCells() const override { return _occupiedCells; }
    // Never null: an empty set until an inner area is given; after a reset without one it keeps
    // the last placed inner area.
    const CellSet* InnerArea() const override;
    bool HasInnerArea() const override { return _hasInnerArea; }
    void SetHasInnerArea(bool hasInnerArea) override { _hasInnerArea = hasInnerArea; }
    // Turns the occupied cells in place and re-anchors at their bottom-left cell; the caller has
    // already stored the new absolute Rotation. No moved pass; the inner area does not turn.
    void RotateAround(float rotX, float rotY, float rotation) override;
    void UpdateBottomLeftCell() override;

private:
    // Only enclosures have an inner area; the other modules keep no room for one.
    struct InnerAreaSets {
        std::optional<CellSet> local;
        CellSet placed;
    };

    // A null footprint keeps the current one; another is moved from.
    void ResetTo(float x, float y, CellSet* localOccupiedCells, std::optional<CellSet> innerArea);
    void RenewGlobalCells();
    void Adopt(CellSet localOccupiedCells);

    // Null for an empty footprint.
    std::shared_ptr<const SharedFootprint> _localCells;
    CellSet _occupiedCells;
    // Made when an inner area is first given, then kept.
    std::unique_ptr<InnerAreaSets> _innerArea;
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
