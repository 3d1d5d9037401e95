#pragma once

#include "server/wallet/VOPrice.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowActions.h"

#include <cstdint>
#include <string>

namespace mirelon::platform {
class Button;
class InputField;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::store {

// Exchanges premium currency for coins at the game's fixed rate, and leads on to the real-money
// store. Opened with the coins missing, it proposes the premium that covers them.
class BankWindow : public ui::WindowWithAction<ui::BankWindowAction> {
public:
    static constexpr const char* WindowType = "BankWindow";

    void IncreaseExchange();
    void DecreaseExchange();
    void OnChangedExchange();
    void OnClickExchangePremiumToDefault();
    void OnClickGoToPaymentShop();
    void OnCloseClicked() override;

    std::int32_t ExchangeCount() const { return _exchangeCount; }
    const server::VOPrice& Price() const { return _price; }

    platform::InputField* _inputPremium = nullptr;
    platform::Button* _minusButton = nullptr;
    platform::Button* _plusButton = nullptr;
    platform::Button* _exchangebutton = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_inputPremium", _inputPremium);
        v("_minusButton", _minusButton);
        v("_plusButton", _plusButton);
        v("_exchangebutton", _exchangebutton);
        v("_priceDisplay", _priceDisplay);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void LateInit() override;
    void WindowActionInit() override;

private:
    std::int64_t PremiumBalance() const;
    float Factor() const;
    // 1 at least, the premium balance at most (which may be 0).
    std::int32_t Clamp(std::int64_t count) const;
    // The input's whole number; none for an empty or unreadable input.
    std::optional<std::int64_t> InputNumber() const;
    void RecalculatePrice();

    std::int32_t _exchangeCount = 1;
    server::VOPrice _price;
    bool _updatingInput = false;
};

} // namespace mirelon::store
