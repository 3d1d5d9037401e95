/*
 * Answers the friend calls and the friend-help commands by reading and changing JSON documents in
 * ServerState: accounts, relations, messages, constants and buy options. A handler takes the
 * player from the session's account, finds the relation through Relations, and judges it with
 * DerivedState, which combines the states stored on the two sides. Helping a friend is checked
 * against the day's stamp, paid for with Charge where the command costs something, and then booked
 * by BookHelp and CountHelps. Documents are changed in place through references and pointers, so
 * nothing may add or remove relations while one is held. RegisterFriendHandlers binds the handlers
 * to a clock, and FriendNews sums up the same documents for a player record.
 */
#include "localserver/handlers/FriendHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/FriendGiftHandlers.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/PremiumBonuses.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// Unix time divided by this gives the number of a UTC day: 86399 is still day 0, 86400 is day 1.
constexpr std::int64_t SecondsPerDay = 86400;
// Compared with std::string::size, so it counts bytes; a UTF-8 letter outside ASCII uses up more
// than one.
constexpr std::size_t MaxMessageLength = 500;
constexpr std::size_t MaxSuggestions = 10;
constexpr std::int64_t MaxListCount = 100;

// The states of one side of a relation.
constexpr int Invite = 0;
// Invited and InvitedBy are views that DerivedState works out. The handlers here store just
// Invite, Accepted and Deleted, though StateOf also reads the other two from fixtures.
constexpr int Invited = 1;
constexpr int InvitedBy = 2;
constexpr int Accepted = 3;
constexpr int Deleted = 4;

// Works byte by byte, which is enough to compare names and state words without regard to ASCII
// case. The lambda takes unsigned char because std::tolower is undefined for negative values,
// which a plain char may hold for UTF-8 bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An id as the fixtures write it: a text or {"$oid": text}.
std::string IdText(const json& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_object() && id.contains("$oid") && id["$oid"].is_string()) {
        return id["$oid"].get<std::string>();
    }
    // The empty text stands for "no usable id": PlayerId faults on it and KnownPlayers leaves it
    // out.
    return "";
}

// Builds 24 hex digits: 8 from the time and 16 from a random number, plus the closing zero that
// makes the buffer 25. The time comes from SystemUnixNow, not from the clock passed to
// RegisterFriendHandlers.
std::string NewId() {
    ServerRandom random;
    char text[25];
    // The mask keeps the time at 8 digits. A wider value would push the random digits to the
    // right, and snprintf would cut off the last ones.
    std::snprintf(text, sizeof text, "%08llx%016llx",
                  static_cast<unsigned long long>(SystemUnixNow()) & 0xffffffffULL,
                  static_cast<unsigned long long>(random()));
    return text;
}

// Gives the logged-in player's record by reference, so handlers change the stored account
// directly. The session holds just the account's key; an absent or non-text key, or one that no
// longer names an account, ends the call with fault -2.
json& PlayerRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    auto& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    // If the account has no "record", operator[] adds a null one here. PlayerId then finds no
    // "_id" in it and faults.
    return accounts[account->get<std::string>()]["record"];
}

// An unreadable id is reported as InternalError, because the record is the server's own data and
// not something the caller sent. Callers can therefore rely on a non-empty id, which SidesOf needs
// to tell the two sides apart.
std::string PlayerId(const json& record) {
    const std::string id = record.contains("_id") ? IdText(record["_id"]) : "";
    if (id.empty()) {
        throw RpcFault(RpcFault::InternalError, "player record without an id");
    }
    return id;
}

// A side's state as a number; fixtures may name it.
int StateOf(const json& info) {
    // The conditional yields a temporary json, and binding it to the const reference keeps it
    // alive to the end of the function.
    const json& state = info.contains("State") ? info["State"] : json();
    if (state.is_number_integer()) {
        // Numbers outside the range move to its nearest end: -1 is read as Invite and 9 as
        // Deleted.
        return std::clamp(state.get<int>(), Invite, Deleted);
    }
    if (state.is_string()) {
        const std::string name = Lower(state.get<std::string>());
        // The position in this list is the state's number, so the order has to match the constants
        // above. "InvitedBy" is lowered to "invitedby", found at index 2 and returned as
        // InvitedBy.
        const char* names[] = {"invite", "invited", "invitedby", "accepted", "deleted"};
        for (int i = Invite; i <= Deleted; ++i) {
            if (name == names[i]) {
                return i;
            }
        }
    }
    // A missing state, an unknown name or another JSON type counts as ended, so broken data can't
    // pass for a friendship.
    return Deleted;
}

// Gives the stored array, creating it when the document is missing or of another type. Handlers
// come through here so that fixture days are turned into "job_done_date" before HelpedToday reads
// it. Calling it again moves no relation, but adding or erasing one makes references and pointers
// into the array invalid.
json& Relations(ServerState& state, std::int64_t now) {
    json& relations = state.documents["friend_relations"];
    if (!relations.is_array()) {
        relations = json::array();
    }
    // Fixture days become that day's time once, so "today" follows the server's clock.
    for (json& relation : relations) {
        if (!relation.is_object() || !relation.contains("Friends") || !relation["Friends"].is_array()) {
            continue;
        }
        for (json& info : relation["Friends"]) {
            if (info.is_object() && info.contains("job_done_days_ago")) {
                const std::int64_t days = WholeNumber(info["job_done_days_ago"], "job_done_days_ago", 0, 3650,
                                                      RpcFault::InternalError);
                // Days past become noon of that UTC day. With now = 1000000, which is day 11, and
                // days = 1, the stamp is 10 * 86400 + 43200 = 907200. Day 0 takes now itself, as
                // today's noon might still lie ahead.
                info["job_done_date"] =
                    days == 0 ? now : (now / SecondsPerDay - days) * SecondsPerDay + 43200;
                // Without this, the next call would compute the stamp again and overwrite a help
                // that BookHelp had stored since.
                info.erase("job_done_days_ago");
            }
        }
    }
    return relations;
}

// The document maps a relation's id to its array of messages in the order they were sent, each
// with "sender", "created", "message" and "read".
json& Messages(ServerState& state) {
    json& messages = state.documents["friend_messages"];
    if (!messages.is_object()) {
        messages = json::object();
    }
    return messages;
}

// The entries of `user` and of the other user in a relation; null when missing.
struct Sides {
    json* own = nullptr;
    json* other = nullptr;
};

// Splits a relation into two pointers to its stored entries, so writing through them changes the
// document. They hold as long as the "Friends" array isn't altered. Callers test `own` to learn
// whether the user belongs to the relation at all.
Sides SidesOf(json& relation, const std::string& user) {
    Sides sides;
    if (!relation.is_object() || !relation.contains("Friends") || !relation["Friends"].is_array()) {
        return sides;
    }
    // The first entry of each kind wins. An entry without a readable user_id gets the id "" and so
    // counts as the other side for a user with a real id.
    for (json& info : relation["Friends"]) {
        const std::string id = info.is_object() && info.contains("user_id") ? IdText(info["user_id"]) : "";
        if (id == user && sides.own == nullptr) {
            sides.own = &info;
        } else if (id != user && sides.other == nullptr) {
            sides.other = &info;
        }
    }
    return sides;
}

// The friendship as `user` sees it, by the client's rules; a half relation is an ended one.
int DerivedState(json& relation, const std::string& user) {
    const Sides sides = SidesOf(relation, user);
    if (sides.own == nullptr || sides.other == nullptr) {
        return Deleted;
    }
    // A new invitation stores Accepted for the sender and Invite for the addressee. The sender
    // then sees Invited (own 3, other 0), the addressee InvitedBy (own 0, other 3). Once the
    // addressee's side is Accepted too, both see Accepted.
    const int own = StateOf(*sides.own);
    const int other = StateOf(*sides.other);
    if (own == Deleted) {
        return Deleted;
    }
    if (own == Accepted && other == Accepted) {
        return Accepted;
    }
    // This has to come before the Invite tests. Otherwise an invitation its sender has withdrawn
    // would still look open to the addressee, whose own side stays Invite.
    if (other == Deleted) {
        return Deleted;
    }
    if (own == Invite) {
        return InvitedBy;
    }
    if (other == Invite) {
        return Invited;
    }
    return Deleted;
}

// Looks by id alone and doesn't ask who belongs to the relation; callers check that with SidesOf.
// The pointer leads into the stored array and is null when no relation has the id.
json* FindRelation(ServerState& state, std::int64_t now, const std::string& relationId) {
    for (json& relation : Relations(state, now)) {
        if (relation.is_object() && relation.contains("_id") && IdText(relation["_id"]) == relationId) {
            return &relation;
        }
    }
    return nullptr;
}

// The player's own relation of that id, else RpcFault: only one's own relations are read or changed.
json& OwnRelation(ServerState& state, std::int64_t now, const std::string& relationId,
                  const std::string& player) {
    json* relation = FindRelation(state, now, relationId);
    if (relation == nullptr || SidesOf(*relation, player).own == nullptr) {
        throw RpcFault(RpcFault::InvalidParams, "no relation of this player with that id");
    }
    return *relation;
}

// Gives "" for a half relation, an id for which KnownPlayers has no entry.
std::string OtherUser(json& relation, const std::string& player) {
    const Sides sides = SidesOf(relation, player);
    return sides.other != nullptr ? IdText((*sides.other)["user_id"]) : "";
}

// The public face of a player: an account by its record's id, else the fixtures' players.
json Profile(const ServerState& state, const std::string& userId) {
    // Accounts are searched first, so a player with an account is shown with the current record
    // even if a fixture lists the same id. The result is a null json when nobody has the id, which
    // is why callers test is_object().
    const auto accounts = state.documents.find("accounts");
    if (accounts != state.documents.end() && accounts->is_object()) {
        for (const auto& [key, account] : accounts->items()) {
            const json& record = account.contains("record") ? account["record"] : json();
            if (record.is_object() && record.contains("_id") && IdText(record["_id"]) == userId) {
                json avatar =
                    record.contains("avatar") && record["avatar"].is_object() ? record["avatar"] : json();
                return json{{"_id", userId},
                            {"login", record.value("username", "")},
                            {"current_level", record.value("current_level", 1)},
                            {"avatar_id", avatar.is_object() ? avatar.value("image", "") : ""},
                            {"current_xp", record.value("current_xp", 0)},
                            {"zoo_level", record.value("zoo_level", 1)}};
            }
        }
    }
    const auto players = state.documents.find("friend_players");
    if (players != state.documents.end() && players->is_object() && players->contains(userId)) {
        // Works on a copy, so setting "_id" here, or a field in a caller, leaves the fixture as it
        // is.
        json profile = (*players)[userId];
        profile["_id"] = userId;
        return profile;
    }
    const auto visitable = state.documents.find("visitable_players");
    if (visitable != state.documents.end() && visitable->is_object() && visitable->contains(userId)) {
        // For these players just the name is taken, and level 1 is filled in.
        return json{
            {"_id", userId}, {"login", (*visitable)[userId].value("username", "")}, {"current_level", 1}};
    }
    return nullptr;
}

// Every known player: accounts, fixture players, visitable players (ids once each).
std::vector<std::string> KnownPlayers(const ServerState& state) {
    // The order of this list matters to callers. Suggestions stops after MaxSuggestions entries,
    // and CreateInvite takes the first player whose name fits, so accounts come before fixture
    // players and those before visitable ones.
    std::vector<std::string> ids;
    const auto add = [&](const std::string& id) {
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    };
    const auto accounts = state.documents.find("accounts");
    if (accounts != state.documents.end() && accounts->is_object()) {
        for (const auto& [key, account] : accounts->items()) {
            if (account.contains("record") && account["record"].is_object() &&
                account["record"].contains("_id")) {
                add(IdText(account["record"]["_id"]));
            }
        }
    }
    for (const char* document : {"friend_players", "visitable_players"}) {
        const auto found = state.documents.find(document);
        if (found != state.documents.end() && found->is_object()) {
            for (const auto& [id, value] : found->items()) {
                add(id);
            }
        }
    }
    return ids;
}

// Open invitations in either direction count as live, ended relations don't. That lets two players
// who parted be suggested to each other and invited again.
bool LiveRelationBetween(ServerState& state, std::int64_t now, const std::string& a, const std::string& b) {
    for (json& relation : Relations(state, now)) {
        if (SidesOf(relation, a).own != nullptr && OtherUser(relation, a) == b &&
            DerivedState(relation, a) != Deleted) {
            return true;
        }
    }
    return false;
}

// Serves both the plain suggestions, with an empty filter, and the name search. The filter matches
// any part of the login regardless of ASCII case, so "ann" finds "Joanna". The player and anyone
// already tied to them by a live relation are left out.
json Suggestions(ServerState& state, std::int64_t now, const std::string& player, const std::string& filter) {
    json list = json::array();
    for (const std::string& id : KnownPlayers(state)) {
        if (id == player || LiveRelationBetween(state, now, player, id)) {
            continue;
        }
        json profile = Profile(state, id);
        if (!profile.is_object()) {
            continue;
        }
        if (!filter.empty() && Lower(profile.value("login", "")).find(Lower(filter)) == std::string::npos) {
            continue;
        }
        json suggestion{{"_id", id},
                        {"login", profile.value("login", "")},
                        {"current_level", profile.value("current_level", 1)},
                        {"avatar_id", profile.value("avatar_id", "")}};
        // Profile passes this field on just for players from "friend_players", so it is copied
        // when present and not given a default.
        if (profile.contains("last_login")) {
            suggestion["last_login"] = profile["last_login"];
        }
        list.push_back(std::move(suggestion));
        if (list.size() >= MaxSuggestions) {
            break;
        }
    }
    return list;
}

// A message without a "read" flag counts as unread. Naming the sender keeps the player's own
// messages out of the count, since their flag tells whether the friend has read them.
std::int32_t UnreadFrom(ServerState& state, const std::string& relationId, const std::string& sender) {
    json& messages = Messages(state);
    if (!messages.contains(relationId) || !messages[relationId].is_array()) {
        return 0;
    }
    std::int32_t count = 0;
    for (const json& message : messages[relationId]) {
        if (message.value("sender", "") == sender && !message.value("read", false)) {
            ++count;
        }
    }
    return count;
}

// Gathers the full list before cutting the page, so offset counts entries that can be shown and
// not stored relations. Invitations and ended relations are listed too; the whole relation goes
// along under "relation" for the receiver to judge its state.
json GetFriends(const json& params, Session& session, ServerState& state, std::int64_t now) {
    ExpectParams(params, 2, "getFriends");
    const std::int64_t count = WholeNumber(params[0], "count", 0, MaxListCount);
    const std::int64_t offset = WholeNumber(params[1], "offset", 0, INT32_MAX);
    const std::string player = PlayerId(PlayerRecord(session, state));
    json all = json::array();
    for (json& relation : Relations(state, now)) {
        if (SidesOf(relation, player).own == nullptr) {
            continue;
        }
        json profile = Profile(state, OtherUser(relation, player));
        // A relation whose other side is missing or unknown has no profile to show and takes up no
        // place in the page.
        if (!profile.is_object()) {
            continue;
        }
        profile["relation"] = relation;
        all.push_back(std::move(profile));
    }
    json page = json::array();
    // With 5 entries, offset 3 and count 10 give indexes 3 and 4; an offset past the end gives an
    // empty page. The 64-bit sum can't overflow, even for an offset of INT32_MAX.
    for (std::int64_t i = offset; i < static_cast<std::int64_t>(all.size()) && i < offset + count; ++i) {
        page.push_back(all[static_cast<std::size_t>(i)]);
    }
    return json{{"data", std::move(page)}};
}

// Changes just the player's own side. In a relation made by CreateInvite the sender's side is
// Accepted from the start, so this single write completes the friendship. Failures are answered as
// texts and not as faults.
json AcceptInvite(const json& params, Session& session, ServerState& state, std::int64_t now) {
    ExpectParams(params, 1, "acceptInvite");
    const std::string relationId = ExpectString(params[0], "inviteId");
    const std::string player = PlayerId(PlayerRecord(session, state));
    json* relation = FindRelation(state, now, relationId);
    if (relation == nullptr || SidesOf(*relation, player).own == nullptr) {
        return "not_found";
    }
    // Only the addressee answers an invitation.
    if (DerivedState(*relation, player) != InvitedBy) {
        return "not_invited";
    }
    (*SidesOf(*relation, player).own)["State"] = Accepted;
    return "ok";
}

json CreateInvite(const json& params, Session& session, ServerState& state, std::int64_t now) {
    ExpectParams(params, 2, "createInvite");
    const std::string data = ExpectString(params[0], "data");
    const std::string type = ExpectString(params[1], "inviteType");
    if (type != "id" && type != "username") {
        throw RpcFault(RpcFault::InvalidParams, "inviteType must be \"id\" or \"username\"");
    }
    json& record = PlayerRecord(session, state);
    const std::string player = PlayerId(record);
    std::string target;
    // An id must match exactly, a username without regard to ASCII case. The search includes the
    // player, so inviting oneself is answered with "self" further down and not with "not_found".
    for (const std::string& id : KnownPlayers(state)) {
        const json profile = Profile(state, id);
        if (type == "id" ? id == data
                         : profile.is_object() && Lower(profile.value("login", "")) == Lower(data)) {
            target = id;
            break;
        }
    }
    if (target.empty()) {
        return "not_found";
    }
    if (target == player) {
        return "self";
    }
    if (LiveRelationBetween(state, now, player, target)) {
        return "exists";
    }
    // Open invitations, sent or received, take up places just like friends. With "max_friends" 2,
    // one friend and one open invitation make live 2, and the answer is "limit".
    std::int64_t live = 0;
    for (json& relation : Relations(state, now)) {
        if (SidesOf(relation, player).own != nullptr && DerivedState(relation, player) != Deleted) {
            ++live;
        }
    }
    // A record without "max_friends" gets 0, so the comparison below refuses the invitation.
    const std::int64_t maximum =
        record.contains("max_friends")
            ? WholeNumber(record["max_friends"], "max_friends", 0, INT32_MAX, RpcFault::InternalError)
            : 0;
    if (live >= maximum) {
        return "limit";
    }
    // Both sides start with the same empty counters and differ just in user and state. The null
    // date makes HelpedToday answer no until the first help is booked.
    const auto side = [](const std::string& user, int sideState) {
        return json{{"user_id", user},       {"State", sideState},   {"job_done_date", nullptr},
                    {"collected_points", 0}, {"received_points", 0}, {"received_products", json::array()}};
    };
    // Growing the array can move the relations in it, so no pointer or reference to one may be
    // used after this.
    Relations(state, now)
        .push_back(json{{"_id", NewId()},
                        {"Friends", json::array({side(player, Accepted), side(target, Invite)})},
                        {"Xp", 0},
                        {"Created", now},
                        {"Deleted", nullptr}});
    return "ok";
}

// Serves to withdraw or decline an invitation and to end a friendship, as the current state isn't
// asked. The relation stays stored with its time of ending. Marking one side is enough, because
// DerivedState answers Deleted to both users as soon as either side is.
json RemoveInvite(const json& params, Session& session, ServerState& state, std::int64_t now) {
    ExpectParams(params, 1, "removeInvite");
    const std::string relationId = ExpectString(params[0], "inviteId");
    const std::string player = PlayerId(PlayerRecord(session, state));
    json* relation = FindRelation(state, now, relationId);
    if (relation == nullptr || SidesOf(*relation, player).own == nullptr) {
        return "not_found";
    }
    (*SidesOf(*relation, player).own)["State"] = Deleted;
    (*relation)["Deleted"] = now;
    return "ok";
}

json GetMessages(const json& params, Session& session, ServerState& state, std::int64_t now) {
    ExpectParams(params, 1, "getMessages");
    const std::string relationId = ExpectString(params[0], "inviteId");
    const std::string player = PlayerId(PlayerRecord(session, state));
    // Called for its fault alone: it stops the call when the relation doesn't exist or the player
    // isn't part of it.
    OwnRelation(state, now, relationId, player);
    json list = json::array();
    json& messages = Messages(state);
    if (messages.contains(relationId) && messages[relationId].is_array()) {
        for (json& message : messages[relationId]) {
            // Reading the list is what marks the friend's messages as read, and UnreadFrom no
            // longer counts them afterwards. The player's own messages keep their flag, which
            // belongs to the friend's count.
            if (message.value("sender", "") != player) {
                message["read"] = true;
            }
            list.push_back(json{{"sender", message.value("sender", "")},
                                {"created", message.value("created", std::int64_t{0})},
                                {"message", message.value("message", "")}});
        }
    }
    return list;
}

// The answer is a number: 1 when the message is stored, 0 for a blank or too long text, 2 when the
// two aren't accepted friends, 7 when it repeats the player's last message.
json SendMessage(const json& params, Session& session, ServerState& state, std::int64_t now) {
    ExpectParams(params, 2, "sendMessage");
    const std::string relationId = ExpectString(params[0], "inviteId");
    const std::string text = ExpectString(params[1], "message");
    const std::string player = PlayerId(PlayerRecord(session, state));
    json& relation = OwnRelation(state, now, relationId, player);
    if (DerivedState(relation, player) != Accepted) {
        return 2;
    }
    // An empty text is blank as well, since std::all_of is true for an empty range.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank || text.size() > MaxMessageLength) {
        return 0;
    }
    json& messages = Messages(state);
    json& list = messages[relationId];
    if (!list.is_array()) {
        list = json::array();
    }
    // Walks back to the player's latest message, skipping the friend's. After "hi" from the player
    // and "hello" from the friend, another "hi" gives 7. After the player's "hi" and "yo", "hi" is
    // stored again, because just the latest one is compared.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->value("sender", "") == player) {
            if (it->value("message", "") == text) {
                return 7;
            }
            break;
        }
    }
    list.push_back(json{{"sender", player}, {"created", now}, {"message", text}, {"read", false}});
    return 1;
}

// The shape of the answer follows the parameters: an array with one entry per relation for [], a
// single object for [friendId], with count 0 when no relation with that friend exists.
json GetMessageCount(const json& params, Session& session, ServerState& state, std::int64_t now) {
    if (!params.is_array() || params.size() > 1) {
        throw RpcFault(RpcFault::InvalidParams, "getMessageCount takes [] or [friendId]");
    }
    const std::string player = PlayerId(PlayerRecord(session, state));
    const std::string only = params.empty() ? "" : ExpectString(params[0], "friendId");
    json counts = json::array();
    for (json& relation : Relations(state, now)) {
        if (SidesOf(relation, player).own == nullptr) {
            continue;
        }
        const std::string other = OtherUser(relation, player);
        if (!only.empty() && other != only) {
            continue;
        }
        counts.push_back(
            json{{"friendId", other}, {"count", UnreadFrom(state, IdText(relation["_id"]), other)}});
    }
    if (params.empty()) {
        return counts;
    }
    return counts.empty() ? json{{"friendId", only}, {"count", 0}} : counts[0];
}

// Moves hearts that friends left on the player's side into the friend point balance. The amount
// must equal the whole points waiting, so a client with an outdated number gets a failed outcome
// naming both figures, and nothing is moved.
CommandOutcome FetchReceivedPoints(const json& entry, Session& session, ServerState& state,
                                   std::int64_t now) {
    const std::string relationId = ExpectString(Member(entry, "invite_id"), "invite_id");
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", 1, INT32_MAX);
    json& record = PlayerRecord(session, state);
    const std::string player = PlayerId(record);
    json& relation = OwnRelation(state, now, relationId, player);
    json& own = *SidesOf(relation, player).own;
    const double waiting = own.contains("received_points") && own["received_points"].is_number()
                               ? own["received_points"].get<double>()
                               : 0.0;
    if (static_cast<std::int64_t>(std::floor(waiting)) != amount) {
        return CommandOutcome{
            false, "",
            json{{"message", "amount " + std::to_string(amount) + " but " +
                                 std::to_string(static_cast<std::int64_t>(std::floor(waiting))) +
                                 " waiting"}}};
    }
    // Subtracting from the unrounded value keeps the fraction: of 3.7 waiting, 3 are fetched and
    // 0.7 stays for later.
    own["received_points"] = waiting - static_cast<double>(amount);
    json& balance = record["balance"];
    if (!balance.is_object()) {
        balance = json::object();
    }
    // The upper bound of half the 64-bit range leaves room to add an amount of up to INT32_MAX
    // without overflow.
    const std::int64_t held = balance.contains("balance_friend_point")
                                  ? WholeNumber(balance["balance_friend_point"], "balance_friend_point", 0,
                                                INT64_MAX / 2, RpcFault::InternalError)
                                  : 0;
    balance["balance_friend_point"] = held + amount;
    return CommandOutcome{true, "", nullptr};
}

// The lenient way to read a counter: a missing key or a value that isn't a number is 0, and
// fractions are rounded down, so 2.9 gives 2.
std::int64_t RecordWhole(const json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number()
               ? static_cast<std::int64_t>(std::floor(object[key].get<double>()))
               : 0;
}

double Constant(const ServerState& state, const char* key, double fallback) {
    const auto constants = state.documents.find("constants");
    return constants != state.documents.end() && constants->is_object() && constants->contains(key) &&
                   (*constants)[key].is_number()
               ? (*constants)[key].get<double>()
               : fallback;
}

// The buy option's price: its amount and whether it is premium; none without the option.
std::optional<std::pair<std::int64_t, bool>> BuyOption(const ServerState& state, const std::string& name) {
    // Takes the first option of that name. The currency counts as premium when it is the number 1
    // or the text "premium" in any ASCII case; a missing one is read as 0 and so as the default
    // currency.
    const auto options = state.documents.find("buy_options");
    if (options == state.documents.end() || !options->is_array()) {
        return std::nullopt;
    }
    for (const json& option : *options) {
        if (option.is_object() && option.value("_id", "") == name && option.contains("price")) {
            const json& price = option["price"];
            const json currency = price.value("Currency", json(0));
            const bool premium =
                currency.is_number_integer()
                    ? currency.get<std::int64_t>() == 1
                    : currency.is_string() && Lower(currency.get<std::string>()) == "premium";
            return std::pair{RecordWhole(price, "price"), premium};
        }
    }
    return std::nullopt;
}

// "price_payed" against the server's price, then the payment from the record's balance.
CommandOutcome Charge(json& record, const json& entry, std::int64_t amount, bool premium) {
    // The client states the price it showed, and a different figure is refused before the balance
    // is looked at. That way the player doesn't pay an amount other than the one displayed, and
    // the client can't set the price.
    const std::int64_t payed = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    if (payed != amount) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(payed) + " is not the price " +
                                                std::to_string(amount));
    }
    const char* key = premium ? "balance_premium" : "balance_default";
    json& balance = record["balance"];
    if (!balance.is_object()) {
        balance = json::object();
    }
    const std::int64_t held = RecordWhole(balance, key);
    // A balance equal to the price is enough and ends at 0.
    if (held < amount) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(held) + " below " +
                                std::to_string(amount));
    }
    balance[key] = held - amount;
    CountPayment(record, key, static_cast<double>(amount));
    // "Result" 0 is what callers look for before they grant what was paid for.
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Compares day numbers, not a span of 24 hours. A help at second 86399 is day 0, so the next one
// is possible at 86400, one second later. A null or missing stamp means not helped.
bool HelpedToday(const json& info, std::int64_t now) {
    return info.is_object() && info.contains("job_done_date") && info["job_done_date"].is_number() &&
           static_cast<std::int64_t>(info["job_done_date"].get<double>()) / SecondsPerDay ==
               now / SecondsPerDay;
}

// One help of the player for the friend of this accepted relation: the day's stamp, a heart
// collected by the player and received by the friend, and one friend point under the cap.
void BookHelp(json& relation, json& record, const std::string& player, ServerState& state, std::int64_t now) {
    // Needs both sides to be present, as they are once DerivedState has answered Accepted. It
    // doesn't check the day's stamp itself, so callers ask HelpedToday first.
    const Sides sides = SidesOf(relation, player);
    (*sides.own)["job_done_date"] = now;
    (*sides.own)["collected_points"] = RecordWhole(*sides.own, "collected_points") + 1;
    // Kept as a double so that a fraction isn't lost: 2.5 becomes 3.5.
    const double received =
        sides.other->contains("received_points") && (*sides.other)["received_points"].is_number()
            ? (*sides.other)["received_points"].get<double>()
            : 0.0;
    (*sides.other)["received_points"] = received + 1;
    json& balance = record["balance"];
    if (!balance.is_object()) {
        balance = json::object();
    }
    const std::int64_t points = RecordWhole(balance, "balance_friend_point");
    // At the cap just the friend point is withheld; the stamp and both hearts above are booked all
    // the same. Without the constant the cap is 1e9.
    if (static_cast<double>(points) < Constant(state, "friend_points_cap", 1e9)) {
        balance["balance_friend_point"] = points + 1;
    }
}

// The XP the client grants for one friend it helped by play or by paying for the mini game, from
// the player's level before the help; 0 when it comes to 0 or less, or at the top level.
std::int64_t HelpXp(const json& record, const ServerState& state) {
    const std::int64_t level = record.contains("current_level")
                                   ? WholeNumber(record["current_level"], "current_level", INT32_MIN,
                                                 INT32_MAX, RpcFault::InternalError)
                                   : 1;
    // Level 1 gives the base alone. With a base of 10 and an increase of 2.5, level 4 gives 10 +
    // 2.5 * 3 = 17.5, rounded down to 17. Constants that are missing count as 0, so no XP is
    // granted.
    const double xp =
        std::floor(Constant(state, "friend_help_xp_base", 0) +
                   Constant(state, "friend_help_xp_increase", 0) * static_cast<double>(level - 1));
    // Written as a negated comparison so that NaN is turned down too, before the cast to an
    // integer that can't hold it.
    if (!(xp >= 1) || xp > INT32_MAX || record.value("MaxLevelReached", false)) {
        return 0;
    }
    return static_cast<std::int64_t>(xp);
}

void CountHelps(json& record, std::int64_t helps) {
    json& statistics = record["statistics"];
    if (!statistics.is_object()) {
        statistics = json::object();
    }
    statistics["friends_helped"] = RecordWhole(statistics, "friends_helped") + helps;
}

// The free way to help, for a friend the player helped by playing. It names the relation by its id
// and refuses relations that aren't accepted and friends already helped that day before any reward
// is booked.
CommandOutcome FriendJobDone(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string relationId = ExpectString(Member(entry, "invite_id"), "invite_id");
    // Called for its check alone: one call books exactly one help.
    WholeNumber(Member(entry, "count"), "count", 1, 1);
    // The field may be left out. When sent it must be a known game, but it has no influence on the
    // reward.
    if (entry.contains("game_type")) {
        const std::string game = ExpectString(entry["game_type"], "game_type");
        if (game != "balloons" && game != "catch_dinos" && game != "fossils" && game != "chase_intruder") {
            throw RpcFault(RpcFault::InvalidParams, "unknown game_type");
        }
    }
    json& record = PlayerRecord(session, state);
    const std::string player = PlayerId(record);
    json& relation = OwnRelation(state, now, relationId, player);
    if (DerivedState(relation, player) != Accepted) {
        return Refused("not an accepted friend");
    }
    if (HelpedToday(*SidesOf(relation, player).own, now)) {
        return Refused("this friend was helped today already");
    }
    if (const std::int64_t xp = HelpXp(record, state); xp > 0) {
        AddPlayerXp(record, HeldPlayerXp(record), xp);
    }
    BookHelp(relation, record, player, state, now);
    CountHelps(record, 1);
    return CommandOutcome{true, "", nullptr};
}

// The paid way to help a single friend, named by user id and not by relation id. Whatever Charge
// refuses is returned as it is, with no help booked and no XP granted.
CommandOutcome CompleteFriendJobs(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string friendId = ExpectString(Member(entry, "friend_id"), "friend_id");
    WholeNumber(Member(entry, "jobs_done"), "jobs_done", 1, 1);
    json& record = PlayerRecord(session, state);
    const std::string player = PlayerId(record);
    json* relation = nullptr;
    for (json& candidate : Relations(state, now)) {
        // Ended relations with the same friend can still be stored, so the state is tested as well
        // as the user. CreateInvite adds no second relation while one is live.
        if (SidesOf(candidate, player).own != nullptr && OtherUser(candidate, player) == friendId &&
            DerivedState(candidate, player) == Accepted) {
            relation = &candidate;
        }
    }
    if (relation == nullptr) {
        return Refused("not an accepted friend");
    }
    if (HelpedToday(*SidesOf(*relation, player).own, now)) {
        return Refused("this friend was helped today already");
    }
    const auto option = BuyOption(state, "complete_friend_jobs");
    if (!option) {
        throw RpcFault(RpcFault::InternalError, "no buy option complete_friend_jobs");
    }
    // Read before the payment, so a broken record faults the call with nothing changed.
    const std::int64_t xp = HelpXp(record, state);
    const double held = HeldPlayerXp(record);
    CommandOutcome paid = Charge(record, entry, option->first, option->second);
    // A missing "Result" is read as 1, so an outcome that doesn't state success counts as not
    // paid.
    if (paid.data.value("Result", 1) != 0) {
        return paid;
    }
    if (xp > 0) {
        AddPlayerXp(record, held, xp);
    }
    BookHelp(*relation, record, player, state, now);
    CountHelps(record, 1);
    return paid;
}

// Every accepted friend not helped today, at n times the option's price, less the premium
// account's help-all bonus.
CommandOutcome CompleteAllFriendJobs(const json& entry, Session& session, ServerState& state,
                                     std::int64_t now) {
    json& record = PlayerRecord(session, state);
    const std::string player = PlayerId(record);
    // Collected before paying, because the number of friends sets the price. The pointers stay
    // valid until they are used below, as nothing in between adds or removes relations.
    std::vector<json*> helpable;
    for (json& relation : Relations(state, now)) {
        if (SidesOf(relation, player).own != nullptr && DerivedState(relation, player) == Accepted &&
            !HelpedToday(*SidesOf(relation, player).own, now)) {
            helpable.push_back(&relation);
        }
    }
    const auto option = BuyOption(state, "complete_all_friend_jobs");
    if (!option) {
        throw RpcFault(RpcFault::InternalError, "no buy option complete_all_friend_jobs");
    }
    // The premium account's help-all bonus takes its part off the price, as the client shows it.
    std::int64_t price = static_cast<std::int64_t>(helpable.size()) * option->first;
    // Four friends at 5 each come to 20; a bonus amount of 5 leaves 15 to pay. The lower bound of
    // 0 keeps a large bonus from turning the price negative, which Charge would add to the
    // balance.
    if (const auto percent = ActiveBalanceBonusPercent(record, state, BalanceBonusSource::HelpAllFriends)) {
        price = std::max<std::int64_t>(price - BalanceBonusAmount(price, *percent), 0);
    }
    CommandOutcome paid = Charge(record, entry, price, option->second);
    if (paid.data.value("Result", 1) != 0) {
        return paid;
    }
    // Runs after the payment has succeeded, so a refused one leaves the friends open for help
    // today. Unlike the single commands, this one grants no XP.
    for (json* relation : helpable) {
        BookHelp(*relation, record, player, state, now);
    }
    CountHelps(record, static_cast<std::int64_t>(helpable.size()));
    return paid;
}

} // namespace

// Erases each relation that has the user on either side, together with its messages, unlike
// RemoveInvite, which just marks an end. An empty id is turned away first, because it would match
// entries whose user_id can't be read. Pointers to relations taken before the call are invalid
// afterwards.
void RemoveFriendPlayer(ServerState& state, const std::string& userId) {
    json& relations = state.documents["friend_relations"];
    if (userId.empty() || !relations.is_array()) {
        return;
    }
    json& messages = Messages(state);
    for (auto it = relations.begin(); it != relations.end();) {
        const bool member =
            it->is_object() && it->contains("Friends") && (*it)["Friends"].is_array() &&
            std::any_of((*it)["Friends"].begin(), (*it)["Friends"].end(), [&](const json& info) {
                return info.is_object() && info.contains("user_id") && IdText(info["user_id"]) == userId;
            });
        if (!member) {
            ++it;
            continue;
        }
        if (it->contains("_id")) {
            // The messages go first, while the relation still holds the id they are stored under.
            messages.erase(IdText((*it)["_id"]));
        }
        // Erasing invalidates the iterator, so the loop goes on from the one returned, which
        // already stands on the next relation.
        it = relations.erase(it);
    }
}

// Sums up the player's relations in one pass: received invitations are counted, and accepted
// friends add their points and, if any are unread, a note of waiting messages. It marks nothing as
// read; that is left to GetMessages.
json FriendNews(const json& record, ServerState& state, std::int64_t now) {
    json points = json::array();
    json withMessages = json::array();
    std::int64_t invites = 0;
    // A record without an id has no relations to report.
    const std::string player = record.contains("_id") ? IdText(record["_id"]) : "";
    // An empty array stands in for the relations here, because SidesOf with an empty user would
    // take an entry without a readable user_id for the player's own.
    json none = json::array();
    json& relations = player.empty() ? none : Relations(state, now);
    for (json& relation : relations) {
        const Sides sides = SidesOf(relation, player);
        if (sides.own == nullptr) {
            continue;
        }
        const int derived = DerivedState(relation, player);
        if (derived == InvitedBy) {
            // Invitations the player has sent are seen as Invited and so aren't counted.
            ++invites;
        }
        if (derived != Accepted) {
            continue;
        }
        const auto whole = [&](const char* key) {
            return sides.own->contains(key) && (*sides.own)[key].is_number()
                       ? static_cast<std::int64_t>(std::floor((*sides.own)[key].get<double>()))
                       : std::int64_t{0};
        };
        points.push_back(json{{"invite_id", IdText(relation["_id"])},
                              {"received", whole("received_points")},
                              {"collected", whole("collected_points")}});
        const std::string other = OtherUser(relation, player);
        if (UnreadFrom(state, IdText(relation["_id"]), other) > 0) {
            withMessages.push_back(other);
        }
    }
    return json{
        {"points", std::move(points)},
        {"current_invites", invites},
        {"friends_with_messages", std::move(withMessages)},
        {"received_gifts", ReceivedFriendGiftsNews(relations, player, [&state](const std::string& id) {
             // A friend without a profile gets an empty name.
             const json profile = Profile(state, id);
             return profile.is_object() ? profile.value("login", "") : std::string();
         })}};
}

// Returns a copy, so changes to it don't reach the record, and gives an empty array when the field
// is missing or of another type.
json PendingFriendGifts(const json& record) {
    return record.contains("pending_friend_gifts") && record["pending_friend_gifts"].is_array()
               ? record["pending_friend_gifts"]
               : json::array();
}

// Without a clock the system time is used; passing one lets the caller decide what "today" is. The
// handlers keep their own copy of it and ask it anew on each call, so they don't depend on this
// function's variables once it has returned.
void RegisterFriendHandlers(RpcDispatcher& rpc, ServerClock clock) {
    if (!clock) {
        clock = SystemUnixNow;
    }
    // Adapts handlers that share one signature to the dispatcher. `rpc` is captured by reference
    // because the helper is used just within this function, while the inner lambda, which outlives
    // it, copies the clock and the handler pointer.
    const auto method = [&rpc, clock](const char* name,
                                      json (*handler)(const json&, Session&, ServerState&, std::int64_t)) {
        rpc.Register("friends", name,
                     [clock, handler](const json& params, Session& session, ServerState& state) {
                         return handler(params, session, state, clock());
                     });
    };
    method("getFriends", GetFriends);
    method("acceptInvite", AcceptInvite);
    method("createInvite", CreateInvite);
    method("removeInvite", RemoveInvite);
    method("getMessages", GetMessages);
    method("sendMessage", SendMessage);
    method("getMessageCount", GetMessageCount);
    rpc.Register("friends", "getFriendSuggestions",
                 [clock](const json& params, Session& session, ServerState& state) {
                     ExpectParams(params, 0, "getFriendSuggestions");
                     return Suggestions(state, clock(), PlayerId(PlayerRecord(session, state)), "");
                 });
    rpc.Register(
        "friends", "searchInvite", [clock](const json& params, Session& session, ServerState& state) {
            ExpectParams(params, 1, "searchInvite");
            const std::string text = ExpectString(params[0], "searchString");
            // An empty search text is answered here, since Suggestions takes an empty filter to
            // mean no filter and would list players of any name.
            return text.empty() ? json::array()
                                : Suggestions(state, clock(), PlayerId(PlayerRecord(session, state)), text);
        });
    // The commands from here on are registered by name alone, without the "friends" service, and
    // answer with a CommandOutcome where the methods above return plain JSON.
    rpc.RegisterCommand("fetchReceivedPoints",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return FetchReceivedPoints(entry, session, state, clock());
                        });
    rpc.RegisterCommand("friendJobDone", [clock](const json& entry, Session& session, ServerState& state) {
        return FriendJobDone(entry, session, state, clock());
    });
    rpc.RegisterCommand("completeFriendJobs",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return CompleteFriendJobs(entry, session, state, clock());
                        });
    rpc.RegisterCommand("completeAllFriendJobs",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return CompleteAllFriendJobs(entry, session, state, clock());
                        });
}

} // namespace mirelon::localserver
