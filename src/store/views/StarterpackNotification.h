#pragma once

#include "platform/core/Subscription.h"
#include "store/manager/StorePaymentRecords.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ActionViewModel;
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class StorePaymentManager;

// The starter pack on offer: its rewards (the premium currency first), the time left, the store's
// price and the discount, and the buy button. A pack the store does not offer shows no price and
// cannot be bought.
class StarterpackNotification : public ui::StandardNotification {
public:
    static constexpr const char* PopupType = "StarterpackNotification";

    platform::TextLabel* _textRemainingTime = nullptr;
    platform::TextLabel* _textPrice = nullptr;
    platform::TextLabel* _textRemainingTimeDesc = nullptr;
    platform::TextLabel* _textDiscount = nullptr;
    platform::Button* _btnBuy = nullptr;
    ui::ListConfig* ActionConfig = nullptr;

    StarterpackNotification();
    ~StarterpackNotification() override;

    void OnClickBuy();
    bool BuyEnabled() const;
    const std::optional<VOPaymentConfig>& Pack() const { return _pack; }
    const std::vector<std::shared_ptr<server::IVisualizableAction>>& Rewards() const { return _rewards; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_textRemainingTime", _textRemainingTime);
        v("_textPrice", _textPrice);
        v("_textRemainingTimeDesc", _textRemainingTimeDesc);
        v("_textDiscount", _textDiscount);
        v("_btnBuy", _btnBuy);
        v("ActionConfig", ActionConfig);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    StorePaymentManager* Store() const;
    void SetBuyEnabled(bool enabled);
    // The store dialog ended without a purchase: buy comes back.
    void PaymentModuleOnOnUserCanceled();

    std::unique_ptr<ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>>
        _actionProvider;
    std::optional<VOPaymentConfig> _pack;
    std::vector<std::shared_ptr<server::IVisualizableAction>> _rewards;
    bool _priced = false;
    // Kept from the press until the store answers, beyond the popup's closing.
    std::vector<platform::Subscription> _purchaseHandlers;
};

} // namespace mirelon::store
