#pragma once

#include "server/commands/AbstractCommand.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>

namespace mirelon::server {

class IBalanceProvider;

// Exchanges premium currency for coins at the game constant "default_to_premium_factor". The
// amount and the premium balance are checked first, as for a paid command: a shortage opens the
// store's payment window and nothing is queued.
class ExchangeDiamondsCommand : public AbstractCommand {
public:
    explicit ExchangeDiamondsCommand(std::uint32_t amountPremium);

    std::string CommandName() const override { return "exchangeDiamonds"; }
    const VOPrice& PayPrice() const { return _payPrice; }
    const VOPrice& GainPrice() const { return _gainPrice; }

protected:
    void ValidateExecution() override;
    void ExecuteCommand() override;
    void AddTransferData(nlohmann::json& data) override;

private:
    IBalanceProvider* _wallet = nullptr;
    VOPrice _payPrice;
    VOPrice _gainPrice;
};

} // namespace mirelon::server
