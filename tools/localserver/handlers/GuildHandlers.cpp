#include "localserver/handlers/GuildHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <cctype>
#include <string>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

// Descriptions the overview window lets the lead write.
constexpr std::size_t MaxDescriptionLength = 150;

// Keys of a guild document the client never sees.
constexpr const char* NewsKey = "news";

json& Guilds(ServerState& state) {
    json& guilds = state.documents["guilds"];
    if (!guilds.is_object()) {
        guilds = json::object();
    }
    return guilds;
}

std::string CallerUserId(Session& session, ServerState& state) {
    ParkStore store = ParkStore::ForSession(session, state);
    const json& record = store.Record();
    return record.contains("_id") ? ParkStore::IdText(record["_id"]) : std::string();
}

// The caller's guild and member record.
struct Membership {
    std::string guildId;
    json* guild = nullptr;
    json* member = nullptr;
    std::string Role() const { return member->value("Role", std::string("Member")); }
    bool Leads() const { return Role() == "Lead"; }
};

std::optional<Membership> MembershipOf(const std::string& userId, ServerState& state) {
    if (userId.empty()) {
        return std::nullopt;
    }
    for (auto& [id, guild] : Guilds(state).items()) {
        if (!guild.is_object() || !guild.contains("guild_members") || !guild["guild_members"].is_array()) {
            continue;
        }
        for (json& member : guild["guild_members"]) {
            if (member.is_object() && member.contains("user_id") &&
                ParkStore::IdText(member["user_id"]) == userId) {
                return Membership{id, &guild, &member};
            }
        }
    }
    return std::nullopt;
}

// The guild as the client reads it.
json GuildAnswer(const json& guild) {
    json answer = guild;
    answer.erase(NewsKey);
    return answer;
}

bool IsLanguageCode(const std::string& code) {
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
           std::isupper(static_cast<unsigned char>(code[1]));
}

json GetGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 0, "getGuild");
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    return membership ? GuildAnswer(*membership->guild) : json(nullptr);
}

json GetGuildTemplates(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 0, "getGuildTemplates");
    const auto templates = state.documents.find("guild_templates");
    if (templates == state.documents.end() || !templates->is_object()) {
        throw RpcFault(RpcFault::InternalError, "no guild_templates fixture");
    }
    return *templates;
}

// [description, languageCode], the lead only.
json SetDescriptionAndLanguage(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "setDescriptionAndLanguage");
    const std::string description = ExpectString(params[0], "description");
    const std::string languageCode = ExpectString(params[1], "languageCode");
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership) {
        return "no_member";
    }
    if (!membership->Leads()) {
        return "insufficient_permissions";
    }
    if (description.size() > MaxDescriptionLength || !IsLanguageCode(languageCode)) {
        return "failed";
    }
    (*membership->guild)["description"] = description;
    (*membership->guild)["language_code"] = languageCode;
    return "success";
}

} // namespace

std::optional<json> GuildNewsOf(Session& session, ServerState& state) {
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership) {
        return std::nullopt;
    }
    json news = membership->guild->value(NewsKey, json::object());
    if (!news.is_object()) {
        news = json::object();
    }
    news["current_guild_id"] = membership->guildId;
    return news;
}

void RegisterGuildHandlers(RpcDispatcher& rpc) {
    rpc.Register("guild", "getGuild", GetGuild);
    rpc.Register("guild", "getGuildTemplates", GetGuildTemplates);
    rpc.Register("guild", "setDescriptionAndLanguage", SetDescriptionAndLanguage);
}

} // namespace mirelon::localserver
