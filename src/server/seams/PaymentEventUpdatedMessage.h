#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <utility>

namespace mirelon::server {

// The store's payment event record (the answer of "getPaymentEvent"); the store area reads it.
using VOPaymentEvent = nlohmann::json;

// A new payment event arrived.
class PaymentEventUpdatedMessage : public kernel::MessageBase {
public:
    PaymentEventUpdatedMessage(kernel::SenderRef sender, std::shared_ptr<const VOPaymentEvent> paymentEvent)
        : MessageBase(std::move(sender)), _paymentEvent(std::move(paymentEvent)) {}
    const std::shared_ptr<const VOPaymentEvent>& PaymentEvent() const { return _paymentEvent; }

private:
    std::shared_ptr<const VOPaymentEvent> _paymentEvent;
};

} // namespace mirelon::server
