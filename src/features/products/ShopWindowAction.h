#pragma once

#include "features/products/ProductFilter.h"
#include "kernel/messages/Navigate.h"

#include <utility>

namespace mirelon::features {

// What the shop and warehouse windows open with: the list by categories or not, and its filter.
// One class for every caller: the windows tell actions apart by type.
class ShopWindowAction : public kernel::BaseWindowAction {
public:
    ShopWindowAction() = default;
    ShopWindowAction(bool useCategories, ProductFilter filter)
        : UseCategories(useCategories), Filter(std::move(filter)) {}
    bool UseCategories = false;
    ProductFilter Filter;
};

} // namespace mirelon::features
