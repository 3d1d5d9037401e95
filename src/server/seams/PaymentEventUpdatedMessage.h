#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/wallet/VOPaymentEvent.h"

#include <memory>
#include <utility>

namespace mirelon::server {

// A new payment event arrived; none when the wallet's answer was no readable event.
class PaymentEventUpdatedMessage : public kernel::MessageBase {
public:
    PaymentEventUpdatedMessage(kernel::SenderRef sender, std::shared_ptr<const VOPaymentEvent> paymentEvent)
        : MessageBase(std::move(sender)), _paymentEvent(std::move(paymentEvent)) {}
    const std::shared_ptr<const VOPaymentEvent>& PaymentEvent() const { return _paymentEvent; }

private:
    std::shared_ptr<const VOPaymentEvent> _paymentEvent;
};

} // namespace mirelon::server
