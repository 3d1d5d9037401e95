#pragma once

#include <any>

namespace mirelon::input {
class IProductBarCard;
}

namespace mirelon::features {

// What a card asks of the strip it sits in: the shop's product bar and the warehouse's bar answer
// alike, so a card works in either.
class IProductBar {
public:
    virtual ~IProductBar() = default;
    // The player chose the card for placement; a card of another strip's kind is ignored.
    virtual void SelectProduct(input::IProductBarCard& card) = 0;
    // The card's product (the bar's own kind, by pointer) was looked at: its new mark goes.
    virtual void UpdateNewTag(const std::any& product) = 0;
    // Card input is blocked for a moment.
    virtual bool IsDelayActive() const = 0;
};

} // namespace mirelon::features
