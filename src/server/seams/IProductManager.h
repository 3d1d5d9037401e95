#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::server {

// A product template of the catalogue (the products subsystem implements it).
class IProduct {
public:
    virtual ~IProduct() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual std::uint32_t MinLevel() const = 0;
    // Sprite name.
    virtual std::string Skin() const = 0;
    virtual std::string LocalizedName() const = 0;
};

// One warehouse stack.
class IWarehouseProduct {
public:
    virtual ~IWarehouseProduct() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual std::int32_t Count() const = 0;
};

// The product catalogue and the warehouse.
class IProductManager {
public:
    virtual ~IProductManager() = default;

    // nullptr for an unknown template.
    virtual const IProduct* GetProduct(const kernel::MongoId& id) const = 0;
    virtual std::vector<const IProduct*> GetProducts() const = 0;
    // How many products of the template the warehouse holds.
    virtual std::int32_t GetProductCount(const kernel::MongoId& templateId) const = 0;
    // The warehouse stack of a template; nullptr when there is none. The wallet asks with no
    // product info, ignoreInfoMatch false and ignoreCount true.
    virtual IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& productId, const std::string* productInfo,
                                                               bool ignoreInfoMatch, bool ignoreCount) = 0;
    virtual void RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) = 0;
};

} // namespace mirelon::server
