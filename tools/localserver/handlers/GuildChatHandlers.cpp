/*
 * Serves a guild's chat: reading, sending, pinning and deleting entries. The entries live in the
 * shared server state, in one list per guild, and handlers reach them through one accessor that
 * creates missing lists. A request first resolves the caller's guild membership, then works on
 * that guild's list only, and a change ends by raising a time stamp on the guild. Reading answers
 * a non-member with a fault, sending answers false, and pinning and deleting answer with a result
 * word, so clients have to treat the four replies differently.
 */
#include "localserver/handlers/GuildChatHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

// Fault code sent with "no_member" when someone asks for the chat of a guild they are not in.
constexpr int Refused = -32000;
// Compared with GuildTextLength rather than the string's byte size; a message of exactly 1024 is
// still accepted.
constexpr std::size_t MaxMessageLength = 1024;
// Caps the reply and not the stored list, which sending does not trim.
constexpr std::size_t NewestCount = 50;
constexpr std::int64_t UserMessage = 1;
constexpr std::int64_t UserSticker = 2;

// Reading through this also writes: an absent document becomes an object, and an unknown guild
// gets an empty list. A value of the wrong type is replaced by an empty one. The result refers to
// the stored list, so changes made through it persist in the state.
json& ChatOf(ServerState& state, const std::string& guildId) {
    json& chats = state.documents["guild_chat"];
    if (!chats.is_object()) {
        chats = json::object();
    }
    json& chat = chats[guildId];
    if (!chat.is_array()) {
        chat = json::array();
    }
    return chat;
}

// Two conditions must meet in the same pack: its "_id" is among the guild's unlocked ones, and the
// sticker is in its list. A sticker found only in a locked pack is refused, as is any sticker when
// no templates are loaded.
bool IsUnlockedSticker(ServerState& state, const json& guild, const std::string& sticker) {
    const auto templates = state.documents.find("guild_templates");
    if (templates == state.documents.end() || !templates->contains("sticker_templates")) {
        return false;
    }
    const json unlocked = guild.value("unlocked_stickers", json::array());
    for (const json& pack : (*templates)["sticker_templates"]) {
        const bool owned =
            std::find(unlocked.begin(), unlocked.end(), pack.value("_id", json())) != unlocked.end();
        const json stickers = pack.value("stickers", json::array());
        if (owned && std::find(stickers.begin(), stickers.end(), json(sticker)) != stickers.end()) {
            return true;
        }
    }
    return false;
}

// [guildId, pinnedOnly]: the pinned entries, or the newest ones, oldest first.
json GetNotificationsForGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "getNotificationsForGuild");
    const std::string guildId = ExpectString(params[0], "guildId");
    if (!params[1].is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "pinnedOnly must be a bool");
    }
    const bool pinnedOnly = params[1].get<bool>();
    // Settled before ChatOf runs, which would otherwise add an empty list for whatever id the
    // request names.
    const auto caller = GuildCallerOf(session, state);
    if (!caller || caller->guildId != guildId) {
        throw RpcFault(Refused, "no_member");
    }
    // Copies, so sorting and trimming below leave the stored order alone.
    std::vector<json> entries;
    for (const json& entry : ChatOf(state, guildId)) {
        if (!pinnedOnly || entry.value("pinned", false)) {
            entries.push_back(entry);
        }
    }
    // An entry without "created" counts as 0 and comes first. Entries of the same second keep
    // their stored order, which is the order they were sent in.
    std::stable_sort(entries.begin(), entries.end(), [](const json& a, const json& b) {
        return a.value("created", std::int64_t{0}) < b.value("created", std::int64_t{0});
    });
    // Cuts from the front because the oldest stand there: of 53 entries the first 3 go and 50
    // remain. Pinned entries are returned in full.
    if (!pinnedOnly && entries.size() > NewestCount) {
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(NewestCount));
    }
    return {{"Pinned", pinnedOnly}, {"Notifications", entries}};
}

// [guildId, message, messageType]: a member's text or sticker; false for what a member may not send.
json SendUserNotification(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 3, "sendUserNotification");
    const std::string guildId = ExpectString(params[0], "guildId");
    const std::string message = ExpectString(params[1], "message");
    // A negative or oversized type is rejected here, while an in-range but unknown one such as 3
    // passes and gets false below.
    const std::int64_t type = WholeNumber(params[2], "messageType", 0, INT32_MAX);
    const auto caller = GuildCallerOf(session, state);
    if (!caller || caller->guildId != guildId) {
        return false;
    }
    // An empty message also finds no visible character, so it counts as blank.
    const bool blank = message.find_first_not_of(" \t\r\n") == std::string::npos;
    // For a sticker the message text is the sticker's id. The lookup stands last, so it runs only
    // for a sticker that passed the cheaper tests.
    if ((type != UserMessage && type != UserSticker) || blank ||
        GuildTextLength(message) > MaxMessageLength ||
        (type == UserSticker && !IsUnlockedSticker(state, *caller->guild, message))) {
        return false;
    }
    // Taken once, so the entry's "created" and the guild's stamp carry the same second.
    const std::int64_t now = SystemUnixNow();
    ParkStore store = ParkStore::ForSession(session, state);
    const json& player = store.Record();
    ChatOf(state, guildId)
        .push_back({{"_id", NewGuildRecordId()},
                    {"type", type},
                    {"guild_id", guildId},
                    {"created", now},
                    {"pinned", false},
                    {"params",
                     {{"message", message},
                      {"avatar", player.value("avatar_id", std::string("avatar_01"))},
                      {"user_name", caller->member->value("user_name", std::string())},
                      {"user_id", caller->member->value("user_id", std::string())}}}});
    // The chat's stamp is its newest entry's time.
    TouchGuildNews(*caller->guild, "last_notifications_update", now);
    return true;
}

// Erasing needs the list as well as the position. The iterator holds only until the list next
// grows or shrinks, so use it at once.
struct FoundEntry {
    json* chat = nullptr;
    json::iterator entry;
};

// The entry in the caller's guild chat; entries of other guilds are not found.
std::optional<FoundEntry> FindEntry(ServerState& state, const GuildCaller& caller, const std::string& id) {
    json& chat = ChatOf(state, caller.guildId);
    const auto entry = std::find_if(chat.begin(), chat.end(),
                                    [&](const json& candidate) { return candidate.value("_id", "") == id; });
    if (entry == chat.end()) {
        return std::nullopt;
    }
    return FoundEntry{&chat, entry};
}

// [notificationId, pin]: the lead and co-leads; pinning stops at the limit, unpinning never does.
json PinNotification(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "pinNotification");
    const std::string id = ExpectString(params[0], "notificationId");
    if (!params[1].is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "pin must be a bool");
    }
    const bool pin = params[1].get<bool>();
    const auto caller = GuildCallerOf(session, state);
    if (!caller) {
        return "no_member";
    }
    if (!caller->Handles()) {
        return "insufficient_permissions";
    }
    const auto found = FindEntry(state, *caller, id);
    if (!found) {
        return "not_found";
    }
    // Only a change from unpinned to pinned counts against the limit. With the default of 3, a
    // fourth pin gets "max_pinned", while pinning an already pinned entry again succeeds even when
    // the limit is reached.
    if (pin && !found->entry->value("pinned", false)) {
        const auto pinned = std::count_if(found->chat->begin(), found->chat->end(),
                                          [](const json& entry) { return entry.value("pinned", false); });
        if (pinned >= GuildConstant(state, "guild_notification_max_pinned", 3)) {
            return "max_pinned";
        }
    }
    (*found->entry)["pinned"] = pin;
    TouchGuildNews(*caller->guild, "last_pinned_notifications_update", SystemUnixNow());
    return "success";
}

// [notificationId]: one's own entry, or any entry for the lead and co-leads.
json DeleteNotification(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "deleteNotification");
    const std::string id = ExpectString(params[0], "notificationId");
    const auto caller = GuildCallerOf(session, state);
    if (!caller) {
        return "no_member";
    }
    const auto found = FindEntry(state, *caller, id);
    if (!found) {
        return "not_found";
    }
    // Ownership rests on the "user_id" that SendUserNotification stored in the entry's params,
    // compared with the caller's member entry.
    const json entryParams = found->entry->value("params", json::object());
    const bool own = entryParams.is_object() && entryParams.value("user_id", std::string()) ==
                                                    caller->member->value("user_id", std::string());
    if (!own && !caller->Handles()) {
        return "insufficient_permissions";
    }
    // Read before the erase, which invalidates the iterator; afterwards it decides whether the
    // pinned stamp has to move too.
    const bool wasPinned = found->entry->value("pinned", false);
    found->chat->erase(found->entry);
    const std::int64_t now = SystemUnixNow();
    TouchGuildNews(*caller->guild, "last_notifications_update", now);
    if (wasPinned) {
        TouchGuildNews(*caller->guild, "last_pinned_notifications_update", now);
    }
    return "success";
}

} // namespace

void RegisterGuildChatHandlers(RpcDispatcher& rpc) {
    rpc.Register("guild", "getNotificationsForGuild", GetNotificationsForGuild);
    rpc.Register("guild", "sendUserNotification", SendUserNotification);
    rpc.Register("guild", "pinNotification", PinNotification);
    rpc.Register("guild", "deleteNotification", DeleteNotification);
}

} // namespace mirelon::localserver
