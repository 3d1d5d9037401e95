#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The player's event log: "user"."getSystemlog" [timestamp, count] answers, for the logged-in
// session, the entries of the fixture "system_log" created at or before timestamp, newest first,
// at most count (1 to 100) of them.
void RegisterAccountInfoHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
