#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/wallet/IPriceValidator.h"

namespace mirelon::server {

// Validates and charges prices in warehouse products through the product manager, looked up
// from the service locator at each use.
class ProductPaymentValidator : public IPriceValidator {
public:
    PaymentFailure HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) override;
    std::int64_t Pay(const IBasePrice& price, std::uint32_t amount) override;
    std::unique_ptr<kernel::ShowPopupMessage>
    ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) override;
    std::int32_t GetMaxPossibleBuyAmount(const IBasePrice& price) override;

private:
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::server
