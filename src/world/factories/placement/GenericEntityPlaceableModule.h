#pragma once

#include "kernel/messages/MessageSender.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/IPlaceableModule.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mirelon::kernel {
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel

namespace mirelon::world {

class GameEntity;
class IPlacementEnvironment;

// The services every placeable module is built with.
struct PlacementContext {
    IPlacementEnvironment& Environment;
    kernel::IMessageBus& Bus;
    const kernel::ILoca& Loca;
};

// The generic rule, used for the buildings without a rule of their own: not on the entrance strip
// (Y below 30), not on another object or a walking character, only on unlocked cells, not on a path
// of the own park, and on the terrain the product is made for. The invalid cells are renewed on
// every flip, deformation and rotation and, while the entity is being placed, on every move; the
// reason is always PlaceOccupied.
//
// The module does not own its entity: the entity owns the module and is passed at construction.
class GenericEntityPlaceableModule : public IPlaceableModule, public ISpatialStateListener {
public:
    // Agents, the entrance strip and the own park's paths are the same for every rule.
    static constexpr std::int32_t EntranceStripEndY = 30;

    GenericEntityPlaceableModule(GameEntity& entity, PlacementContext context);

    void OnSpatialMoved(Cell oldCell, Cell newCell, std::span<const Cell> oldOccupiedCells) override;
    void OnSpatialFlipped(std::span<const Cell> oldOccupiedCells) override;
    void OnDeformed(std::span<const Cell> oldOccupiedCells) override;
    void OnSpatialRotated(float rotationCenterX, float rotationCenterY, std::int32_t degree) override;

    // The lists of the last renewal (empty until the first spatial change).
    std::vector<Cell> GetInvalidCells(std::vector<NotPlaceableReason>& reasons) override;
    CellSet GetOccupiedCells() const override;
    std::vector<Cell> GetValidCells(const std::vector<Cell>* invalidCells) const override;
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;
    void HighlightEntities() override;
    void PlacementCanceled() override {}
    void PlacementCommit() override {}
    Cell PlacementStartCell() const override { return _placementStartCell; }
    void SetPlacementStartCell(Cell cell) override { _placementStartCell = cell; }
    std::int32_t PlacementStartRotation() const override { return _placementStartRotation; }
    void SetPlacementStartRotation(std::int32_t rotation) override { _placementStartRotation = rotation; }
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override;
    bool MayStartPlacement() override { return true; }

    virtual bool IsOnBorder(Cell cell, std::int32_t x, std::int32_t y) const;
    // True when a non-ground entity other than this one and without an agent module stands at
    // `cell` moved by (x, y).
    virtual bool AnyBlockedEntities(Cell cell, std::int32_t x, std::int32_t y) const;

    // The product's terrain flags; false without a product. The terrain editor asks them too.
    bool WaterPlaceable() const;
    bool GroundPlaceable() const;
    // What the rule reads the park through; an extension piece of an enclosure shares it.
    const PlacementContext& Context() const { return _context; }

protected:
    virtual std::vector<Cell> FindInvalidCells();

    GameEntity& Entity() const { return _entity; }
    const kernel::MessageSender& Sender() const { return _sender; }

    // The generic rule and probe; the outside rule leaves the entrance strip out.
    std::vector<Cell> GenericInvalidCells(bool entranceStrip) const;
    bool GenericProbe(Cell cell, bool entranceStrip) const;

    // The building blocks of the rules.
    bool OnEntranceStrip(Cell cell) const { return cell.Y() < EntranceStripEndY; }
    bool Unlocked(Cell cell) const;
    bool OwnParkPathAt(Cell cell) const;
    // The terrain test: true when the cell's water state equals the product's GroundPlaceable, so a
    // ground-placeable product fits land only and any other product water only. An entity without
    // a product fails it everywhere: nothing is placed on terrain that cannot be judged.
    bool TerrainInvalid(Cell cell) const;
    bool OtherNonGroundEntityAt(Cell cell, bool ignoreAgents) const;

    // The cells the entity would occupy with its reference cell on `cell`.
    std::vector<Cell> MovedCells(Cell cell) const;
    // Unique, in order of first appearance.
    static std::vector<Cell> WithoutRepetitions(const std::vector<Cell>& cells);

private:
    void RenewInvalidCellsAndReasons();
    void RotateEntityToPath();

    GameEntity& _entity;
    PlacementContext _context;
    std::vector<Cell> _invalidCells;
    std::vector<NotPlaceableReason> _reasons;
    Cell _placementStartCell;
    std::int32_t _placementStartRotation = 0;
    bool _rotatingToPath = false;
    kernel::MessageSender _sender{this};
};

// The generic rule without the entrance strip: decorations and most buildings.
class OutsideEntityPlaceableModule : public GenericEntityPlaceableModule {
public:
    using GenericEntityPlaceableModule::GenericEntityPlaceableModule;
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;

protected:
    std::vector<Cell> FindInvalidCells() override;
};

// Path tiles: a tile may go over a tile of another material (the replacement command swaps them),
// never over one of its own; otherwise only on unlocked cells free of objects other than waste, on
// the terrain its product is made for. Agents and the entrance strip do not matter.
class GroundPathPlaceableModule : public GenericEntityPlaceableModule {
public:
    using GenericEntityPlaceableModule::GenericEntityPlaceableModule;
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;

protected:
    std::vector<Cell> FindInvalidCells() override;

private:
    // The path entities at `cell` other than this tile.
    EntitySequence OtherPathsAt(Cell cell) const;
    bool AnyOfSameTemplate(const EntitySequence& paths) const;
    bool BlockedByObject(Cell cell) const;
};

} // namespace mirelon::world
