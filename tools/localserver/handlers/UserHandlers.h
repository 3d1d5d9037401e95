#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The "user" service (login, player record, level table, templates), the portal back-end's
// "loginPortal" login and the account commands. Accounts live in documents["accounts"] (by the
// server's own identifier); a device identity the server has not seen creates a new account from
// the "player" fixture.
void RegisterUserHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
