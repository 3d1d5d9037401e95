/*
 * Decides which warehouse stacks are listed, in what order, and which match a search. A filter
 * category holds a row of options that starts with All, and clicks keep those options and
 * HasActiveFilterOptions in step. WarehouseListStacks chooses stacks either by a given product
 * filter or by its own rules plus the panel's categories, which it asks through
 * WarehouseFilterPasses. OrderWarehouseCards and SearchWarehouseStacks work on any such list and
 * return a new one. Stacks are passed as plain pointers that these functions neither own nor
 * change.
 */
#include "features/products/warehouse/WarehouseFilters.h"

#include "features/products/ProductFilter.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "platform/json/EnumNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

namespace mirelon::features {

namespace {

// Gives an empty string for a value with no named member of its own, such as a combination of
// flags.
template <class E> std::string NameOf(E value) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return std::string(member.name);
        }
    }
    return std::string();
}

std::int32_t Bits(ShopCategories value) {
    return static_cast<std::int32_t>(value);
}
std::int32_t Bits(ShopSubCategories value) {
    return static_cast<std::int32_t>(value);
}

// Null when the stack has no product or its product is of another type; the list and search
// functions leave such stacks out.
const VOProduct* ProductOf(const VOWarehouseProduct& stack) {
    return dynamic_cast<const VOProduct*>(stack.Product);
}

} // namespace

// The options are built from the parent category, while ShopCategory, which Passes tests, is the
// main one. The two can differ: the animal entry offers the sub-categories that belong to
// enclosures.
VOWarehouseFilterCategory::VOWarehouseFilterCategory(ShopCategories mainShopCategory,
                                                     ShopCategories parentShopCategory, std::string icon,
                                                     ShopSubCategories hiddenShopSubCategories)
    : ShopCategory(mainShopCategory), Icon(std::move(icon)),
      FilterOptions(GetFilterOptions(parentShopCategory, hiddenShopSubCategories)) {
    Reset();
}

std::vector<VOWarehouseFilterCategory> VOWarehouseFilterCategory::Config() {
    using C = ShopCategories;
    // Both flags form one mask, so this entry accepts products of either category and offers the
    // options of both.
    const auto decoration = static_cast<C>(Bits(C::decoration) | Bits(C::guild));
    return {
        VOWarehouseFilterCategory(C::animal, C::enclosure, "quest_dinos_big", ShopSubCategories::none),
        VOWarehouseFilterCategory(C::enclosure, C::enclosure, "enclosure_v2", ShopSubCategories::none),
        VOWarehouseFilterCategory(C::building, C::building, "buildings_v2", ShopSubCategories::none),
        VOWarehouseFilterCategory(decoration, decoration, "deco_big", ShopSubCategories::guildanimal),
    };
}

std::vector<VOWarehouseFilterOption>
VOWarehouseFilterCategory::GetFilterOptions(ShopCategories parentShopCategory, ShopSubCategories hidden) {
    // All must stay at the front: the click handlers reach it through front().
    std::vector<VOWarehouseFilterOption> options{{ShopSubCategories::all, "icon_inventory_all"}};
    for (const auto& member : platform::json::EnumNames<ShopSubCategories>::Members) {
        const ShopSubCategories value = member.value;
        if (value == ShopSubCategories::none || value == ShopSubCategories::all) {
            continue;
        }
        // Drops an option whose bits all lie within the hidden mask; one with a further bit stays.
        if ((Bits(value) & ~Bits(hidden)) == 0) {
            continue;
        }
        const ShopCategories parent = ProductShopCategories::GetShopCategoryAttribute(value);
        // The option's parent has to lie wholly inside the wanted mask. With decoration and guild
        // as the mask, a parent of either one passes, while enclosure does not.
        if (parent == ShopCategories::None || (Bits(parent) & ~Bits(parentShopCategory)) != 0) {
            continue;
        }
        options.emplace_back(value, "icon_" + NameOf(parent) + "_" + std::string(member.name));
    }
    // The names are declared in value order already; sorting keeps that true if they ever are not.
    std::stable_sort(options.begin() + 1, options.end(), [](const auto& a, const auto& b) {
        return Bits(a.ShopSubCategory) < Bits(b.ShopSubCategory);
    });
    return options;
}

WarehouseFilterPanelSize VOWarehouseFilterCategory::PanelSize(std::size_t optionCount) {
    const auto n = static_cast<float>(optionCount);
    WarehouseFilterPanelSize size;
    // Options fill columns of three. Seven options need ceil(7 / 3) = 3 columns and 3 rows; two
    // options need 1 column and 2 rows. MinWidth still applies to narrow panels.
    size.Width = std::max(MinWidth, std::ceil(n / 3.0f) * OptionSize + HorizontalPadding);
    size.Height = std::min(n, 3.0f) * OptionSize + VerticalPadding;
    return size;
}

// Flips the option first and then lets the matching handler repair the rest of the row, so both
// handlers see the clicked option in its new state. An index past the end is ignored.
void VOWarehouseFilterCategory::ClickOption(std::size_t index) {
    if (index >= FilterOptions.size()) {
        return;
    }
    VOWarehouseFilterOption& option = FilterOptions[index];
    option.IsActive = !option.IsActive;
    if (option.IsActive) {
        OnActivated(index);
    } else {
        OnDeactivated(index);
    }
}

void VOWarehouseFilterCategory::OnActivated(std::size_t index) {
    // Choosing All clears the other options, and the category stops filtering.
    if (FilterOptions[index].IsAll()) {
        for (VOWarehouseFilterOption& other : FilterOptions) {
            other.IsActive = other.IsAll();
        }
        HasActiveFilterOptions = false;
        return;
    }
    // Any single choice switches All off, so HasActiveFilterOptions is true exactly while All is
    // off.
    FilterOptions.front().IsActive = false;
    HasActiveFilterOptions = true;
}

void VOWarehouseFilterCategory::OnDeactivated(std::size_t index) {
    // Switching All off turns every other option on, from where the player can remove single ones.
    if (FilterOptions[index].IsAll()) {
        for (VOWarehouseFilterOption& other : FilterOptions) {
            other.IsActive = !other.IsAll();
        }
        HasActiveFilterOptions = true;
        return;
    }
    // When the last single option goes off, All comes back on. With two options active, switching
    // one off leaves the other filtering and the flag unchanged.
    const bool anyActive = std::any_of(FilterOptions.begin(), FilterOptions.end(),
                                       [](const VOWarehouseFilterOption& o) { return o.IsActive; });
    if (!anyActive) {
        FilterOptions.front().IsActive = true;
        HasActiveFilterOptions = false;
    }
}

void VOWarehouseFilterCategory::Reset() {
    for (VOWarehouseFilterOption& option : FilterOptions) {
        option.IsActive = option.IsAll();
    }
    HasActiveFilterOptions = false;
}

// A category without a choice passes nothing, so it doesn't widen the result: with options chosen
// for animals alone, buildings drop out. This also means callers must check that some category is
// active before filtering by the panel.
bool VOWarehouseFilterCategory::Passes(ShopCategories main, ShopSubCategories sub) const {
    if (!HasActiveFilterOptions || (Bits(ShopCategory) & Bits(main)) == 0) {
        return false;
    }
    return std::any_of(FilterOptions.begin(), FilterOptions.end(), [sub](const VOWarehouseFilterOption& o) {
        // One shared bit is enough, so a product with several sub-categories passes if any of them
        // is chosen. All is off whenever this runs, so its own bits play no part.
        return o.IsActive && (Bits(o.ShopSubCategory) & Bits(sub)) != 0;
    });
}

bool WarehouseFilterPasses(const std::vector<VOWarehouseFilterCategory>& categories,
                           const VOProduct& product) {
    // A product without shop data or shop categories can't be matched to a category, so it fails
    // once the panel filters.
    if (!product.Shop() || !product.Shop()->ProductShopCategories) {
        return false;
    }
    const ShopCategories main = product.Shop()->ShopCategory();
    const ShopSubCategories sub = product.Shop()->ShopSubCategory();
    return std::any_of(categories.begin(), categories.end(),
                       [&](const VOWarehouseFilterCategory& c) { return c.Passes(main, sub); });
}

bool AnyWarehouseFilterActive(const std::vector<VOWarehouseFilterCategory>& categories) {
    return std::any_of(categories.begin(), categories.end(),
                       [](const VOWarehouseFilterCategory& c) { return c.HasActiveFilterOptions; });
}

// A given filter replaces the other rules: the panel, the park type, the empty-stack check and the
// hide flag are then not consulted. Both paths keep the order of the incoming stacks.
std::vector<const VOWarehouseProduct*>
WarehouseListStacks(const std::vector<const VOWarehouseProduct*>& stacks, const ProductFilter* filter,
                    const std::vector<VOWarehouseFilterCategory>& panel,
                    std::optional<std::int32_t> parkType) {
    std::vector<const VOWarehouseProduct*> list;
    if (filter != nullptr) {
        std::vector<const VOProduct*> products;
        // Several stacks can share one product. The filter sees that product once, and the second
        // pass then keeps each of its stacks.
        std::unordered_set<const VOProduct*> seen;
        for (const VOWarehouseProduct* stack : stacks) {
            const VOProduct* product = stack != nullptr ? ProductOf(*stack) : nullptr;
            if (product != nullptr && seen.insert(product).second) {
                products.push_back(product);
            }
        }
        const std::vector<const VOProduct*> passed = filter->Filter(products);
        const std::unordered_set<const VOProduct*> passing(passed.begin(), passed.end());
        for (const VOWarehouseProduct* stack : stacks) {
            const VOProduct* product = stack != nullptr ? ProductOf(*stack) : nullptr;
            if (product == nullptr || passing.count(product) == 0) {
                continue;
            }
            // Frozen is a property of the stack, not of the product, so the product filter's
            // result can't settle it and it is checked here per stack.
            if (filter->OnlyFrozen() && !(stack->ProductInfo && stack->ProductInfo->Frozen)) {
                continue;
            }
            list.push_back(stack);
        }
        return list;
    }
    // Worked out once before the loop. With no active category the panel must be skipped, since
    // WarehouseFilterPasses would turn every product down.
    const bool panelActive = AnyWarehouseFilterActive(panel);
    for (const VOWarehouseProduct* stack : stacks) {
        const VOProduct* product = stack != nullptr ? ProductOf(*stack) : nullptr;
        if (product == nullptr || stack->StackCount == 0 || product->ConvertibleData()) {
            continue;
        }
        // Without a park type, products of every park are listed.
        if (parkType && !product->IsAllowedInPark(*parkType)) {
            continue;
        }
        if (HasFlag(product->IncludeFlags(), IncludeCategory::include_hide_in_warehouse)) {
            continue;
        }
        if (panelActive && !WarehouseFilterPasses(panel, *product)) {
            continue;
        }
        list.push_back(stack);
    }
    return list;
}

std::vector<const VOWarehouseProduct*> OrderWarehouseCards(std::vector<const VOWarehouseProduct*> stacks) {
    // Null entries have to go before the sort, because its comparison reads through both pointers.
    stacks.erase(
        std::remove_if(stacks.begin(), stacks.end(),
                       [](const VOWarehouseProduct* s) { return s == nullptr || s->StackCount <= 0; }),
        stacks.end());
    std::stable_sort(stacks.begin(), stacks.end(),
                     [](const VOWarehouseProduct* a, const VOWarehouseProduct* b) {
                         // New stacks come first, then the most recently updated. A new stack
                         // updated at 5 stands before an old one updated at 9, and ties keep their
                         // incoming order.
                         if (a->StackIsNew != b->StackIsNew) {
                             return a->StackIsNew;
                         }
                         return a->LastUpdated > b->LastUpdated;
                     });
    return stacks;
}

std::string LowerInvariant(std::string text) {
    // Works byte by byte. The unsigned char parameter is needed because std::tolower is undefined
    // for negative values other than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<const VOWarehouseProduct*>
SearchWarehouseStacks(const std::vector<const VOWarehouseProduct*>& stacks, const std::string& text) {
    const std::string wanted = LowerInvariant(text);
    // An empty search returns the list as it came, null entries included, whereas a real search
    // drops them.
    if (wanted.empty()) {
        return stacks;
    }
    std::vector<const VOWarehouseProduct*> found;
    for (const VOWarehouseProduct* stack : stacks) {
        const VOProduct* product = stack != nullptr ? ProductOf(*stack) : nullptr;
        if (product != nullptr &&
            LowerInvariant(product->LocalizedName()).find(wanted) != std::string::npos) {
            found.push_back(stack);
        }
    }
    return found;
}

} // namespace mirelon::features
