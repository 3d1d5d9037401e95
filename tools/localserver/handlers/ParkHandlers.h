#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The "park" service: the prototypes with their checksum, the player's parks and switching
// between them, and other players' parks for visits. A player's parks live in their account
// ("parks": template id -> park record, "current_park"), seeded from the "complete_park" fixture
// on first use; players that can be visited without an account are the "visitable_players"
// fixture (player id -> {"username", "park"}).
void RegisterParkHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
