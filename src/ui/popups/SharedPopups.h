#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/VOPrice.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class TextLabel;
}
namespace mirelon::kernel {
class IServiceLocator;
}

namespace mirelon::ui {

// The premium purchase confirmation: the price, what to do on buy and on decline. Both callbacks
// are required; the view refuses data without them.
class ConfirmPremiumBuyNotificationData : public NotificationData {
public:
    ConfirmPremiumBuyNotificationData(kernel::NotificationConfig config, std::string titleText,
                                      std::string descriptionText, std::optional<server::VOPrice> price,
                                      std::string imageName, kernel::NotificationButton::Handler onBuy,
                                      kernel::NotificationButton::Handler onDecline);
    kernel::NotificationButton::Handler OnBuy;
    kernel::NotificationButton::Handler OnDecline;
    std::string OverrideButtonText;
};

// Confirms a purchase: OnConfirmBuy buys once (or, short of premium currency, opens the payment
// window instead); any other way out declines.
class ConfirmPremiumBuyNotification : public BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void OnConfirmBuy();
    void Close() override;
    bool Bought() const { return _bought; }

    PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _buttonText = nullptr; // the confirm button's label

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_priceDisplay", _priceDisplay);
        v("_buttonText", _buttonText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const PopupFields& fields) override;

private:
    const ConfirmPremiumBuyNotificationData* ConfirmData() const;
    bool _bought = false;
    PopupPriceSlot _price;
};

// Holds the popup slot for a while and then closes itself; it shows no data.
class PlaceHolderNotificationData : public NotificationData {
public:
    PlaceHolderNotificationData(kernel::NotificationConfig config, float delay, bool showPopupOverlay);
    float Delay = 0.0f;
};

class PlaceHolderNotification : public BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void Open() override;
    float delay = 0.0f;

protected:
    void ProcessData(const PopupFields& fields) override;

private:
    platform::Routine CloseAfterDelay(platform::SceneRef<PlaceHolderNotification> self, float seconds);
};

// Tells the player a price is more than the balance, with the price. Short of premium currency it
// shows nothing and opens the store's payment window instead.
class InsufficientCurrencyNotification : public BaseNotification {
public:
    void Open() override;

    PriceDisplay* _priceDisplay = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_priceDisplay", _priceDisplay);
    }

protected:
    void ProcessData(const PopupFields& fields) override;

private:
    static platform::Routine ToThePaymentWindow(platform::SceneRef<InsufficientCurrencyNotification> self,
                                                kernel::IServiceLocator* locator);
    PopupPriceSlot _price;
};

// Tells the player the level something needs and the level reached.
class InsufficientLevelNotification : public BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

protected:
    void ProcessData(const PopupFields& fields) override;
};

// Offers a locked feature for premium or for the default currency; either buy button buys it with
// that option and closes the popup at once.
class BuyFeatureNotification : public BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void BuyPremium();
    void BuyDefault();

    PriceDisplay* _premiumDislpay = nullptr;
    PriceDisplay* _defaultDislpay = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_premiumDislpay", _premiumDislpay);
        v("_defaultDislpay", _defaultDislpay);
    }

protected:
    void OnAwake() override;
    void ProcessData(const PopupFields& fields) override;

private:
    void Buy(const std::string& optionId);

    server::UnlockFeature _feature = server::UnlockFeature::advisorui;
    std::string _premiumBuyOptionId;
    std::string _defaultBuyOptionId;
    PopupPriceSlot _premiumPrice;
    PopupPriceSlot _defaultPrice;
};

} // namespace mirelon::ui
