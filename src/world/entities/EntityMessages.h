#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/seams/IInputManager.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::world {

class GameEntity;

// The same aliases as IEntityManager.h, without pulling in the routine machinery.
using GameEntityPtr = std::shared_ptr<GameEntity>;
using EntitySequence = std::vector<GameEntityPtr>;

// The family of bus messages about entities. The bus delivers by exact type: a subscriber of a
// base message receives none of its subclasses. Messages keep their entities alive.

class EntityMessage : public kernel::MessageBase {
public:
    EntityMessage(kernel::SenderRef sender, GameEntityPtr entity)
        : MessageBase(std::move(sender)), _entity(std::move(entity)) {}
    const GameEntityPtr& Entity() const { return _entity; }
    void SetEntity(GameEntityPtr entity) { _entity = std::move(entity); }

private:
    GameEntityPtr _entity;
};

class EntityBuiltMessage : public EntityMessage {
public:
    using EntityMessage::EntityMessage;
};

class EntityRemovingMessage : public EntityMessage {
public:
    using EntityMessage::EntityMessage;
};

// Publishers pass no old occupied cells, and no Old where they have no start cell: subscribers
// read the entity's current state.
class EntityMovedMessage : public EntityMessage {
public:
    EntityMovedMessage(kernel::SenderRef sender, GameEntityPtr entity, std::optional<Cell> oldCell,
                       Cell newCell, std::optional<std::vector<Cell>> oldOccupiedCells = std::nullopt)
        : EntityMessage(std::move(sender), std::move(entity)), _old(oldCell), _new(newCell),
          _oldOccupiedCells(std::move(oldOccupiedCells)) {}
    const std::optional<Cell>& Old() const { return _old; }
    Cell New() const { return _new; }
    const std::optional<std::vector<Cell>>& OldOccupiedCells() const { return _oldOccupiedCells; }

private:
    std::optional<Cell> _old;
    Cell _new;
    std::optional<std::vector<Cell>> _oldOccupiedCells;
};

// OldOccupiedCells are the entity's occupied cells when the message is made; publishers make it
// after the rotation, so they are the rotated cells.
class EntityRotatedMessage : public EntityMessage {
public:
    EntityRotatedMessage(kernel::SenderRef sender, GameEntityPtr entity);
    const std::vector<Cell>& OldOccupiedCells() const { return _oldOccupiedCells; }

private:
    std::vector<Cell> _oldOccupiedCells;
};

class EntityFlippedMessage : public EntityMessage {
public:
    EntityFlippedMessage(kernel::SenderRef sender, GameEntityPtr entity,
                         std::optional<std::vector<Cell>> oldOccupiedCells = std::nullopt)
        : EntityMessage(std::move(sender), std::move(entity)),
          _oldOccupiedCells(std::move(oldOccupiedCells)) {}
    const std::optional<std::vector<Cell>>& OldOccupiedCells() const { return _oldOccupiedCells; }

private:
    std::optional<std::vector<Cell>> _oldOccupiedCells;
};

class EntityDeformedMessage : public EntityMessage {
public:
    EntityDeformedMessage(kernel::SenderRef sender, GameEntityPtr entity,
                          std::optional<std::vector<Cell>> oldOccupiedCells = std::nullopt,
                          std::optional<CellSet> oldLocalCells = std::nullopt)
        : EntityMessage(std::move(sender), std::move(entity)), _oldOccupiedCells(std::move(oldOccupiedCells)),
          _oldLocalCells(std::move(oldLocalCells)) {}
    const std::optional<std::vector<Cell>>& OldOccupiedCells() const { return _oldOccupiedCells; }
    const std::optional<CellSet>& OldLocalCells() const { return _oldLocalCells; }

private:
    std::optional<std::vector<Cell>> _oldOccupiedCells;
    std::optional<CellSet> _oldLocalCells;
};

class EntityStateChangedMessage : public EntityMessage {
public:
    using EntityMessage::EntityMessage;
};

class MoveEntityStartedMessage : public EntityMessage {
public:
    using EntityMessage::EntityMessage;
};

class EntitiesAddedMessage : public kernel::MessageBase {
public:
    EntitiesAddedMessage(kernel::SenderRef sender, EntitySequence entities, std::string layer)
        : MessageBase(std::move(sender)), _entities(std::move(entities)), _layer(std::move(layer)) {}
    const EntitySequence& Entities() const { return _entities; }
    const std::string& Layer() const { return _layer; }

private:
    EntitySequence _entities;
    std::string _layer;
};

// Sent instead of EntitiesAddedMessage for a manager that is not the current instance's; nothing
// subscribes to it.
class EntitiesAddedSilentMessage : public EntitiesAddedMessage {
public:
    using EntitiesAddedMessage::EntitiesAddedMessage;
};

class EntitiesRemovedMessage : public kernel::MessageBase {
public:
    EntitiesRemovedMessage(kernel::SenderRef sender, EntitySequence entities)
        : MessageBase(std::move(sender)), _entities(std::move(entities)) {}
    const EntitySequence& Entities() const { return _entities; }

private:
    EntitySequence _entities;
};

class EntitiesUpdatedMessage : public kernel::MessageBase {
public:
    EntitiesUpdatedMessage(kernel::SenderRef sender, EntitySequence entities)
        : MessageBase(std::move(sender)), _entities(std::move(entities)) {}
    const EntitySequence& Entities() const { return _entities; }

private:
    EntitySequence _entities;
};

class BulldozerModeStartedMessage : public kernel::MessageBase {
public:
    BulldozerModeStartedMessage(kernel::SenderRef sender, kernel::IInputMode* inputMode)
        : MessageBase(std::move(sender)), _inputMode(inputMode) {}
    kernel::IInputMode* InputMode() const { return _inputMode; }

private:
    kernel::IInputMode* _inputMode;
};

} // namespace mirelon::world
