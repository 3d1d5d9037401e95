#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "server/wallet/VOPrice.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class TextLabel;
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
    std::optional<server::VOPrice> Price;
    std::vector<std::string> AdditionalImagesNames;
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

    platform::TextLabel* _buttonText = nullptr; // the confirm button's label

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_buttonText", _buttonText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const PopupFields& fields) override;

private:
    const ConfirmPremiumBuyNotificationData* ConfirmData() const;
    bool _bought = false;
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

} // namespace mirelon::ui
