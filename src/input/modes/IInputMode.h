#pragma once

#include "kernel/seams/IInputManager.h"
#include "server/seams/IPlacementInputMode.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <functional>
#include <optional>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::input {

using kernel::InputModeStop;
using world::Cell;
using world::CellSet;

// The contract of every input mode: exactly one interprets the park's touches at a time.
class IInputMode : public virtual kernel::IInputMode {
public:
    virtual void Start() = 0;
    virtual void CommitInternal() = 0;
    // Ended with cancel, or replaced by another mode.
    virtual void CancelInternal() = 0;
    // None until a cell was injected.
    virtual void SetCurrentCell(std::optional<Cell> cell) = 0;
    virtual void SetDown(bool down, Cell cell, bool scrolling, bool colliderHit) = 0;
    virtual void OnClicked(Cell cell) = 0;
    virtual void OnEntitySelected(world::GameEntity* gameEntity) = 0;
    virtual void OnEntityHeldDown(world::GameEntity* entity) = 0;
    // True when a press on this cell belongs to the mode instead of starting a camera scroll.
    virtual bool IsHotZone(Cell cell) = 0;
};

// A mode that wants the cell under the pointer when it starts.
class IStartPositionInputMode {
public:
    virtual ~IStartPositionInputMode() = default;
    virtual void StartPosition(std::optional<Cell> cell) = 0;
};

// Kinds of mode that hold back every popup below the move-entity priority while they run: moving
// an object and dragging a pin. The modes themselves derive from these.
using server::IMoveEntityInputMode;
class IPinDragInputMode {
public:
    virtual ~IPinDragInputMode() = default;
};

// Every mode that places an entity (moving, product placement, buying, enclosure extension).
class IPlacementInputMode : public virtual server::IPlacementInputMode {
public:
    virtual CellSet OccupiedCells() const = 0;
    virtual void Flip() = 0;
    virtual world::GameEntity* Entity() const = 0;
    // Calls back true when the placement may be committed.
    virtual void ConfirmPlacement(std::function<void(bool)> callback) = 0;
};

// The cell at the screen centre.
class IWorldPositionProvider {
public:
    virtual ~IWorldPositionProvider() = default;
    virtual Cell GetCurrentWorldViewCell() = 0;
};

// Base of the grid modes: every pointer hook does nothing unless overridden.
class InputMode : public IInputMode {
public:
    void SetCurrentCell(std::optional<Cell> cell) final;
    void SetDown(bool, Cell, bool, bool) override {}
    void OnClicked(Cell) override {}
    void OnEntitySelected(world::GameEntity*) override {}
    void OnEntityHeldDown(world::GameEntity*) final {}
    bool IsHotZone(Cell) override { return false; }
    // Whether the camera scrolls when the pointer reaches a screen border during this mode.
    virtual bool ShouldScrollAtBorder() const = 0;

protected:
    // changed: no cell was stored before, or the coordinates differ.
    virtual void OnCurrentCellSet(std::optional<Cell> /*cell*/, bool /*changed*/) {}
    std::optional<Cell> _currentCell;
};

// The placeholder default until the park pointer component registers itself.
class DefaultInputMode final : public IInputMode {
public:
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    void SetCurrentCell(std::optional<Cell>) override {}
    void SetDown(bool, Cell, bool, bool) override {}
    void OnClicked(Cell) override {}
    void OnEntitySelected(world::GameEntity*) override {}
    void OnEntityHeldDown(world::GameEntity*) override {}
    bool IsHotZone(Cell) override { return false; }
    bool ShouldScrollAtBorder() const { return false; }
};

} // namespace mirelon::input
