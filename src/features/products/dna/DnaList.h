#pragma once

#include "features/products/ProductCategory.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::features {

class VOProduct;
class VOWarehouseProduct;

// The rarities the DNA list shows, in the order it lists them (legendary first).
class DnaRarityFilter {
public:
    static constexpr std::array<ProductRarity, 4> Order{ProductRarity::Legendary, ProductRarity::Epic,
                                                        ProductRarity::Rare, ProductRarity::Common};
    bool Selected(ProductRarity rarity) const;
    void Select(ProductRarity rarity, bool selected);

private:
    std::array<bool, 4> _selected{true, true, true, true};
};

// How many stacks of each rarity (in DnaRarityFilter::Order) the last pass counted, for the
// toggles' labels.
using DnaRarityCounts = std::array<std::int32_t, 4>;

// One pass over the part stacks: those whose "new" mark equals onlyNew, of the main category
// (None: any; misc: boosters, products without shop categories and misc alone; else products
// holding every flag of it), grouped by rarity in the filter's order, each selected rarity's
// stacks with parts by count, largest first; counts gets the stacks per rarity; with subType only
// the products of exactly that sub-category stay. Stacks of rarity None are never listed.
std::vector<const VOWarehouseProduct*>
FilterDnaStacks(const std::vector<const VOWarehouseProduct*>& stacks, ShopCategories type, bool onlyNew,
                ShopSubCategories subType, const DnaRarityFilter& filter, DnaRarityCounts& counts);

// The DNA window's list: the new stacks, then the others, of the category; then, for a toggle
// with a sub-category, those of the sub-category's own main category that carry exactly it. An
// empty list holds one placeholder (null), so one empty card shows.
std::vector<const VOWarehouseProduct*>
DnaVisibleStacks(const std::vector<const VOWarehouseProduct*>& stacks, ShopCategories type,
                 ShopSubCategories extraSubcategory, const DnaRarityFilter& filter, DnaRarityCounts& counts);

// What a DNA card's slider shows: maximum the required parts, value the count, but 1.6 for one
// part so the bar is visibly filled; the amount text "count/required".
struct DnaCardFill {
    float Maximum = 0;
    float Value = 0;
    std::string Text;
};
DnaCardFill DnaCardFillOf(const VOProduct& part, std::int32_t count);

} // namespace mirelon::features
