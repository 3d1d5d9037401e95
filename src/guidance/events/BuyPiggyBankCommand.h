#pragma once

#include "server/commands/Command.h"

#include <cstdint>

namespace mirelon::server {
class IUserManager;
}

namespace mirelon::guidance {

// Books the piggy bank bought in the store ("buyPiggyBank") with the coins it holds; locally the
// bank counts as collected at once.
class BuyPiggyBankCommand : public server::Command<BuyPiggyBankCommand> {
public:
    explicit BuyPiggyBankCommand(server::IUserManager& users);

    std::string CommandName() const override { return "buyPiggyBank"; }
    template <class V> void Visit(V& v) { v("spend_coins", _spendCoins); }

protected:
    void ExecuteCommand() override;

private:
    server::IUserManager& _users;
    std::int32_t _spendCoins = 0;
};

} // namespace mirelon::guidance
