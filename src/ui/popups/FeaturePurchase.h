#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "server/seams/IUnlockManager.h"

#include <string>
#include <utility>

namespace mirelon::ui {

// The guidance area's purchase of a locked feature with one of its buy options ("buyFeature").
class IFeaturePurchase {
public:
    virtual ~IFeaturePurchase() = default;
    virtual void BuyFeature(server::UnlockFeature feature, const std::string& buyOptionId) = 0;
};

// The data of the popup that offers a locked feature for premium or for the default currency
// ("BuyFeatureNotification"); the options are the wallet's buy options by name.
class BuyFeatureNotificationData : public kernel::StandardNotificationData {
public:
    BuyFeatureNotificationData(kernel::NotificationConfig config, std::string titleText,
                               std::string descriptionText, server::UnlockFeature feature,
                               std::string premiumBuyOptionId = {}, std::string defaultBuyOptionId = {})
        : StandardNotificationData(std::move(config), std::move(titleText), std::move(descriptionText), true,
                                   "", kernel::PopupPriority::PRIORITY_STANDARD, false),
          Feature(feature), PremiumBuyOptionId(std::move(premiumBuyOptionId)),
          DefaultBuyOptionId(std::move(defaultBuyOptionId)) {}
    server::UnlockFeature Feature;
    std::string PremiumBuyOptionId;
    std::string DefaultBuyOptionId;
};

} // namespace mirelon::ui
