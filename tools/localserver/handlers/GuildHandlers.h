#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;
struct Session;

// The "guild" service. Guilds live in the kept document "guilds" (an object keyed by guild id,
// seeded from the fixture `guilds.json`); a player belongs to the guild whose "guild_members"
// name their record's "_id" as "user_id". Every operation checks the caller's own membership and
// role itself and answers the result codes a refusing server sends.
void RegisterGuildHandlers(RpcDispatcher& rpc);

// The "guild_news" block of the simulation reply: the guild's id and its change stamps, none for
// a player in no guild.
std::optional<nlohmann::json> GuildNewsOf(Session& session, ServerState& state);

// The id of the caller's guild, none outside a guild.
std::optional<std::string> CallerGuildId(Session& session, ServerState& state);
// The kept "guilds" document, an object keyed by guild id.
nlohmann::json& GuildsDocument(ServerState& state);

} // namespace mirelon::localserver
