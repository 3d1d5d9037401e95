#pragma once

#include "ui/popups/BaseNotification.h"

namespace mirelon::platform {
class Button;
}

namespace mirelon::features {

// The bonus-video offer of a ticket-office collection: the standard popup with its toggle, and a
// cancel button that collects without the video before it closes the popup.
class CollectTicketOfficeMoneyNotification : public ui::StandardNotification {
public:
    // The cancel button's handler: the data's OnCancel, then the standard close.
    void CancelAndClose();

    // Set in the popup template.
    platform::Button* _cancelButton = nullptr;

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_cancelButton", _cancelButton);
    }

protected:
    void Init() override;

private:
    int _cancelListener = 0;
};

} // namespace mirelon::features
