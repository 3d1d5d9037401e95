#pragma once

#include "kernel/values/MongoId.h"
#include "park/objects/PlacementSeams.h"
#include "server/seams/IProductManager.h"
#include "world/entities/EntityModule.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

// The record id as text; empty for an object that has none yet.
inline std::string IdText(const kernel::MongoId& id) {
    return id.IsNull() ? std::string() : id.ToString();
}

// The warehouse as the removal commands fill it (the products area implements it beside
// server::IProductManager).
class IWarehouseReturns {
public:
    virtual ~IWarehouseReturns() = default;
    // The catalogue product that places an object template (of that variant); null when none.
    virtual const server::IProduct*
    GetProductByObjectTemplateId(const std::string& templateId,
                                 const std::optional<std::string>& variantId) const = 0;
    // Puts items of the product into the stack with the same info, or into a new stack, and
    // returns that stack. Items put back keep their placement XP spent unless increaseXpCount.
    virtual server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId& productId,
                                                           std::int32_t amount, bool increaseXpCount,
                                                           const WarehouseProductInfo* info) = 0;
};

// A data module whose object keeps state through a stay in the warehouse (construction, upgrades,
// enclosure cells, animal age); objects without one go back as fresh items.
class IWarehouseInfoProvider : public virtual world::EntityModule {
public:
    virtual std::optional<WarehouseProductInfo> GetWarehouseProductInfo() const = 0;
};

// A need of an enclosure (food, water, play) as it tracks each animal.
class IEnclosureNeedModule : public virtual world::EntityModule {
public:
    virtual void ResetNeed(world::GameEntity& animal) = 0;
};

// The charges of a need-serving enclosure object.
class IEnclosureObjectCharges : public virtual world::EntityModule {
public:
    virtual void SetCharges(std::int32_t charges, bool forceCheckNeeds) = 0;
    virtual void SetXpFactor(float factor) = 0;
};

} // namespace mirelon::park
