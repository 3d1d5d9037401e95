#pragma once

#include "server/wallet/PaymentFailure.h"
#include "server/wallet/PriceType.h"

#include <cstdint>
#include <memory>

namespace mirelon::kernel {
class ShowPopupMessage;
}

namespace mirelon::server {

class Balance;
class IBalanceChange;
class IBasePrice;
class IPriceValidator;

// The wallet as feature code sees it: the balance, its changes and the price checks, dispatched to
// the validator of each price type.
class IBalanceProvider {
public:
    virtual ~IBalanceProvider() = default;

    virtual const server::Balance& Balance() const = 0;
    // Replaces the balance and publishes BalanceChangedMessage(new, previous).
    virtual void Balance(server::Balance value) = 0;
    // Adds the change to every currency and publishes the new balance.
    virtual void UpdateBalance(const IBalanceChange& change) = 0;

    // A second validator for a type throws std::logic_error
    // "Tried to register second price validator for price type: <Name>".
    virtual void RegisterValidator(IPriceValidator& validator, PriceType type) = 0;
    virtual void DeregisterValidator(IPriceValidator& validator, PriceType type) = 0;
    virtual bool ValidatorsReady() const = 0;

    // Forwarded to the validator of price.Type(); a type without one throws std::logic_error.
    virtual PaymentFailure HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) = 0;
    virtual std::int64_t Pay(const IBasePrice& price, std::uint32_t amount) = 0;
    virtual std::unique_ptr<kernel::ShowPopupMessage>
    ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) = 0;
    virtual std::int32_t GetMaxPossibleBuyAmount(const IBasePrice& price) = 0;
};

} // namespace mirelon::server
