#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "server/wallet/IPriceValidator.h"

namespace mirelon::kernel {
class ILoca;
}

namespace mirelon::server {

class IProductManager;

// Validates and charges prices in warehouse products through the product manager. The wallet
// that owns it hands over its late-registered product manager and text table.
class ProductPaymentValidator : public IPriceValidator {
public:
    explicit ProductPaymentValidator(kernel::Later<IProductManager> products = {},
                                     kernel::Later<kernel::ILoca> loca = {})
        : _products(products), _loca(loca) {}

    PaymentFailure HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) override;
    std::int64_t Pay(const IBasePrice& price, std::uint32_t amount) override;
    std::unique_ptr<kernel::ShowPopupMessage>
    ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) override;
    std::int32_t GetMaxPossibleBuyAmount(const IBasePrice& price) override;

private:
    kernel::Later<IProductManager> _products;
    kernel::Later<kernel::ILoca> _loca;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::server
