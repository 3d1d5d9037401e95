#pragma once

#include "features/products/ProductCategory.h"
#include "platform/json/EnumNames.h"
#include "server/wallet/VOPrice.h"
#include "world/factories/placement/BuyLimit.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

// The small records and enumerations of a catalogue product: its kinds, shop data and categories,
// and the data of DNA parts and of products completed from them.

namespace mirelon::platform::json {
class DomNode;
class FastNode;
class TextNode;
} // namespace mirelon::platform::json

namespace mirelon::features {

// The two-level shop classification of a product; any combination of flags is legal in either.
struct ProductShopCategories {
    ShopCategories ShopCategory = ShopCategories::None;
    ShopSubCategories ShopSubCategory = ShopSubCategories::none;

    // The sub-category of a decoration kind (0 flower … 6 border); any other kind is a flower.
    static ShopSubCategories GetCategory(std::int32_t decorationSubType);
    // "store" → shop, "waste_bin" → wastebin, any other building kind → shop.
    static ShopSubCategories GetCategory(std::string_view buildingType);
    // The main category of a single sub-category member; None for all, none or a combination.
    static ShopCategories GetShopCategoryAttribute(ShopSubCategories subCategory);
};

// Reads "shop_categories": an array of names, each parsed (in any letter case, also as a comma
// list or a number) into the main set and, independently, into the sub set; names of neither
// set are skipped. Reading ends at the first element that is not a string, but the whole array is
// consumed, so the product's other keys still read. Writes the two values as numbers, a form
// only for logs: the client never writes a product back.
struct ShopCategoriesConverter {
    template <class Node> void ReadNode(const Node& j, std::optional<ProductShopCategories>& out) const;
    void Read(const nlohmann::json& j, std::optional<ProductShopCategories>& out) const;
    void Write(nlohmann::json& j, const std::optional<ProductShopCategories>& value) const;
};

// A DNA part: how many make one result and what that result is.
struct ConvertibleInfo {
    std::int32_t RequiredAmount = 0;
    // A booster template id when Type is "booster", else the catalogue id of the result product.
    std::string Result;
    std::string Type;
    // Carried only: one completion always yields one result.
    std::int32_t ResultAmount = 0;
    template <class V> void Visit(V& v) {
        v("required_amount", RequiredAmount);
        v("result", Result);
        v("type", Type);
        v("result_amount", ResultAmount);
    }
};

// The prices of completing a product from its parts and of milling one part.
struct CraftingInfo {
    std::int32_t RequiredAmber = 0;
    std::int32_t AmberGain = 0;
    std::int32_t AlternativePrice = 0;
    template <class V> void Visit(V& v) {
        v("required_amber", RequiredAmber);
        v("amber_gain", AmberGain);
        v("alternative_crafting_price_per_part", AlternativePrice);
    }
};

// A product's shop data.
class ShopInfo {
public:
    std::int32_t SellPrice = 0;
    std::int32_t buy_limit_start = 0;
    std::int32_t buy_limit_increase = 0;
    std::int32_t buy_limit_increase_amount = 0;
    std::int32_t buy_limit_max = 0;
    std::optional<features::ProductShopCategories> ProductShopCategories;
    // The level from which the product may be bought.
    std::int32_t MinLevel = 0;
    // Read and kept; no client rule uses it.
    bool UnlockRequired = false;

    // The discount price while one is set, else the shop price.
    const server::VOPrice& Price() const { return _discountPrice ? *_discountPrice : _price; }
    void Price(const server::VOPrice& price) { _price = price; }
    const server::VOPrice& NonDiscountPrice() const { return _price; }
    const std::optional<server::VOPrice>& DiscountPrice() const { return _discountPrice; }
    void DiscountPrice(std::optional<server::VOPrice> price) { _discountPrice = std::move(price); }

    ShopCategories ShopCategory() const {
        return ProductShopCategories ? ProductShopCategories->ShopCategory : ShopCategories::None;
    }
    ShopSubCategories ShopSubCategory() const {
        return ProductShopCategories ? ProductShopCategories->ShopSubCategory : ShopSubCategories::none;
    }

    template <class V> void Visit(V& v) {
        v("sell_price", SellPrice);
        v("buy_limit_start", buy_limit_start);
        v("buy_limit_increase", buy_limit_increase);
        v("buy_limit_increase_amount", buy_limit_increase_amount);
        v("buy_limit_max", buy_limit_max);
        v("shop_categories", ProductShopCategories, ShopCategoriesConverter{});
        v("price", _price);
        v("min_level", MinLevel);
        v("unlock_required", UnlockRequired);
    }

private:
    server::VOPrice _price;
    // Set and cleared by the product manager during an event discount; never sent.
    std::optional<server::VOPrice> _discountPrice;
};

} // namespace mirelon::features
