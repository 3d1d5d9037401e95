#pragma once

#include "world/entities/GameEntityState.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>
#include <span>

namespace mirelon::world {

class IEntityManager;
class PinConfig;

// Roles a module takes by implementing them; the entity finds them on its module list at the
// moment of each event, so adding such a module is all it takes to be told. Calls come in module
// order, also when nothing changed.

class IGameEntityStateListener {
public:
    virtual ~IGameEntityStateListener() = default;
    virtual void OnEntityStateChanged(GameEntityState oldState, GameEntityState newState) = 0;
};

class IGameEntityManagerListener {
public:
    virtual ~IGameEntityManagerListener() = default;
    // oldValue is the manager held before the change; valid for the duration of the call.
    virtual void OnNewEntityManager(IEntityManager& oldValue) = 0;
};

class ISpatialStateListener {
public:
    virtual ~ISpatialStateListener() = default;
    virtual void OnSpatialMoved(Cell oldCell, Cell newCell, std::span<const Cell> oldOccupiedCells) = 0;
    virtual void OnSpatialFlipped(std::span<const Cell> oldOccupiedCells) = 0;
    virtual void OnDeformed(std::span<const Cell> oldOccupiedCells) = 0;
    virtual void OnSpatialRotated(float rotationCenterX, float rotationCenterY, std::int32_t degree) = 0;
};

// Asked in module order on a tap; the first that answers true has handled it.
class IEntityClickedModule {
public:
    virtual ~IEntityClickedModule() = default;
    virtual bool EntityClicked(bool ownPark) = 0;
    virtual bool AvoidContextMenuWhenHandled() const = 0;
};

class IEntityDragOverHandler {
public:
    virtual ~IEntityDragOverHandler() = default;
    // The item currently dragged, as the drag-and-drop side holds it; may be null.
    virtual void HandleDragOver(const void* draggedObject) = 0;
};

class IEntityHeldDownHandler {
public:
    virtual ~IEntityHeldDownHandler() = default;
    // The view passes no cell.
    virtual void EntityHeldDown(std::optional<Cell> cell) = 0;
};

class IPinActionHandler {
public:
    virtual ~IPinActionHandler() = default;
    virtual void CommitPinAction(PinConfig& pinConfig) = 0;
};

} // namespace mirelon::world
