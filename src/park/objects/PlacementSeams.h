#pragma once

#include "server/seams/IProductManager.h"
#include "world/entities/EntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}
namespace mirelon::server {
struct ScreenPoint;
}

namespace mirelon::park {

class WarehouseProductInfo;
struct VOUpgradeBonusTemplate;

// A warehouse stack as a placement takes from it. XpCount is how many of its items were never
// placed: only those count statistics and grant placement experience.
class IWarehouseStack : public virtual server::IWarehouseProduct {
public:
    virtual std::int32_t XpCount() const = 0;
    // Null for a stack of fresh items.
    virtual const WarehouseProductInfo* Info() const = 0;
};

// The catalogue entry of an object a placement builds.
class IPlaceableProduct : public virtual server::IProduct {
public:
    virtual std::int32_t PlacementXp() const = 0;
    virtual std::optional<std::string> VariantId() const = 0;
};

// Grants the experience of a first placement, shown at the object's cell (the task area's grant
// action, found through the service locator).
class IPlacementXpGrant {
public:
    virtual ~IPlacementXpGrant() = default;
    virtual void GrantXp(std::int32_t amount, world::Cell cell) = 0;
    // The same grant flown from a point of the screen (the button that collected it).
    virtual void GrantXpFromScreen(std::int32_t amount, const server::ScreenPoint& start) = 0;
    // A running event's bonus XP: its fly-in lands as event XP. A grant that shows no difference
    // grants it as plain XP.
    virtual void GrantEventXp(std::int32_t amount, world::Cell cell) { GrantXp(amount, cell); }
};

// A module that takes the bonuses of a finished upgrade stage.
class IUpgradeBonusHandler : public virtual world::EntityModule {
public:
    virtual void ApplyBonus(const VOUpgradeBonusTemplate& bonus) = 0;
};

// The products area's side of selling a placed object: the catalogue product that builds a
// template, its sell price, and the sale of warehouse units, whose command ("sellItem") credits
// the price and takes the units out of the stack again.
class IParkObjectSale {
public:
    virtual ~IParkObjectSale() = default;
    // Null when no product builds the template.
    virtual const server::IProduct* GetProductByObjectTemplateId(const std::string& templateId) const = 0;
    virtual std::uint32_t SellPrice(const server::IProduct& product) const = 0;
    virtual void SellItem(server::IWarehouseProduct& stack, std::int32_t amount,
                          std::optional<world::Cell> cell) = 0;
};

// An animal as the enclosure placements move it: its gender, needs and actor, and the jobs of its
// reactions (the animals and agents areas implement it).
class IPlacedAnimal : public virtual world::EntityModule {
public:
    // Chooses the gender of a record that has none.
    virtual void SetNextGender() = 0;
    // Whether any entry of its need table is set.
    virtual bool HasActiveNeed() const = 0;
    // The actor's world position; the zero vector until the actor has been positioned.
    virtual world::Vector3 ActorPosition() const = 0;
    // Queues the "Happy" animation; cancelCurrent cancels the job it is doing.
    virtual void Cheer(bool cancelCurrent) = 0;
    // Stops the actor, cancels its job and clears its queue, then follows the walking path (which
    // may be empty) as a priority job; reaching its end or an abort queues Cheer(false).
    virtual void WalkThenCheer(std::vector<world::Vector3> path) = 0;
};

// The animation triggers of an entity's scene object (a toy's "InterruptPlay").
class IAnimationTriggers : public virtual world::EntityModule {
public:
    virtual void SetTrigger(const std::string& name) = 0;
};

// The construction timer of an entity; StartConstruction returns its duration in seconds.
class IConstructionModule : public virtual world::EntityModule {
public:
    virtual std::int32_t StartConstruction() = 0;
};

} // namespace mirelon::park
