#pragma once

#include "world/factories/placement/GenericEntityPlaceableModule.h"

#include <string>

namespace mirelon::world {

class IEnclosureContainerModule;

// An enclosure: the generic rule, except that enclosure objects, enclosure decorations and walking
// characters (animals included) never block it, so an enclosure moves over its own contents.
class EnclosurePlaceableModule : public GenericEntityPlaceableModule {
public:
    using GenericEntityPlaceableModule::GenericEntityPlaceableModule;
    // The given cell only, not the enclosure's shape.
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;

protected:
    std::vector<Cell> FindInvalidCells() override;

private:
    bool BlockerAt(Cell cell) const;
};

// The 4 x 4 preview block of an enclosure extension: a bare entity in no entity manager, so
// blockers come from the own park's manager. It has no product, so there is no terrain test.
class EnclosureExtensionPlaceableModule : public GenericEntityPlaceableModule {
public:
    EnclosureExtensionPlaceableModule(GameEntity& entity, std::string enclosureType,
                                      PlacementContext context);
    const std::string& EnclosureType() const { return _enclosureType; }
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;

protected:
    std::vector<Cell> FindInvalidCells() override;

private:
    bool CellInvalid(Cell cell) const;
    std::string _enclosureType;
};

// The enclosure found under an object, decoration or animal: the first container met going
// through its cells in set order and the entities at each; owner is the enclosure entity.
struct EnclosureUnder {
    GameEntityPtr Owner;
    IEnclosureContainerModule* Container = nullptr;
    bool UnderConstruction = false;
    explicit operator bool() const { return Container != nullptr; }
};

// What the object, decoration and animal rules share: they stand only inside an enclosure, which
// decides the rest.
class EnclosureContentPlaceableModule : public GenericEntityPlaceableModule {
public:
    using GenericEntityPlaceableModule::GenericEntityPlaceableModule;

protected:
    EnclosureUnder FindEnclosureUnder(const std::vector<Cell>& cells) const;
    // The moved-cells part of the probe: no enclosure under them, an enclosure under construction,
    // an own-park path, a blocker or a cell outside the enclosure's inner cells makes it true; an
    // animal blocks only when animalBlocks. Returns the enclosure when every cell passes.
    EnclosureUnder ProbeMovedCells(Cell cell, bool animalBlocks, bool& invalid) const;
    // Writes the enclosure found at the current cells into the record; returns that enclosure.
    GameEntityPtr CommitEnclosureInstanceId();
    // The decoration and animal rule: without an enclosure, or with one under construction, all
    // occupied cells and the no-enclosure reason; with an enclosure (also one under construction)
    // then the container's cells and reasons. Cells without repetitions.
    std::vector<Cell> ContainerInvalidCells(std::vector<NotPlaceableReason>& reasons);
    std::vector<Cell> CurrentCells() const;
    std::string AllowedEnclosureType() const;
};

// Water holes, troughs, toys and lairs: one of each type per enclosure, and a breeding lair stays in
// its enclosure. Moving a need-serving object into another enclosure asks the player first (its
// charges are lost).
class EnclosureObjectPlaceableModule : public EnclosureContentPlaceableModule {
public:
    using EnclosureContentPlaceableModule::EnclosureContentPlaceableModule;
    // Computed afresh on each call.
    std::vector<Cell> GetInvalidCells(std::vector<NotPlaceableReason>& reasons) override;
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;
    void PlacementCommit() override;
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override;
    // True when the container holds another object of this object's type.
    bool IsAlreadyPlaced(const IEnclosureContainerModule& container) const;
};

class EnclosureDecorationPlaceableModule : public EnclosureContentPlaceableModule {
public:
    using EnclosureContentPlaceableModule::EnclosureContentPlaceableModule;
    // Computed afresh on each call.
    std::vector<Cell> GetInvalidCells(std::vector<NotPlaceableReason>& reasons) override;
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;
    void PlacementCommit() override;
};

} // namespace mirelon::world
