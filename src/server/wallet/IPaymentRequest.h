#pragma once

#include "server/commands/ICommand.h"
#include "server/wallet/PaymentResponse.h"

#include <optional>

namespace mirelon::server {

class IBalanceProvider;

// A command that costs a price.
class IPaymentRequest : public virtual ICommand {
public:
    virtual IBalanceProvider* Balance() const = 0;
    virtual void Balance(IBalanceProvider* balance) = 0;
    // The server's payment answer, once received.
    virtual const std::optional<PaymentResponse>& Response() const = 0;
};

} // namespace mirelon::server
