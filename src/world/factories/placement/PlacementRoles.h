#pragma once

#include "world/entities/EntityModule.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/factories/placement/NotPlaceableReason.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"
#include "world/grid/Vector3.h"

#include <optional>
#include <string>
#include <vector>

// Module roles of other subsystems (enclosures, buildings, paths, animals) that the placement rules
// ask; the placement rules find them on an entity with GetModule.

namespace mirelon::world {

class GameEntity;

// What an enclosure accepts: species, space, room mates, toy kind, decoration space, entrance.
class IEnclosureContainerModule : public virtual EntityModule {
public:
    // The cells of `entity` (an animal, object or decoration) the enclosure refuses, with the reasons
    // appended to `reasons`.
    virtual std::vector<Cell> GetInvalidCells(const GameEntity& entity,
                                              std::vector<NotPlaceableReason>& reasons) = 0;
    virtual const CellSet& GetInnerCells() const = 0;
    virtual bool CanHost(const GameEntity& entity, bool ignoreEntranceConnection) const = 0;
    // Animals, objects and decorations it holds, in the container's order.
    virtual EntitySequence ContainedEntities() const = 0;
    virtual void RegisterContainedEntity(const GameEntityPtr& entity) = 0;
    virtual void UnregisterContainedEntity(const GameEntityPtr& entity) = 0;
};

// A construction timer: while it runs the object is not usable.
class IConstructionStateModule : public virtual EntityModule {
public:
    virtual bool UnderConstruction() const = 0;
    // The remaining seconds over the whole construction time: 1 when it has just started, 0 when
    // it is done; not a number when the template has no construction time.
    virtual float GetRemainingCompletionTimePercent() const = 0;
};

// Whether a path links the object to the park entrance.
class IEntranceConnectionModule : public virtual EntityModule {
public:
    virtual bool IsConnected() const = 0;
};

// Waste lying on the ground; it does not block a path tile.
class IWasteModule : public virtual EntityModule {};

// A spot where an employee or visitor works at an object; its forward direction comes from the
// placed scene object.
class IActionSpot {
public:
    virtual ~IActionSpot() = default;
    virtual Cell GetCell() const = 0;
    virtual Vector3 Forward() const = 0;
};

class IJobProvider : public virtual EntityModule {
public:
    virtual std::vector<IActionSpot*> ActionSpots() = 0;
};

// The data module of an enclosure.
class IEnclosureDataProvider : public virtual EntityModule {
public:
    // The enclosure template's "type".
    virtual std::string EnclosureType() const = 0;
};

// The data module of a park decoration (outside enclosures).
class IDecorationDataProvider : public virtual EntityModule {};

// The data module of an object that lives in an enclosure: the record's "enclosure_instance_id".
class IEnclosureMemberDataProvider : public virtual IObjectInEnclosureModule {
public:
    virtual std::optional<std::string> EnclosureInstanceId() const = 0;
    virtual void SetEnclosureInstanceId(std::optional<std::string> id) = 0;
};

class IEnclosureObjectDataProvider : public virtual IEnclosureMemberDataProvider {
public:
    // Drinking place, trough, toy or lair: an enclosure takes one of each.
    virtual std::string EnclosureObjectType() const = 0;
    // The species the object's charges were bought for; empty when none.
    virtual std::string ChargedAnimalId() const = 0;
};

class IEnclosureDecorationDataProvider : public virtual IEnclosureMemberDataProvider {};

class IAnimalDataProvider : public virtual IEnclosureMemberDataProvider {
public:
    // The animal template's "_id" (its species).
    virtual std::string AnimalTemplateId() const = 0;
    // In the park's default camera mode, puts a newly shown model into its idle pose.
    virtual void RefreshAnimations() = 0;
};

// A breeding lair.
class IEnclosureObjectLairModule : public virtual EntityModule {
public:
    virtual bool IsBreeding() const = 0;
    // The enclosure the lair belongs to; null when none.
    virtual GameEntity* GetEnclosureContaining() const = 0;
};

} // namespace mirelon::world
