#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <utility>

namespace mirelon::server {

class IPaymentRequest;

// A paid command's payment was confirmed by the server.
template <class T> class PaymentSuccessMessageOf : public kernel::MessageBase {
public:
    PaymentSuccessMessageOf(kernel::SenderRef sender, T request)
        : MessageBase(std::move(sender)), _request(request) {}
    T Request() const { return _request; }

private:
    T _request;
};

using PaymentSuccessMessage = PaymentSuccessMessageOf<IPaymentRequest*>;

} // namespace mirelon::server
