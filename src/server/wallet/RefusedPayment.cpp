/*
 * Logs a refused trade and requests the player record through the user manager's service; with no
 * manager it logs a warning and returns.
 */
#include "server/wallet/RefusedPayment.h"

#include "platform/core/Log.h"
#include "server/account/IUserManager.h"
#include "server/account/UserService.h"

namespace mirelon::server {

void RereadPlayerRecord(IUserManager* users, const std::string& commandName) {
    if (users == nullptr) {
        platform::EngineLog::Warning("[Payment:r]" + commandName +
                                     " failed and no player service can re-read the record");
        return;
    }
    platform::EngineLog::Info("[Payment:r]" + commandName + " was refused: the player record is read again");
    // Nothing is reported back, so callers cannot tell from the return whether the record has
    // arrived.
    users->GetUserService().GetUser();
}

} // namespace mirelon::server
