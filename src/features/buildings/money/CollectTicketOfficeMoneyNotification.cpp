/*
 * Wires the popup's cancel button to a handler that runs the data's cancel callback, if there is
 * one, and then closes the popup.
 */
#include "features/buildings/money/CollectTicketOfficeMoneyNotification.h"

#include "features/buildings/money/CollectTicketOfficeMoneyNotificationData.h"
#include "platform/ui/Selectables.h"

namespace mirelon::features {

void CollectTicketOfficeMoneyNotification::Init() {
    StandardNotification::Init();
    // A listener id of 0 means not yet registered, so a repeated Init does not make one click
    // cancel twice.
    if (_cancelButton != nullptr && _cancelListener == 0) {
        _cancelListener = _cancelButton->OnClick().AddListener([this] { CancelAndClose(); });
    }
}

void CollectTicketOfficeMoneyNotification::CancelAndClose() {
    // Held while it runs: the handler may close what holds the data.
    const auto data = std::dynamic_pointer_cast<CollectTicketOfficeMoneyNotificationData>(GetData());
    if (data != nullptr && data->OnCancel) {
        data->OnCancel(*this);
    }
    Close();
}

} // namespace mirelon::features
