#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::features {

class ProductDetailViewModel;
class VOWarehouseProduct;

// The sell popup of one warehouse stack, named by its stack id: the stack is looked up when the
// popup opens and again when the sale is confirmed, so a stack gone meanwhile sells nothing.
class SellWarehouseProductNotificationData : public kernel::StandardNotificationData {
public:
    SellWarehouseProductNotificationData(kernel::NotificationConfig config, std::string title,
                                         std::string text, std::string stackId)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, std::string(),
                                   0, false),
          StackId(std::move(stackId)) {}
    std::string StackId;
};

// The count a sale asks for and what it pays: the count stays within 1 and the stack's units
// (none to sell gives 0), the total is the unit price times the count in 64 bits.
struct SellCountState {
    std::int32_t Count = 0;
    std::int64_t Total = 0;
    bool MinusInteractable = false;
    bool PlusInteractable = false;
    bool SellInteractable = false;
};
SellCountState SellCountOf(std::int64_t requested, std::int32_t stackCount, std::int32_t unitPrice);
// A typed count: whole numbers from 0 up; anything else is none and leaves the count as it is.
std::optional<std::int64_t> ParseSellCount(const std::string& text);

// Sells units of one warehouse stack: the stack's detail, a count from 1 to the units held with
// its plus and minus buttons, the coins the sale pays, and one "sellItem" on confirmation.
class SellWarehouseProductNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    void IncreaseCount();
    void DecreaseCount();
    void OnChangedCount(const std::string& text);
    void SellProduct();
    const SellCountState& State() const { return _state; }
    std::int32_t UnitPrice() const { return _unitPrice; }

    ProductDetailViewModel* _productDetailViewModel = nullptr;
    platform::TextLabel* _countText = nullptr;
    platform::Button* _minusButton = nullptr;
    platform::Button* _plusButton = nullptr;
    platform::Button* _btnSell = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_productDetailViewModel", _productDetailViewModel);
        v("_countText", _countText);
        v("_minusButton", _minusButton);
        v("_plusButton", _plusButton);
        v("_btnSell", _btnSell);
        v("_priceDisplay", _priceDisplay);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    VOWarehouseProduct* Stack() const;
    void Recalculate(std::int64_t requested);

    std::string _stackId;
    std::int32_t _unitPrice = 0;
    std::int32_t _shopSellPrice = 0;
    SellCountState _state;
};

void RegisterSellWarehouseProductNotification(platform::ComponentRegistry& registry);

} // namespace mirelon::features
