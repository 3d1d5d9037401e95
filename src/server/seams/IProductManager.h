#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

// Flags of a product's IncludeCategory and of its shop categories (only those the client tests).
namespace ProductFlags {
inline constexpr std::uint32_t include_shop = 64;
inline constexpr std::uint32_t shop_event = 16;
inline constexpr std::uint32_t shop_guild = 1024;
inline constexpr std::uint32_t sub_event = 65536;
inline constexpr std::uint32_t sub_guildanimal = 8388608;
} // namespace ProductFlags

// A product template of the catalogue (the products subsystem implements it).
class IProduct {
public:
    virtual ~IProduct() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual std::uint32_t MinLevel() const = 0;
    // Sprite name.
    virtual std::string Skin() const = 0;
    virtual std::string LocalizedName() const = 0;
    virtual std::uint32_t IncludeCategory() const = 0;
    // The shop categories and sub-categories of ShopInfo, each as combined flags.
    virtual std::uint32_t ShopCategory() const = 0;
    virtual std::uint32_t ShopSubCategory() const = 0;
    virtual bool IsNew() const = 0;
    virtual void IsNew(bool value) = 0;
    // Whether the product can be milled.
    virtual bool HasConvertibleInfo() const = 0;
    // Whether the product may be used in parks of the kind (the park type's number). A product
    // that names no park kinds may be used in every one, as may those of catalogues that have none.
    virtual bool IsAllowedInPark(std::int32_t /*parkType*/) const { return true; }
};

// One warehouse stack.
class IWarehouseProduct {
public:
    virtual ~IWarehouseProduct() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual std::int32_t Count() const = 0;
};

// A stack whose paid buy-limit extensions can be raised (the products area's stacks).
class IExtendableStack : public virtual IWarehouseProduct {
public:
    virtual std::int32_t ExtendedBuyCount() const = 0;
    virtual void ExtendedBuyCount(std::int32_t value) = 0;
};

// The product catalogue and the warehouse.
class IProductManager {
public:
    virtual ~IProductManager() = default;

    // nullptr for an unknown template.
    virtual const IProduct* GetProduct(const kernel::MongoId& id) const = 0;
    // The product service marks products new through them, so they are not const.
    virtual std::vector<IProduct*> GetProducts() = 0;
    // How many products of the template the warehouse holds.
    virtual std::int32_t GetProductCount(const kernel::MongoId& templateId) const = 0;
    // The warehouse stack of a template; nullptr when there is none. The wallet asks with no
    // product info, ignoreInfoMatch false and ignoreCount true.
    virtual IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                               const std::string* productInfo,
                                                               bool ignoreInfoMatch, bool ignoreCount) = 0;
    virtual void RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) = 0;
    // Stamps a changed stack, moves it to the end of the warehouse and announces the change.
    virtual void UpdateWarehouseProduct(IWarehouseProduct& /*stack*/) {}
    // Takes the player record's "warehouse" list as the player's warehouse.
    virtual void RefreshWarehouseProducts(const nlohmann::json& products) = 0;
    // Reloads the stored list of products newly seen in the warehouse.
    virtual void LoadNewWarehouseProductsList() = 0;
    // Stores which shop products are marked new.
    virtual void SaveNewShopProductsList() = 0;
    // Sets the shop's discount prices from the running category sales; reset removes them all.
    virtual void UpdateDiscounts(bool /*reset*/) {}
};

} // namespace mirelon::server
