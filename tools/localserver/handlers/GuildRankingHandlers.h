#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The global guild ranking: every kept guild ranked by its experience (most first, the name
// breaking ties), read page by page or as the block holding the caller's guild.
void RegisterGuildRankingHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
