#pragma once

#include "server/wallet/PaymentFailure.h"

#include <cstdint>
#include <memory>

namespace mirelon::kernel {
class ShowPopupMessage;
}

namespace mirelon::server {

class IBasePrice;

// Checks, charges and explains the prices of one price type.
class IPriceValidator {
public:
    virtual ~IPriceValidator() = default;

    virtual PaymentFailure HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) = 0;
    // Charges amount x price and answers the paid quantity (what paid commands send as
    // "price_payed"). Call only after HasSufficientBalance answered None.
    virtual std::int64_t Pay(const IBasePrice& price, std::uint32_t amount) = 0;
    // The popup that explains the shortage, for the caller to publish; nullptr when there is none.
    virtual std::unique_ptr<kernel::ShowPopupMessage>
    ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) = 0;
    virtual std::int32_t GetMaxPossibleBuyAmount(const IBasePrice& price) = 0;
};

} // namespace mirelon::server
