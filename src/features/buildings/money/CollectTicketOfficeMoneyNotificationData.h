#pragma once

#include "ui/popups/PopupFields.h"

#include <functional>
#include <string>
#include <utility>

namespace mirelon::features {

// The bonus-video offer of a ticket-office collection: the standard popup's fields, the close
// button shown, and what the popup's cancel button does besides closing (collect without video).
class CollectTicketOfficeMoneyNotificationData : public ui::NotificationData {
public:
    CollectTicketOfficeMoneyNotificationData(kernel::NotificationConfig config, std::string titleText,
                                             std::string descriptionText, bool animatePopup)
        : NotificationData(std::move(config)) {
        TitleText = std::move(titleText);
        DescriptionText = std::move(descriptionText);
        AnimatePopup = animatePopup;
        HideCloseButton = false;
    }
    // Called with the popup by its cancel button; may be empty.
    std::function<void(kernel::INotification&)> OnCancel;
};

} // namespace mirelon::features
