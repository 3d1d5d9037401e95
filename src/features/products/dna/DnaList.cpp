/*
 * Chooses and orders part stacks for display, and works out the numbers one card shows.
 * DnaVisibleStacks drives the work: it runs FilterDnaStacks for the new stacks and again for the
 * old ones, then repeats both for an extra sub-category if one is given. A pass filters by
 * category, splits the rest by rarity, drops empty stacks of the selected rarities, sorts by count
 * and applies the sub-category last. The lists hold the caller's own pointers, so they stay valid
 * just as long as the caller's stacks do.
 */
#include "features/products/dna/DnaList.h"

#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"

#include <algorithm>

namespace mirelon::features {

namespace {

// A rarity that is not in Order gives Order.size(), so the result must be checked before it is
// used as an index. Legendary gives 0, Common 3, an unlisted rarity 4.
std::size_t IndexOf(ProductRarity rarity) {
    for (std::size_t i = 0; i < DnaRarityFilter::Order.size(); ++i) {
        if (DnaRarityFilter::Order[i] == rarity) {
            return i;
        }
    }
    return DnaRarityFilter::Order.size();
}

// Null when the stack has no product or one of another type. FilterDnaStacks drops such stacks in
// its first loop, which is why its later calls use the result unchecked.
const VOProduct* ProductOf(const VOWarehouseProduct& stack) {
    return dynamic_cast<const VOProduct*>(stack.Product);
}

bool PassesCategory(const VOProduct& product, ShopCategories type) {
    if (type == ShopCategories::None) {
        return true;
    }
    const auto wanted = static_cast<std::int32_t>(type);
    const bool hasPair = product.Shop() && product.Shop()->ProductShopCategories.has_value();
    const auto main = hasPair ? static_cast<std::int32_t>(product.Shop()->ShopCategory()) : 0;
    if (type == ShopCategories::misc) {
        const bool booster = product.ConvertibleData() && product.ConvertibleData()->Type == "booster";
        // For misc the main category may have no bit outside misc, so a category of 0 passes too.
        // One foreign bit rejects the product unless it makes a booster.
        return booster || !hasPair || (main & ~wanted) == 0;
    }
    // Every wanted bit must be set, not just one of them: wanted 6 accepts a main category of 7
    // but rejects 4.
    return hasPair && (main & wanted) == wanted;
}

} // namespace

bool DnaRarityFilter::Selected(ProductRarity rarity) const {
    const std::size_t i = IndexOf(rarity);
    return i < _selected.size() && _selected[i];
}

// A rarity outside Order is ignored, and Selected answers false for it.
void DnaRarityFilter::Select(ProductRarity rarity, bool selected) {
    const std::size_t i = IndexOf(rarity);
    if (i < _selected.size()) {
        _selected[i] = selected;
    }
}

std::vector<const VOWarehouseProduct*>
FilterDnaStacks(const std::vector<const VOWarehouseProduct*>& stacks, ShopCategories type, bool onlyNew,
                ShopSubCategories subType, const DnaRarityFilter& filter, DnaRarityCounts& counts) {
    std::vector<const VOWarehouseProduct*> kept;
    for (const VOWarehouseProduct* stack : stacks) {
        const VOProduct* product = stack != nullptr ? ProductOf(*stack) : nullptr;
        // This check covers null entries as well, so the code below can rely on each kept stack
        // having a VOProduct.
        if (product != nullptr && stack->StackIsNew == onlyNew && PassesCategory(*product, type)) {
            kept.push_back(stack);
        }
    }
    std::vector<const VOWarehouseProduct*> result;
    for (std::size_t r = 0; r < DnaRarityFilter::Order.size(); ++r) {
        const ProductRarity rarity = DnaRarityFilter::Order[r];
        std::vector<const VOWarehouseProduct*> group;
        for (const VOWarehouseProduct* stack : kept) {
            if (ProductOf(*stack)->Rarity() == rarity) {
                group.push_back(stack);
            }
        }
        if (filter.Selected(rarity)) {
            group.erase(std::remove_if(group.begin(), group.end(),
                                       [](const VOWarehouseProduct* s) { return s->StackCount < 1; }),
                        group.end());
            // The sort is stable, so stacks with equal counts keep their input order: counts 2, 5,
            // 2 become 5, then the first 2, then the second.
            std::stable_sort(group.begin(), group.end(),
                             [](const VOWarehouseProduct* a, const VOWarehouseProduct* b) {
                                 if (a->StackIsNew != b->StackIsNew) {
                                     return a->StackIsNew;
                                 }
                                 return a->StackCount > b->StackCount;
                             });
            result.insert(result.end(), group.begin(), group.end());
        }
        // Written for deselected rarities too, and before the sub-category filter below, so a
        // count can be larger than the number of stacks returned.
        counts[r] = static_cast<std::int32_t>(group.size());
    }
    if (subType != ShopSubCategories::none) {
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [subType](const VOWarehouseProduct* s) {
                                        return static_cast<ShopSubCategories>(
                                                   ProductOf(*s)->ShopSubCategory()) != subType;
                                    }),
                     result.end());
    }
    return result;
}

std::vector<const VOWarehouseProduct*>
DnaVisibleStacks(const std::vector<const VOWarehouseProduct*>& stacks, ShopCategories type,
                 ShopSubCategories extraSubcategory, const DnaRarityFilter& filter, DnaRarityCounts& counts) {
    const auto pass = [&](ShopCategories category, ShopSubCategories subType) {
        std::vector<const VOWarehouseProduct*> list =
            FilterDnaStacks(stacks, category, true, subType, filter, counts);
        const std::vector<const VOWarehouseProduct*> old =
            FilterDnaStacks(stacks, category, false, subType, filter, counts);
        list.insert(list.end(), old.begin(), old.end());
        return list;
    };
    // The main list is built without a sub-category filter; the sub-category matters just for the
    // extra stacks appended after it.
    std::vector<const VOWarehouseProduct*> visible = pass(type, ShopSubCategories::none);
    if (extraSubcategory != ShopSubCategories::none) {
        const std::vector<const VOWarehouseProduct*> extra =
            pass(ProductShopCategories::GetShopCategoryAttribute(extraSubcategory), extraSubcategory);
        visible.insert(visible.end(), extra.begin(), extra.end());
    }
    // One placeholder for the whole list, not one per pass: a toggle whose main list is empty
    // but whose sub-category has parts shows no empty card before them.
    if (visible.empty()) {
        visible.push_back(nullptr);
    }
    return visible;
}

DnaCardFill DnaCardFillOf(const VOProduct& part, std::int32_t count) {
    DnaCardFill fill;
    // A part without convertible data counts as needing 0, so three of them read "3/0" with a
    // maximum of 0.
    const std::int32_t required = part.ConvertibleData() ? part.ConvertibleData()->RequiredAmount : 0;
    fill.Maximum = static_cast<float>(required);
    fill.Value = count == 1 ? 1.6f : static_cast<float>(count);
    fill.Text = std::to_string(count) + "/" + std::to_string(required);
    return fill;
}

} // namespace mirelon::features
