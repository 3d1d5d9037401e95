#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "getGuildHistory" and "getGuildDonationHistory": a guild's kept records ("guild_history" and
// "guild_donation_history", lists keyed by guild id), newest first, for members of that guild.
void RegisterGuildHistoryHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
