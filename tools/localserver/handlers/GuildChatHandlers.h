#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The guild chat: entries kept in "guild_chat" (lists keyed by guild id), written by members,
// pinned by the lead and co-leads up to "guild_notification_max_pinned", deleted by their author
// or the lead and co-leads. Every change raises the guild's chat stamps.
void RegisterGuildChatHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
