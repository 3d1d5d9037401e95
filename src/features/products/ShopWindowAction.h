#pragma once

#include "features/products/ProductFilter.h"
#include "kernel/messages/BaseWindowAction.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::features {

// What the shop and warehouse windows open with: the list by categories or not, and its filter.
// One class for every caller: the windows tell actions apart by type.
class ShopWindowAction : public kernel::BaseWindowAction {
public:
    // The order of a fixed list among products the bar's own keys rank equal.
    enum class OrderOverride : std::int32_t { none = 0, descending = 1, ascending = 2 };

    ShopWindowAction() = default;
    ShopWindowAction(bool useCategories, ProductFilter filter)
        : UseCategories(useCategories), Filter(std::move(filter)) {}
    bool UseCategories = false;
    ProductFilter Filter;
    // Object templates whose cards pulse once the list shows; needs the filter's categories.
    std::vector<std::string> ProductTemplateIdsforHighlight;
    // Opened from an entity's Buy button: owned animal variants join a fixed list.
    bool IsContextMenuBuyAction = false;
    OrderOverride ShopOrderOverride = OrderOverride::none;
};

} // namespace mirelon::features
