#pragma once

#include <cstdint>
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

// Takes a deleted player out of their guild and drops every invite to or from them. A lead who
// leaves others behind hands the lead on (to the first co-lead, else the first member); the last
// member ends the guild.
void RemoveGuildPlayer(ServerState& state, const std::string& userId);

// For the other guild handler files: the caller's guild and member record, none outside a guild.
struct GuildCaller {
    std::string guildId;
    nlohmann::json* guild = nullptr;
    nlohmann::json* member = nullptr;
    std::string Role() const;
    // The lead or a co-lead.
    bool Handles() const;
};
std::optional<GuildCaller> GuildCallerOf(Session& session, ServerState& state);
// The guild's news stamp set to the given Unix seconds.
void TouchGuildNews(nlohmann::json& guild, const char* stamp, std::int64_t at);
// A game constant of the fixture, the fallback when it is missing.
std::int64_t GuildConstant(const ServerState& state, const char* key, std::int64_t fallback);
std::string NewGuildRecordId();
// Characters, not bytes: continuation bytes of UTF-8 are not counted.
std::size_t GuildTextLength(const std::string& text);
// Appends a record to the guild's history ("guild_history") or donation history
// ("guild_donation_history"), stamped now.
void AppendGuildLog(ServerState& state, const char* log, const std::string& guildId, nlohmann::json record);
// The id of the caller's guild, none outside a guild.
std::optional<std::string> CallerGuildId(Session& session, ServerState& state);
// The kept "guilds" document, an object keyed by guild id.
nlohmann::json& GuildsDocument(ServerState& state);
// The member record with the experience added and "current_level" raised to the highest member
// rank of "member_level_templates" that the new experience reaches; a rank is never lowered.
// A broken record or template throws RpcFault(InternalError), so a handler that asks before it
// changes anything fails with nothing changed.
nlohmann::json GuildMemberWithXp(const ServerState& state, const nlohmann::json& member, std::int64_t xp);

} // namespace mirelon::localserver
