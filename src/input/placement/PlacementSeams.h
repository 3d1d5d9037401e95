#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::server {
class IProduct;
class VOPrice;
} // namespace mirelon::server

// What the placement bar needs of widgets that the UI layer (above this one) implements.

namespace mirelon::input {

// The bar's price display and buy-count display.
class IPlacementPriceDisplays {
public:
    virtual ~IPlacementPriceDisplays() = default;
    virtual void ShowPrice(const server::VOPrice& price, platform::Vector2 anchoredPosition) = 0;
    virtual void HidePrice() = 0;
    // The purchases of the product so far and its limit.
    virtual void ShowBuyCount(const server::IProduct& product) = 0;
    virtual void HideBuyCount() = 0;
};

} // namespace mirelon::input
