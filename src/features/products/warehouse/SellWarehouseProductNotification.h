#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneObject;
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

// How many units of a stack of Stack units are sold and how many (animals only) set free: together
// never more than the stack. A requested count is clamped to what the other one leaves.
struct SellFreeCounts {
    std::int32_t Stack = 0;
    std::int32_t Sell = 0;
    std::int32_t Free = 0;
    bool Animal = false;
};
SellFreeCounts WithSellCount(SellFreeCounts counts, std::int64_t requested);
SellFreeCounts WithFreeCount(SellFreeCounts counts, std::int64_t requested);
struct SellFreeButtons {
    bool SellMinus = false;
    bool SellPlus = false;
    bool FreeMinus = false;
    bool FreePlus = false;
    bool Confirm = false;
};
SellFreeButtons SellFreeButtonsOf(const SellFreeCounts& counts);
// Unit times count in 64 bits; a negative unit counts as 0.
std::int64_t SellFreeTotal(std::int32_t unit, std::int32_t count);
// A typed count: whole numbers from 0 up; anything else is none and leaves the count as it is.
std::optional<std::int64_t> ParseSellCount(const std::string& text);

// Sells units of one warehouse stack and, for animals, sets units free: the stack's detail, a sell
// count and a free count with their plus and minus buttons, the coins the sale pays and the XP the
// freeing gives; the confirmation sends "sellItem" and "freeAnimal" for the counts above 0.
class SellWarehouseProductNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    void IncreaseSellCount();
    void DecreaseSellCount();
    void IncreaseFreeCount();
    void DecreaseFreeCount();
    void OnChangedSellCount(const std::string& text);
    void OnChangedFreeCount(const std::string& text);
    void SellAndFree();
    const SellFreeCounts& Counts() const { return _counts; }
    const SellFreeButtons& CountButtons() const { return _buttons; }
    std::int64_t Total() const { return SellFreeTotal(_unitPrice, _counts.Sell); }
    std::int64_t Xp() const { return SellFreeTotal(_unitXp, _counts.Free); }
    std::int32_t UnitPrice() const { return _unitPrice; }

    ProductDetailViewModel* _productDetailViewModel = nullptr;
    platform::TextLabel* _countText = nullptr;
    platform::Button* _minusButton = nullptr;
    platform::Button* _plusButton = nullptr;
    platform::SceneObject* _freeContainer = nullptr;
    platform::TextLabel* _freeCountText = nullptr;
    platform::Button* _freeMinusButton = nullptr;
    platform::Button* _freePlusButton = nullptr;
    platform::TextLabel* _xpText = nullptr;
    platform::Button* _btnSell = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_productDetailViewModel", _productDetailViewModel);
        v("_countText", _countText);
        v("_minusButton", _minusButton);
        v("_plusButton", _plusButton);
        v("_freeContainer", _freeContainer);
        v("_freeCountText", _freeCountText);
        v("_freeMinusButton", _freeMinusButton);
        v("_freePlusButton", _freePlusButton);
        v("_xpText", _xpText);
        v("_btnSell", _btnSell);
        v("_priceDisplay", _priceDisplay);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    VOWarehouseProduct* Stack() const;
    void ShowCounts(SellFreeCounts counts);

    std::string _stackId;
    std::int32_t _unitPrice = 0;
    std::int32_t _unitXp = 0;
    std::int32_t _shopSellPrice = 0;
    SellFreeCounts _counts;
    SellFreeButtons _buttons;
    bool _confirmed = false;
};

void RegisterSellWarehouseProductNotification(platform::ComponentRegistry& registry);

} // namespace mirelon::features
