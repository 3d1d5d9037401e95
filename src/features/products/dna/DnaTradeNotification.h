#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/StandardNotificationData.h"
#include "server/wallet/VOPrice.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::platform {
class Button;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::features {

class IDnaBoosterEvent;
class VOWarehouseProduct;

// How the part popup completes a set: for free when every part is there, in amber when the
// player has enough, else in premium at the alternative price.
enum class DnaCompletionPath { AllParts, Amber, Premium };
struct DnaCompletionChoice {
    DnaCompletionPath Path = DnaCompletionPath::AllParts;
    server::VOPrice Price;
};
DnaCompletionChoice ChooseDnaCompletion(const server::VOPrice& amberPrice,
                                        const server::VOPrice& premiumPrice, std::int64_t amberBalance);

// The trade count kept within 1 and the stack's count.
std::int32_t ClampDnaTradeCount(std::int64_t count, std::int32_t stackCount);

// A typed count: a whole number and nothing else, else none.
std::optional<std::int64_t> ParseDnaCount(const std::string& text);

// "+ " and the running booster event's amber bonus less 100, then "%" ("+ 50%" at 150); empty
// without an event.
std::string DnaSaleBadgeText(const IDnaBoosterEvent* event);

// The trade popup's data: the stack of parts to mill, by its stack id.
class TradeDNANotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "TradeDNANotification";
    TradeDNANotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                             std::string stackId)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, std::string(),
                                   0, false),
          StackId(std::move(stackId)) {}
    std::string StackId;
};

// Chooses how many parts of a stack to mill into amber.
class TradeDNANotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    void ReCalculateGain();
    void IncreaseCount();
    void DecreaseCount();
    void OnChangedCount();
    void CheckBuyCountButtons();
    void TradePart();
    // Closes, then brings the DNA lab's advisor hint back.
    void Close() override;
    std::int32_t Count() const { return _count; }

    platform::InputField* _countInput = nullptr;
    platform::Button* _minusButton = nullptr;
    platform::Button* _plusButton = nullptr;
    platform::TextLabel* _amberBalanceText = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::SceneObject* _saleBadge = nullptr;
    platform::TextLabel* _saleBadgeText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_countInput", _countInput);
        v("_minusButton", _minusButton);
        v("_plusButton", _plusButton);
        v("_amberBalanceText", _amberBalanceText);
        v("_priceDisplay", _priceDisplay);
        v("_saleBadge", _saleBadge);
        v("_saleBadgeText", _saleBadgeText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    VOWarehouseProduct* Stack() const;
    const IDnaBoosterEvent* Event() const;

    std::string _stackId;
    std::int32_t _count = 1;
    server::VOPrice _basePrice;
    server::VOPrice _currentPrice;
    kernel::MessageSender _hintSender{this};
};

} // namespace mirelon::features
