/*
 * Takes the coin count at construction and marks the bank collected when run; without a player
 * record the count stays 0 and running changes nothing.
 */
#include "guidance/events/BuyPiggyBankCommand.h"

#include "server/account/IUser.h"
#include "server/account/IUserManager.h"

namespace mirelon::guidance {

BuyPiggyBankCommand::BuyPiggyBankCommand(server::IUserManager& users) : _users(users) {
    _batchType = BatchType::Instant;
    if (const server::IUser* user = _users.User()) {
        _spendCoins = user->PiggyBank().SpendCoins();
    }
}

void BuyPiggyBankCommand::ExecuteCommand() {
    if (server::IUser* user = _users.User()) {
        // The change reaches the user through the setter call below.
        server::PiggyBank bank = user->PiggyBank();
        bank.Collected(true);
        user->PiggyBank(bank);
    }
}

} // namespace mirelon::guidance
