#pragma once

#include "features/products/ProductCategory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
enum class ConstructionType : std::int32_t;
class IFactoryManager;
} // namespace mirelon::park

namespace mirelon::features {

class VOProduct;

// Which catalogue products a product list shows.
class IProductFilter {
public:
    virtual ~IProductFilter() = default;
    // The products that pass, in input order, those added by id last; the input is not changed.
    virtual std::vector<const VOProduct*> Filter(const std::vector<const VOProduct*>& products) const = 0;
};

// A small value naming what a shop or warehouse list shows: a product category (always tested),
// main and sub shop categories (each test may be skipped), ids never or always shown, a
// construction type, discounted products only, and one event's decorations. Only the event rule
// looks anything up: the product's object template, through the factory manager.
class ProductFilter final : public IProductFilter {
public:
    using Ids = std::optional<std::vector<std::string>>;

    ProductFilter() = default;
    // Product category only.
    ProductFilter(ProductCategory category, Ids excludeIds);
    ProductFilter(ProductCategory category, ShopCategories shopCategories, Ids excludeIds);
    ProductFilter(ProductCategory category, ShopCategories shopCategories, bool onlyFrozen);
    ProductFilter(ProductCategory category, ShopCategories shopCategories,
                  ShopSubCategories shopSubCategories, Ids excludeIds);
    ProductFilter(ProductCategory category, ShopCategories shopCategories,
                  ShopSubCategories shopSubCategories, Ids excludeIds, Ids includeIds);
    ProductFilter(ProductCategory category, ShopCategories shopCategories,
                  ShopSubCategories shopSubCategories, park::ConstructionType constructionType);
    // One event's decorations.
    explicit ProductFilter(std::string eventId);

    ShopCategories ProductShopCategories() const { return _shopCategories; }
    void ProductShopCategories(ShopCategories value) { _shopCategories = value; }
    ShopSubCategories ProductShopSubCategories() const { return _shopSubCategories; }
    void ProductShopSubCategories(ShopSubCategories value) { _shopSubCategories = value; }
    ProductCategory Category() const { return _category; }
    void Category(ProductCategory value) { _category = value; }
    bool IgnoreCategory() const { return _ignoreCategory; }
    void IgnoreCategory(bool value) { _ignoreCategory = value; }
    bool IgnoreSubCategory() const { return _ignoreSubCategory; }
    void IgnoreSubCategory(bool value) { _ignoreSubCategory = value; }
    const Ids& ExcludeIds() const { return _excludeIds; }
    void ExcludeIds(Ids value) { _excludeIds = std::move(value); }
    const Ids& IncludeIds() const { return _includeIds; }
    void IncludeIds(Ids value) { _includeIds = std::move(value); }
    // Read by the warehouse bar; Filter ignores it.
    bool OnlyFrozen() const { return _onlyFrozen; }
    void OnlyFrozen(bool value) { _onlyFrozen = value; }
    bool OnlyDiscount() const { return _onlyDiscount; }
    void OnlyDiscount(bool value) { _onlyDiscount = value; }
    park::ConstructionType ConstructionType() const { return _constructionType; }
    void ConstructionType(park::ConstructionType value) { _constructionType = value; }
    const std::optional<std::string>& EventId() const { return _eventId; }
    void EventId(std::optional<std::string> value) { _eventId = std::move(value); }

    // With the factory manager of the installed locator.
    std::vector<const VOProduct*> Filter(const std::vector<const VOProduct*>& products) const override;
    // The event rule asks `factories` for templates; without one no product has a template.
    std::vector<const VOProduct*> Filter(const std::vector<const VOProduct*>& products,
                                         const park::IFactoryManager* factories) const;

private:
    ShopCategories _shopCategories = ShopCategories::None;
    ShopSubCategories _shopSubCategories = ShopSubCategories::none;
    bool _ignoreCategory = false;
    bool _ignoreSubCategory = false;
    ProductCategory _category = ProductCategory::Unknown;
    Ids _excludeIds;
    Ids _includeIds;
    bool _onlyFrozen = false;
    bool _onlyDiscount = false;
    // Zero is All; the enumeration is only declared here.
    park::ConstructionType _constructionType{};
    std::optional<std::string> _eventId;
};

} // namespace mirelon::features
