#pragma once

#include <string>

namespace mirelon::localserver {

class RpcDispatcher;

// The "user" service (login, player record, level table, templates), the portal back-end's
// "loginPortal" login and the account commands. Accounts live in documents["accounts"] (by the
// server's own identifier); a device identity the server has not seen creates a new account from
// the "player" fixture.
void RegisterUserHandlers(RpcDispatcher& rpc);

// The identifier a player record carries once its account is linked to a portal account: the
// account's own identifier with the portal mark, which the client keeps for later device logins
// and tests for a connected portal account. A login with it reaches the same account.
std::string PortalLinkedIdentifier(const std::string& uid);

} // namespace mirelon::localserver
