#pragma once

#include "server/commands/Command.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>

namespace mirelon::server {

class IBalanceProvider;

// Exchanges premium currency for coins at the game constant "default_to_premium_factor". The
// amount and the premium balance are checked first, as for a paid command: a shortage opens the
// store's payment window and nothing is queued. The gain and the payment are one wallet change.
class ExchangeDiamondsCommand : public Command<ExchangeDiamondsCommand> {
public:
    explicit ExchangeDiamondsCommand(std::uint32_t amountPremium);

    std::string CommandName() const override { return "exchangeDiamonds"; }
    const VOPrice& GainPrice() const { return _gainPrice; }

    template <class V> void Visit(V& v) {
        v("diamond_amount", _amountPremium);
        v("price_payed", _amountPremium);
    }

protected:
    CommandResult ValidateExecution() const override;
    void OnRefused(const CommandResult& result) override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    IBalanceProvider* _wallet = nullptr;
    std::uint32_t _amountPremium;
    // False when the gain or the amount does not fit what the wire and the wallet carry.
    bool _fits = true;
    VOPrice _payPrice;
    VOPrice _gainPrice;
};

} // namespace mirelon::server
