#pragma once

#include "features/products/ProductCategory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

class ProductFilter;
class VOProduct;
class VOWarehouseProduct;

// One sub-category choice of the warehouse filter panel; `all` (-1) is the category's first.
struct VOWarehouseFilterOption {
    VOWarehouseFilterOption(ShopSubCategories shopSubCategory, std::string icon)
        : ShopSubCategory(shopSubCategory), Icon(std::move(icon)) {}
    ShopSubCategories ShopSubCategory;
    std::string Icon;
    bool IsActive = false;
    bool IsAll() const { return ShopSubCategory == ShopSubCategories::all; }
};

// The open panel's size for n options (the `all` option counted).
struct WarehouseFilterPanelSize {
    float Width = 0;
    float Height = 0;
};

// One of the four filter categories of the warehouse panel and its options. A fresh category is
// on `all` and inactive: it restricts nothing.
class VOWarehouseFilterCategory {
public:
    static constexpr float MinWidth = 279;
    static constexpr float MinHeight = 35;
    static constexpr float HorizontalPadding = 90;
    static constexpr float VerticalPadding = 50;
    static constexpr float OptionSize = 135;

    VOWarehouseFilterCategory(ShopCategories mainShopCategory, ShopCategories parentShopCategory,
                              std::string icon, ShopSubCategories hiddenShopSubCategories);

    // Animals, enclosures, buildings, decorations with the guild's, built anew for each bar.
    static std::vector<VOWarehouseFilterCategory> Config();
    // `all`, then every single sub-category in ascending value whose main category lies within
    // parentShopCategory, except the hidden ones.
    static std::vector<VOWarehouseFilterOption> GetFilterOptions(ShopCategories parentShopCategory,
                                                                 ShopSubCategories hiddenShopSubCategories);
    static WarehouseFilterPanelSize PanelSize(std::size_t optionCount);

    ShopCategories ShopCategory;
    std::string Icon;
    std::vector<VOWarehouseFilterOption> FilterOptions;
    bool HasActiveFilterOptions = false;

    // A tap on an option: an active one is deactivated, an inactive one activated, and the
    // category follows (`all` clears the others; deactivating `all` chooses every other; the last
    // option deactivated brings `all` back).
    void ClickOption(std::size_t index);
    // Back to `all`, inactive.
    void Reset();
    // Whether this active category lets a product of these categories through.
    bool Passes(ShopCategories main, ShopSubCategories sub) const;

private:
    void OnActivated(std::size_t index);
    void OnDeactivated(std::size_t index);
};

// The panel's test: some active category shares a main bit with the product and has an active
// option sharing a sub bit with it. While any category is active, one left on `all` passes nothing.
bool WarehouseFilterPasses(const std::vector<VOWarehouseFilterCategory>& categories,
                           const VOProduct& product);
bool AnyWarehouseFilterActive(const std::vector<VOWarehouseFilterCategory>& categories);

// The stacks the warehouse bar lists. Without a product filter: stacks with units whose product is
// no DNA part, is allowed in the park type (none known: every product is) and is not hidden in
// the warehouse, and passes the panel while one of its categories is active. With a product filter
// (a task's): the stacks of the products it passes, only frozen ones when it says so.
std::vector<const VOWarehouseProduct*>
WarehouseListStacks(const std::vector<const VOWarehouseProduct*>& stacks, const ProductFilter* filter,
                    const std::vector<VOWarehouseFilterCategory>& panel,
                    std::optional<std::int32_t> parkType);
// The cards in order: stacks with units only, new first, then the latest change first; ties keep
// the list order.
std::vector<const VOWarehouseProduct*> OrderWarehouseCards(std::vector<const VOWarehouseProduct*> stacks);
// The stacks whose product's localised name contains the search text, both lower-cased; an empty
// text keeps every stack.
std::vector<const VOWarehouseProduct*>
SearchWarehouseStacks(const std::vector<const VOWarehouseProduct*>& stacks, const std::string& text);
std::string LowerInvariant(std::string text);

} // namespace mirelon::features
