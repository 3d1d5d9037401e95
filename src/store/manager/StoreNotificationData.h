/*
 * Carries the data of two store popups from the payment manager to their views. Both pass title
 * and text on to the standard notification and add their own payload.
 */
#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "server/wallet/VOUserPayment.h"
#include "store/manager/StorePaymentRecords.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {
class IVisualizableAction;
}

namespace mirelon::store {

// The first-payment offer's popup: the item the first real-money purchase brings.
class FirstPaymentItemNotificationData : public kernel::StandardNotificationData {
public:
    FirstPaymentItemNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                                     VOPaymentItem item)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          FirstpaymentItem(std::move(item)) {}
    // A copy, so the popup does not depend on the manager's item list, which a new config
    // replaces.
    VOPaymentItem FirstpaymentItem;
};

// A paid payment whose player picks one of several item options; closing it with a choice
// collects the payment.
class PaymentItemSelectionNotificationData : public kernel::StandardNotificationData {
public:
    using Option = std::vector<std::shared_ptr<server::IVisualizableAction>>;
    PaymentItemSelectionNotificationData(kernel::NotificationConfig config, std::vector<Option> options,
                                         std::shared_ptr<server::VOUserPayment> payment, std::string title,
                                         std::string text)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Options(std::move(options)), Payment(std::move(payment)) {}
    // One entry per choice of the payment, in the same order and also when a choice yields no
    // items, because the position is the index used for collecting.
    std::vector<Option> Options;
    // Shared, so the payment stays available for collecting after the popup was published.
    std::shared_ptr<server::VOUserPayment> Payment;
    float CloseAnimDelay = 1.0f;
};

} // namespace mirelon::store
