#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/wallet/Balance.h"

#include <optional>
#include <utility>

namespace mirelon::server {

// The wallet's balance was replaced. The first one after start carries no old balance.
class BalanceChangedMessage : public kernel::MessageBase {
public:
    BalanceChangedMessage(kernel::SenderRef sender, server::Balance newBalance,
                          std::optional<server::Balance> oldBalance)
        : MessageBase(std::move(sender)), _newBalance(std::move(newBalance)),
          _oldBalance(std::move(oldBalance)) {}
    const server::Balance& NewBalance() const { return _newBalance; }
    const std::optional<server::Balance>& OldBalance() const { return _oldBalance; }

private:
    server::Balance _newBalance;
    std::optional<server::Balance> _oldBalance;
};

// Exists for listeners; nothing publishes it.
class PremiumSpentMessage : public kernel::MessageBase {
public:
    PremiumSpentMessage(kernel::SenderRef sender, std::int32_t amount)
        : MessageBase(std::move(sender)), _amount(amount) {}
    std::int32_t Amount() const { return _amount; }

private:
    std::int32_t _amount;
};

} // namespace mirelon::server
