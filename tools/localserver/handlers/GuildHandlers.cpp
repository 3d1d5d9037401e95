/*
 * Answers the calls and commands on guilds, their members, invites and donation projects by
 * reading and changing JSON documents held in ServerState. A handler typically checks its
 * parameters, resolves the session to a user id, finds that user's guild and member record with
 * MembershipOf, checks the role, and only then changes documents in place. Changes that members
 * should notice also stamp the guild's "news", which GuildNewsOf hands out, and the larger events
 * are appended to per-guild logs. Membership holds raw pointers into the documents, so steps that
 * add or remove members must come after the last use of a member pointer. The functions after the
 * unnamed namespace let other code reuse the same lookup, role, stamp and log rules.
 */
#include "localserver/handlers/GuildHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

// Descriptions the overview window lets the lead write.
constexpr std::size_t MaxDescriptionLength = 150;

// Keys of a guild document the client never sees.
constexpr const char* NewsKey = "news";

// Returns the live document, an object keyed by guild id. A missing document is created as null by
// operator[] and turned into an empty object here, so callers can iterate, insert and erase
// without checking the type.
json& Guilds(ServerState& state) {
    json& guilds = state.documents["guilds"];
    if (!guilds.is_object()) {
        guilds = json::object();
    }
    return guilds;
}

// Same guarantee as Guilds, for an object keyed by invite id. Applications by players and
// invitations by guilds share it; the "from_guild" flag of each entry tells them apart.
json& Invites(ServerState& state) {
    json& invites = state.documents["guild_invites"];
    if (!invites.is_object()) {
        invites = json::object();
    }
    return invites;
}

// Gives an empty string when the player's record has no "_id" yet. MembershipOf treats that as
// belonging to no guild, so callers need no check of their own.
std::string CallerUserId(Session& session, ServerState& state) {
    ParkStore store = ParkStore::ForSession(session, state);
    const json& record = store.Record();
    return record.contains("_id") ? ParkStore::IdText(record["_id"]) : std::string();
}

// The caller's guild and member record.
struct Membership {
    // A copy rather than a reference to the document's key, so it stays usable after the guild or
    // its member list has been changed or erased.
    std::string guildId;
    // Both pointers lead into state.documents and own nothing. The member pointer is valid only
    // until the guild's member array grows or shrinks, since its elements then move; the guild
    // pointer lasts until the guild itself is erased.
    json* guild = nullptr;
    json* member = nullptr;
    // A record without a role counts as a plain Member, so missing data never grants rights.
    std::string Role() const { return member->value("Role", std::string("Member")); }
    bool Leads() const { return Role() == "Lead"; }
};

// Scans the guilds and their members in turn and stops at the first match. The rule of one guild
// per user is therefore kept by the handlers, which call this before founding, inviting or
// joining; a second membership would simply not be seen.
std::optional<Membership> MembershipOf(const std::string& userId, ServerState& state) {
    // An empty id means the player has no identity yet, and must not be compared with member
    // records whose id text might be empty too.
    if (userId.empty()) {
        return std::nullopt;
    }
    for (auto& [id, guild] : Guilds(state).items()) {
        // Malformed guilds are passed over instead of throwing, so one bad entry does not stop
        // lookups in the others.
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
    // The erase works on a copy; the stored guild has to keep its stamps for GuildNewsOf.
    json answer = guild;
    answer.erase(NewsKey);
    return answer;
}

// Accepts exactly two capital letters: "DE" passes, "de" and "DEU" do not. The casts matter
// because std::isupper is undefined for negative values, which a plain char can hold for non-ASCII
// bytes.
bool IsLanguageCode(const std::string& code) {
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
           std::isupper(static_cast<unsigned char>(code[1]));
}

// A player without a guild gets null as a normal answer, not an error.
json GetGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 0, "getGuild");
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    return membership ? GuildAnswer(*membership->guild) : json(nullptr);
}

json GetGuildTemplates(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 0, "getGuildTemplates");
    const auto templates = state.documents.find("guild_templates");
    // Without the templates there is nothing sensible to answer, so this is reported as a
    // server-side error rather than as an empty object.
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
    // Both values are checked before either is written, so "failed" leaves the guild with its old
    // description and its old language.
    if (description.size() > MaxDescriptionLength || !IsLanguageCode(languageCode)) {
        return "failed";
    }
    (*membership->guild)["description"] = description;
    (*membership->guild)["language_code"] = languageCode;
    return "success";
}

// A refused call of a list or record: the game's own small error codes would start its
// maintenance handling, so refusals take a code of the server-error range.
constexpr int Refused = -32000;

// The one source of ids for guilds, members, invites, donation projects and log records in this
// code. Nothing checks a new id against existing ones; uniqueness rests on the randomness.
std::string NewId() {
    return ServerRandom{}.Hex(24);
}

// Records the current time under the given stamp name in the guild's news. The names used here are
// "last_member_update", "last_invite_update" and "last_donations_update"; call it after each
// change to the matching data, as the stamp is what GuildNewsOf reports.
void Touch(json& guild, const char* stamp) {
    json& news = guild[NewsKey];
    // Indexing a JSON value of another type, such as an array or a number, by a string key would
    // throw, so anything but an object is replaced first.
    if (!news.is_object()) {
        news = json::object();
    }
    news[stamp] = SystemUnixNow();
}

// The rule for managing invites, donation projects and the searching flag: the lead and co-leads
// pass. Renaming the guild or editing its description asks for Leads() instead.
bool Handles(const Membership& membership) {
    const std::string role = membership.Role();
    return role == "Lead" || role == "CoLead";
}

// Repairs a missing or malformed member list to an empty array, which is why it needs a mutable
// guild. The returned reference is the stored list, so pushing to it or erasing from it changes
// the guild directly.
json& Members(json& guild) {
    json& members = guild["guild_members"];
    if (!members.is_array()) {
        members = json::array();
    }
    return members;
}

// Reads a tunable number from the "constants" document. A missing document or key yields the
// fallback, while a present value must be a whole number from 0 to INT32_MAX; InternalError is
// passed because a bad value there is the server's data, not the client's input.
std::int64_t Constant(const ServerState& state, const char* key, std::int64_t fallback) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->contains(key)) {
        return fallback;
    }
    return WholeNumber((*constants)[key], key, 0, INT32_MAX, RpcFault::InternalError);
}

// The price of a buy option of the fixture, in its currency's balance key.
struct OptionPrice {
    std::int64_t price = 0;
    std::string balanceKey;
};

// Looks the option up by "_id" and turns its currency into the name of a balance field: "premium"
// becomes "balance_premium", which is also the default when the option names no currency.
OptionPrice BuyOption(const ServerState& state, const std::string& id) {
    const auto options = state.documents.find("buy_options");
    if (options != state.documents.end() && options->is_array()) {
        for (const json& option : *options) {
            if (option.value("_id", "") == id && option.contains("price")) {
                const json& price = option["price"];
                return {WholeNumber(Member(price, "price"), "buy option price", 0, INT32_MAX,
                                    RpcFault::InternalError),
                        "balance_" + price.value("Currency", std::string("premium"))};
            }
        }
    }
    // An unknown option is an error of the server's data, so it throws instead of refusing.
    // Callers evaluate this before Charge runs, hence no money has moved by then.
    throw RpcFault(RpcFault::InternalError, "no buy option " + id);
}

// The player's record fields the guild shows: from their account when they have one, else from
// the fixture's players.
json PlayerInfo(const std::string& userId, ServerState& state) {
    // operator[] creates the entry as null if there is none, so the type is checked before
    // iterating.
    json& accounts = state.documents["accounts"];
    if (accounts.is_object()) {
        for (auto& [key, account] : accounts.items()) {
            // value() returns a copy; binding it to a const reference keeps that copy alive for
            // the loop body. Nothing here writes back to the account.
            const json& record = account.value("record", json::object());
            // An account without a username is skipped, so a player who has not chosen a name can
            // still be described by the fixture entry below.
            if (record.contains("_id") && ParkStore::IdText(record["_id"]) == userId &&
                !record.value("username", std::string()).empty()) {
                return {{"username", record.value("username", std::string())},
                        {"level", record.value("current_level", 0)},
                        {"zoo_level", record.value("park_level", 0)},
                        {"support_id", record.value("support_id", std::string())}};
            }
        }
    }
    const auto players = state.documents.find("guild_players");
    if (players != state.documents.end() && players->contains(userId)) {
        return (*players)[userId];
    }
    // Callers read the result with value() and defaults, so an unknown player shows up as an empty
    // name and level 0 instead of failing.
    return json::object();
}

// Reverse lookup for inviting a player by support id. Accounts are searched first and the
// fixture's players second, the same precedence PlayerInfo uses, so both agree on who a shared id
// belongs to.
std::optional<std::string> UserBySupportId(const std::string& supportId, ServerState& state) {
    json& accounts = state.documents["accounts"];
    if (accounts.is_object()) {
        for (auto& [key, account] : accounts.items()) {
            const json& record = account.value("record", json::object());
            if (record.value("support_id", std::string()) == supportId && record.contains("_id")) {
                return ParkStore::IdText(record["_id"]);
            }
        }
    }
    const auto players = state.documents.find("guild_players");
    if (players != state.documents.end() && players->is_object()) {
        for (const auto& [id, player] : players->items()) {
            if (player.value("support_id", std::string()) == supportId) {
                // In the fixture document the user id is the key of the entry, not a field inside
                // it.
                return id;
            }
        }
    }
    return std::nullopt;
}

// Counts characters rather than bytes, so a name with accents or in a non-Latin script gets the
// same 3 to 30 as an ASCII one.
bool IsGuildName(const std::string& name) {
    const std::size_t length = GuildTextLength(name);
    return length >= 3 && length <= 30;
}

// Compares names exactly, including upper and lower case. exceptId leaves one guild out of the
// comparison, so SetGuildName does not find a guild's own present name to be taken.
bool NameTaken(ServerState& state, const std::string& name, const std::string& exceptId) {
    for (const auto& [id, guild] : Guilds(state).items()) {
        if (id != exceptId && guild.value("name", std::string()) == name) {
            return true;
        }
    }
    return false;
}

// The common failure reply of the commands: an unsuccessful outcome whose data carries a reason
// string. It undoes nothing, so it must be returned before anything has been changed.
CommandOutcome Refusal(const std::string& reason) {
    return CommandOutcome{false, "", json{{"reason", reason}}};
}

// Takes the paid price when "price_payed" is exactly the option's and the balance holds it.
std::optional<std::string> Charge(json& record, const json& entry, const OptionPrice& price) {
    // The client states what it believes it pays; a difference from the server's price, for
    // example after a price change, ends here and leaves the balance alone. Donate builds its
    // price from this same field, so for donations only the balance check below can refuse.
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    if (paid != price.price) {
        return "price_mismatch";
    }
    json& balance = record["balance"];
    // A player without a balance object or without this currency holds 0, so a positive price is
    // then refused as insufficient.
    const std::int64_t held = balance.is_object() && balance.contains(price.balanceKey)
                                  ? WholeNumber(balance[price.balanceKey], price.balanceKey, INT64_MIN,
                                                INT64_MAX, RpcFault::InternalError)
                                  : 0;
    if (held < price.price) {
        return "insufficient_balance";
    }
    // With 70 held and a price of 50, 20 remain. The payment is counted in the statistics right
    // after it is taken, so the two stay in step; a refused charge reaches neither line.
    balance[price.balanceKey] = held - price.price;
    CountPayment(record, price.balanceKey, static_cast<double>(price.price));
    return std::nullopt;
}

// Builds a member record without storing it. The name and user level are copied from the player at
// the time of joining, so later changes of the player do not reach this record by themselves.
// "user_level" is the player's own level, while "current_level" and "current_xp" are the member's
// standing in the guild and start at 1 and 0.
json NewMember(const std::string& guildId, const std::string& userId, const json& player, const char* role) {
    return {{"_id", NewId()},
            {"user_id", userId},
            {"user_name", player.value("username", std::string())},
            {"guild_id", guildId},
            {"Role", role},
            {"avatar_id", ""},
            {"current_level", 1},
            {"user_level", player.value("level", 0)},
            {"current_xp", 0},
            {"created", SystemUnixNow()}};
}

// Founding runs in three stages: free checks, the charge, then the documents. The price is taken
// only after every refusal that does not concern payment has been ruled out, so a taken name or a
// bad language never costs anything.
CommandOutcome CreateGuild(const json& entry, Session& session, ServerState& state) {
    const std::string name = ExpectString(Member(entry, "guild_name"), "guild_name");
    const std::string language = ExpectString(Member(entry, "language_code"), "language_code");
    const std::string currency = ExpectString(Member(entry, "currency"), "currency");
    ParkStore store = ParkStore::ForSession(session, state);
    json& record = store.Record();
    // Read from the record already at hand instead of through CallerUserId, because the same
    // record is charged further down.
    const std::string userId = record.contains("_id") ? ParkStore::IdText(record["_id"]) : std::string();
    if (MembershipOf(userId, state)) {
        return Refusal("in_guild");
    }
    if (!IsGuildName(name)) {
        // This reason is sent for every name outside the length limits, including one that is too
        // long.
        return Refusal("name_too_short");
    }
    if (NameTaken(state, name, "")) {
        return Refusal("name_taken");
    }
    if (!IsLanguageCode(language)) {
        return Refusal("invalid_language");
    }
    // The only price looked up below is the premium one, so a request in another currency is
    // turned away before it.
    if (currency != "premium") {
        return Refusal("invalid_currency");
    }
    if (auto refused = Charge(record, entry, BuyOption(state, "create_guild_price_premium"))) {
        return Refusal(*refused);
    }
    // Drawn up front because the founder's member record has to carry the guild's id before the
    // guild exists.
    const std::string guildId = NewId();
    json member = NewMember(guildId, userId, PlayerInfo(userId, state), "Lead");
    const std::string memberId = member["_id"];
    json guild = {{"_id", guildId},
                  {"name", name},
                  {"description", ""},
                  {"max_members", Constant(state, "guild_initial_max_members", 10)},
                  {"language_code", language},
                  {"current_level", 1},
                  {"current_xp", 0},
                  {"participated_contests", 0},
                  {"unlocked_stickers", {"start_pack"}},
                  {"unlocked_emblems", {"start_emblem_pack"}},
                  {"searching", true},
                  {"created", SystemUnixNow()},
                  {"guild_members", json::array({member})}};
    // Stamped before the guild is moved into the document, since the local object is empty after
    // the move.
    Touch(guild, "last_member_update");
    Guilds(state)[guildId] = std::move(guild);
    AppendGuildLog(
        state, "guild_history", guildId,
        {{"type", "guild_created"}, {"params", {{"username", member.value("user_name", std::string())}}}});
    // A founder's applications elsewhere end with the founding.
    json& invites = Invites(state);
    // Drops every invite of the founder in both directions, including invitations by guilds. erase
    // returns the iterator after the removed entry, so the loop advances exactly once on either
    // branch.
    for (auto it = invites.begin(); it != invites.end();) {
        it = it->value("user_id", std::string()) == userId ? invites.erase(it) : std::next(it);
    }
    return CommandOutcome{true,
                          guildId,
                          {{"Result", 0},
                           {"guild_id", guildId},
                           {"member_id", memberId},
                           {"guild_name", name},
                           {"language_code", language}}};
}

CommandOutcome SetGuildName(const json& entry, Session& session, ServerState& state) {
    const std::string name = ExpectString(Member(entry, "guild_name"), "guild_name");
    ParkStore store = ParkStore::ForSession(session, state);
    json& record = store.Record();
    // Looks the guild up through the same record that Charge debits further down, so the player
    // who is checked is the player who pays.
    const auto membership =
        MembershipOf(record.contains("_id") ? ParkStore::IdText(record["_id"]) : std::string(), state);
    if (!membership) {
        return Refusal("no_member");
    }
    if (!membership->Leads()) {
        return Refusal("insufficient_permissions");
    }
    if (!IsGuildName(name)) {
        return Refusal("name_too_short");
    }
    // Passing the own guild's id lets a lead submit the current name again or change only its
    // capitalisation.
    if (NameTaken(state, name, membership->guildId)) {
        return Refusal("name_taken");
    }
    // Comes last of the checks because it takes the money; after it only the name is written.
    if (auto refused = Charge(record, entry, BuyOption(state, "change_guild_name_price_premium"))) {
        return Refusal(*refused);
    }
    (*membership->guild)["name"] = name;
    return CommandOutcome{true, "", {{"Result", 0}}};
}

// For calls whose answer is a list or a record and has no room for a result string: a missing
// membership becomes an RpcFault with the Refused code. The result holds live pointers, with the
// same limits as those from MembershipOf.
Membership CallerMembership(Session& session, ServerState& state) {
    auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership) {
        throw RpcFault(Refused, "no_member");
    }
    return *membership;
}

json GetGuildMemberData(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getGuildMemberData");
    const std::string guildId = ExpectString(params[0], "guildId");
    const Membership membership = CallerMembership(session, state);
    // The id in the request must name the caller's own guild; members of other guilds are not
    // readable through this call.
    if (membership.guildId != guildId) {
        throw RpcFault(Refused, "insufficient_permissions");
    }
    return Members(*membership.guild);
}

// Returns a pointer into the stored member array, or null when nobody has the id. It searches the
// given guild alone, so a member id of another guild counts as unknown.
json* MemberById(json& guild, const std::string& memberId) {
    for (json& member : Members(guild)) {
        if (member.value("_id", std::string()) == memberId) {
            return &member;
        }
    }
    return nullptr;
}

// [memberId, role]: a co-lead sets others to Member or CoLead, the lead anything; handing over
// the lead makes the former lead a co-lead. The lead is no one else's to change.
json ChangeMemberRole(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "changeMemberRole");
    const std::string memberId = ExpectString(params[0], "memberId");
    const std::string role = ExpectString(params[1], "role");
    // Checked against the fixed set first, because the string is stored as it is and later decides
    // what the member may do.
    if (role != "Member" && role != "CoLead" && role != "Lead") {
        throw RpcFault(RpcFault::InvalidParams, "no such role");
    }
    const Membership membership = CallerMembership(session, state);
    json* target = MemberById(*membership.guild, memberId);
    if (target == nullptr) {
        throw RpcFault(Refused, "no_member");
    }
    // Comparing pointers identifies the caller's own record, which works because both point into
    // the same array and nothing has changed it since the lookup. Together the conditions refuse
    // plain members, changing oneself, changing the lead, and a co-lead appointing a new lead.
    if (!Handles(membership) || target == membership.member || target->value("Role", "") == "Lead" ||
        (role == "Lead" && !membership.Leads())) {
        throw RpcFault(Refused, "insufficient_permissions");
    }
    (*target)["Role"] = role;
    // Keeps the guild at a single lead. If A leads and makes B the lead, B has just been set to
    // Lead and A now becomes CoLead.
    if (role == "Lead") {
        (*membership.member)["Role"] = "CoLead";
    }
    Touch(*membership.guild, "last_member_update");
    return {{"Role", role}, {"member_id", memberId}};
}

// [memberId]: leaving (one's own id: not the lead while others remain; the last member ends the
// guild) or kicking (co-lead or lead, never oneself nor the lead).
json DeleteMember(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "deleteMember");
    const std::string memberId = ExpectString(params[0], "memberId");
    const Membership membership = CallerMembership(session, state);
    json* target = MemberById(*membership.guild, memberId);
    if (target == nullptr) {
        throw RpcFault(Refused, "no_member");
    }
    json& members = Members(*membership.guild);
    // The caller is removing themselves. A lead among three members is refused and has to hand
    // over first with ChangeMemberRole; a lead who is the only member may go.
    if (target == membership.member) {
        if (membership.Leads() && members.size() > 1) {
            throw RpcFault(Refused, "insufficient_permissions");
        }
    } else if (!Handles(membership) || target->value("Role", "") == "Lead") {
        throw RpcFault(Refused, "insufficient_permissions");
    }
    // From the first removal on, target and membership.member no longer point at the records they
    // were taken for, so the rest uses only the guild pointer and the copied id. members.end() is
    // read again on each pass because erasing changes it.
    for (auto it = members.begin(); it != members.end();) {
        it = it->value("_id", std::string()) == memberId ? members.erase(it) : std::next(it);
    }
    // A guild never stays behind without members. The guild pointer dangles once the entry is
    // erased, so the stamp belongs to the other branch.
    if (members.empty()) {
        Guilds(state).erase(membership.guildId);
    } else {
        Touch(*membership.guild, "last_member_update");
    }
    return memberId;
}

// The shared reply for creating and accepting invites. Id is empty when no invite was made, and
// from_guild tells the client which direction the answer concerns.
json InviteResult(const std::string& result, const std::string& id, bool fromGuild) {
    return {{"Result", result}, {"Id", id}, {"from_guild", fromGuild}};
}

// Tests with contains() first, since operator[] on a mutable object would insert a null guild
// under an unknown id. Returns null if there is no such guild.
json* GuildById(ServerState& state, const std::string& guildId) {
    json& guilds = Guilds(state);
    return guilds.contains(guildId) ? &guilds[guildId] : nullptr;
}

// With max_members 10, nine members leave one place and ten are full. A guild that lacks the field
// has a limit of 0 and so always counts as full.
bool Full(json& guild) {
    return static_cast<std::int64_t>(Members(guild).size()) >= guild.value("max_members", 0);
}

// Does nothing when the guild is gone, so invites that outlived their guild can be cleaned up
// through the same path.
void TouchInvites(ServerState& state, const std::string& guildId) {
    if (json* guild = GuildById(state, guildId)) {
        Touch(*guild, "last_invite_update");
    }
}

// The player joins the guild; every other invite of theirs ends.
void Join(ServerState& state, json& guild, const std::string& guildId, const std::string& userId) {
    // Callers must have checked membership and space already; nothing here refuses. Growing the
    // array can move its elements, so any member pointer the caller took before this call must not
    // be used afterwards.
    Members(guild).push_back(NewMember(guildId, userId, PlayerInfo(userId, state), "Member"));
    Touch(guild, "last_member_update");
    AppendGuildLog(state, "guild_history", guildId,
                   {{"type", "invites_accepted"},
                    {"params", {{"username", Members(guild).back().value("user_name", std::string())}}}});
    json& invites = Invites(state);
    for (auto it = invites.begin(); it != invites.end();) {
        if (it->value("user_id", std::string()) == userId) {
            // Each guild that loses an invite is stamped, not just the joined one, and before the
            // erase, while the entry can still be read. The accepted invite itself is removed by
            // this loop as well, so callers do not erase it, and they must pass ids that are
            // copies rather than references into it.
            TouchInvites(state, it->value("guild_id", std::string()));
            it = invites.erase(it);
        } else {
            ++it;
        }
    }
}

// A player applies to a guild. Refusals come back as result strings, and nothing is stored or
// stamped until all checks have passed.
json CreateInvite(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "createInvite");
    const std::string guildId = ExpectString(params[0], "guildId");
    const std::string message = ExpectString(params[1], "message");
    const std::string userId = CallerUserId(session, state);
    if (MembershipOf(userId, state)) {
        return InviteResult("in_guild", "", false);
    }
    json* guild = GuildById(state, guildId);
    if (guild == nullptr) {
        return InviteResult("guild_not_found", "", false);
    }
    if (Full(*guild)) {
        return InviteResult("guild_max_members", "", false);
    }
    if (message.size() > 1024) {
        return InviteResult("message_too_long", "", false);
    }
    // Counts only the player's own applications; invitations they received from guilds do not use
    // up the allowance. The same pass finds an application already waiting at this guild.
    std::int64_t own = 0;
    for (const json& invite : Invites(state)) {
        if (invite.value("user_id", std::string()) == userId && !invite.value("from_guild", false)) {
            if (invite.value("guild_id", std::string()) == guildId) {
                return InviteResult("already_applied", "", false);
            }
            ++own;
        }
    }
    // With the fallback of 3, a player with two open applications may make a third, and the fourth
    // attempt is refused.
    if (own >= Constant(state, "max_guild_invites", 3)) {
        return InviteResult("max_guild_invites", "", false);
    }
    const std::string id = NewId();
    Invites(state)[id] = {{"_id", id},           {"guild_id", guildId},
                          {"user_id", userId},   {"created", SystemUnixNow()},
                          {"from_guild", false}, {"message", message}};
    Touch(*guild, "last_invite_update");
    return InviteResult("success", id, false);
}

// The opposite direction of CreateInvite: a lead or co-lead names a player by support id, which is
// first translated to a user id. A caller without a guild gets a fault from CallerMembership,
// while the other refusals are result strings.
json CreateInviteFromGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "createInviteFromGuild");
    const std::string supportId = ExpectString(params[0], "supportId");
    const Membership membership = CallerMembership(session, state);
    if (!Handles(membership)) {
        return InviteResult("insufficient_permissions", "", true);
    }
    const auto userId = UserBySupportId(supportId, state);
    if (!userId) {
        return InviteResult("user_not_found", "", true);
    }
    if (MembershipOf(*userId, state)) {
        return InviteResult("in_guild", "", true);
    }
    if (Full(*membership.guild)) {
        return InviteResult("guild_max_members", "", true);
    }
    const std::string id = NewId();
    Invites(state)[id] = {{"_id", id},          {"guild_id", membership.guildId},
                          {"user_id", *userId}, {"created", SystemUnixNow()},
                          {"from_guild", true}, {"message", ""}};
    Touch(*membership.guild, "last_invite_update");
    return InviteResult("success", id, true);
}

// An invite of the caller's guild that its lead or a co-lead handles.
json* GuildsInvite(ServerState& state, const Membership& membership, const std::string& inviteId,
                   bool fromGuild) {
    // The invite must belong to this guild and run in the requested direction; a mismatch gives
    // the same null as an unknown id. The role is not tested here, so callers check Handles before
    // they use the result.
    json& invites = Invites(state);
    if (!invites.contains(inviteId)) {
        return nullptr;
    }
    json& invite = invites[inviteId];
    return invite.value("guild_id", std::string()) == membership.guildId &&
                   invite.value("from_guild", false) == fromGuild
               ? &invite
               : nullptr;
}

// An invite addressed to (or made by) the caller.
json* OwnInvite(ServerState& state, const std::string& userId, const std::string& inviteId, bool fromGuild) {
    // The counterpart of GuildsInvite, keyed to the player: fromGuild false finds an application
    // they made, true an invitation they received. The pointer is valid until that invite is
    // erased.
    json& invites = Invites(state);
    if (!invites.contains(inviteId)) {
        return nullptr;
    }
    json& invite = invites[inviteId];
    return invite.value("user_id", std::string()) == userId && invite.value("from_guild", false) == fromGuild
               ? &invite
               : nullptr;
}

// Handles an application from the guild's side: the caller must manage the very guild named in the
// request, and the invite must be an application to it.
json AcceptInvite(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "acceptInvite");
    const std::string guildId = ExpectString(params[0], "guildId");
    const std::string inviteId = ExpectString(params[1], "inviteId");
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership || membership->guildId != guildId || !Handles(*membership)) {
        return InviteResult("insufficient_permissions", inviteId, false);
    }
    json* invite = GuildsInvite(state, *membership, inviteId, false);
    if (invite == nullptr) {
        return InviteResult("invite_not_found", inviteId, false);
    }
    // Copied out because Join erases the invite this would otherwise refer to.
    const std::string applicant = invite->value("user_id", std::string());
    // An applicant who already belongs to a guild can no longer join, so the application is
    // removed and the guild stamped; the other refusals leave the invite in place.
    if (MembershipOf(applicant, state)) {
        Invites(state).erase(inviteId);
        Touch(*membership->guild, "last_invite_update");
        return InviteResult("in_guild", inviteId, false);
    }
    // The application survives a full guild and can be accepted later, once a place is free.
    if (Full(*membership->guild)) {
        return InviteResult("guild_max_members", inviteId, false);
    }
    Join(state, *membership->guild, guildId, applicant);
    return InviteResult("success", inviteId, false);
}

// Asks for the same rights as AcceptInvite but answers with a plain string. Only applications can
// be declined here; an invitation the guild sent itself is withdrawn through
// RemoveInviteSentByGuild.
json DeclineInvite(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "declineInvite");
    const std::string guildId = ExpectString(params[0], "guildId");
    const std::string inviteId = ExpectString(params[1], "inviteId");
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership || membership->guildId != guildId || !Handles(*membership)) {
        return "insufficient_permissions";
    }
    if (GuildsInvite(state, *membership, inviteId, false) == nullptr) {
        return "invite_not_found";
    }
    Invites(state).erase(inviteId);
    Touch(*membership->guild, "last_invite_update");
    return "success";
}

// Takes back an invitation made by the guild. The request carries no guild id, so the guild is the
// caller's own, and any of its leads or co-leads may withdraw it, whoever sent it.
json RemoveInviteSentByGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "removeInviteSentByGuild");
    const std::string inviteId = ExpectString(params[0], "inviteId");
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership || !Handles(*membership)) {
        return "insufficient_permissions";
    }
    if (GuildsInvite(state, *membership, inviteId, true) == nullptr) {
        return "invite_not_found";
    }
    Invites(state).erase(inviteId);
    Touch(*membership->guild, "last_invite_update");
    return "success";
}

// A player withdraws their own application. No membership is needed, as ownership is settled by
// the user id stored in the invite.
json RemoveInvite(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "removeInvite");
    const std::string inviteId = ExpectString(params[0], "inviteId");
    json* invite = OwnInvite(state, CallerUserId(session, state), inviteId, false);
    if (invite == nullptr) {
        return "invite_not_found";
    }
    // The guild id is read from the invite, so the stamp has to come before the erase, after which
    // the pointer is dangling.
    TouchInvites(state, invite->value("guild_id", std::string()));
    Invites(state).erase(inviteId);
    return "success";
}

// Works like RemoveInvite with the direction reversed: the player turns down an invitation, and
// the guild that sent it is stamped so its managers learn of it.
json DeclineInviteSentByGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "declineInviteSentByGuild");
    const std::string inviteId = ExpectString(params[0], "inviteId");
    json* invite = OwnInvite(state, CallerUserId(session, state), inviteId, true);
    if (invite == nullptr) {
        return "invite_not_found";
    }
    TouchInvites(state, invite->value("guild_id", std::string()));
    Invites(state).erase(inviteId);
    return "success";
}

// The invited player accepts on their own, without a member's help. The invitation stands in for
// the approval that AcceptInvite requires of a lead or co-lead.
json AcceptInviteSentByGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "acceptInviteSentByGuild");
    const std::string inviteId = ExpectString(params[0], "inviteId");
    const std::string userId = CallerUserId(session, state);
    json* invite = OwnInvite(state, userId, inviteId, true);
    if (invite == nullptr) {
        return InviteResult("invite_not_found", inviteId, true);
    }
    if (MembershipOf(userId, state)) {
        return InviteResult("in_guild", inviteId, true);
    }
    // Held as a copy, since both the erase below and Join remove the invite it comes from.
    const std::string guildId = invite->value("guild_id", std::string());
    json* guild = GuildById(state, guildId);
    // An invite can outlive its guild, for instance when the last member left through
    // DeleteMember, which does not touch invites. Such an entry can never succeed, so it is
    // dropped here.
    if (guild == nullptr) {
        Invites(state).erase(inviteId);
        return InviteResult("guild_not_found", inviteId, true);
    }
    if (Full(*guild)) {
        return InviteResult("guild_max_members", inviteId, true);
    }
    Join(state, *guild, guildId, userId);
    return InviteResult("success", inviteId, true);
}

// Wraps the invite for the guild's managers. Details add the applicant's current name and levels
// from PlayerInfo rather than anything stored in the invite.
json GuildSideInvite(ServerState& state, const json& invite, bool details) {
    json entry = {{"invite", invite}};
    if (details) {
        const json player = PlayerInfo(invite.value("user_id", std::string()), state);
        entry["username"] = player.value("username", std::string());
        entry["level"] = player.value("level", 0);
        entry["zoo_level"] = player.value("zoo_level", 0);
    }
    return entry;
}

// The player's view of the same invite, with the guild's name and language as details. If the
// guild no longer exists those two keys are left out, while the invite itself is still listed.
json ApplicantSideInvite(ServerState& state, const json& invite, bool details) {
    json entry = {{"invite", invite}};
    if (details) {
        if (json* guild = GuildById(state, invite.value("guild_id", std::string()))) {
            entry["guild_name"] = guild->value("name", std::string());
            entry["language_code"] = guild->value("language_code", std::string());
        }
    }
    return entry;
}

// Converts the whole list before the caller uses any of it, so one bad element fails the request
// instead of giving a partial answer.
std::vector<std::string> IdList(const json& value) {
    if (!value.is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "inviteIds must be a list");
    }
    std::vector<std::string> ids;
    for (const json& id : value) {
        ids.push_back(ExpectString(id, "inviteId"));
    }
    return ids;
}

// Accepts true and false only; a number such as 1 is refused as an invalid parameter, not
// converted.
bool ExpectBool(const json& value, const char* what) {
    if (!value.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(what) + " must be a boolean");
    }
    return value.get<bool>();
}

// Lists applications and received invitations together; the client tells them apart by
// "from_guild" inside each invite. The flag decides whether guild details are looked up for each
// entry.
json GetInvitesForApplicant(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getInvitesForApplicant");
    const bool details = ExpectBool(params[0], "addGuildInfo");
    const std::string userId = CallerUserId(session, state);
    json list = json::array();
    for (const json& invite : Invites(state)) {
        if (invite.value("user_id", std::string()) == userId) {
            list.push_back(ApplicantSideInvite(state, invite, details));
        }
    }
    return list;
}

json GetDataForApplicantInvites(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getDataForApplicantInvites");
    const std::string userId = CallerUserId(session, state);
    json list = json::array();
    for (const std::string& id : IdList(params[0])) {
        json& invites = Invites(state);
        // Unknown ids and invites of other players are passed over silently, so the answer can be
        // shorter than the request and has to be matched by the ids it contains.
        if (invites.contains(id) && invites[id].value("user_id", std::string()) == userId) {
            list.push_back(ApplicantSideInvite(state, invites[id], true));
        }
    }
    return list;
}

// CallerMembership plus the role check, for calls that report a refusal as a fault. Plain members
// get insufficient_permissions, players without a guild no_member.
Membership HandlingMembership(Session& session, ServerState& state) {
    const Membership membership = CallerMembership(session, state);
    if (!Handles(membership)) {
        throw RpcFault(Refused, "insufficient_permissions");
    }
    return membership;
}

// Returns the applications to the guild along with the invitations it has sent. Only leads and
// co-leads may see them.
json GetInvitesForGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getInvitesForGuild");
    const bool details = ExpectBool(params[0], "addApplicantInfo");
    const Membership membership = HandlingMembership(session, state);
    json list = json::array();
    for (const json& invite : Invites(state)) {
        if (invite.value("guild_id", std::string()) == membership.guildId) {
            list.push_back(GuildSideInvite(state, invite, details));
        }
    }
    return list;
}

json GetDataForGuildInvites(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getDataForGuildInvites");
    const Membership membership = HandlingMembership(session, state);
    json list = json::array();
    for (const std::string& id : IdList(params[0])) {
        json& invites = Invites(state);
        // The guild id is compared for each requested invite, so a manager cannot read another
        // guild's invites by naming their ids; those are skipped like unknown ones.
        if (invites.contains(id) && invites[id].value("guild_id", std::string()) == membership.guildId) {
            list.push_back(GuildSideInvite(state, invites[id], true));
        }
    }
    return list;
}

// The public summary of a guild, built field by field so that news and member details stay out.
// withInfo adds the description and the lead's name for the single view; list rows go without
// them.
json Suggestion(const std::string& id, json& guild, bool withInfo) {
    json row = {{"_id", id},
                {"name", guild.value("name", std::string())},
                {"max_members", guild.value("max_members", 0)},
                {"current_members", Members(guild).size()},
                {"language_code", guild.value("language_code", std::string())},
                {"created", guild.value("created", 0)},
                {"current_level", guild.value("current_level", 0)},
                {"searching", guild.value("searching", false)}};
    if (withInfo) {
        row["description"] = guild.value("description", std::string());
        // Set beforehand so the key is present even if no member has the Lead role.
        row["lead_name"] = "";
        for (const json& member : Members(guild)) {
            if (member.value("Role", "") == "Lead") {
                row["lead_name"] = member.value("user_name", std::string());
            }
        }
    }
    return row;
}

// Works byte by byte, with the parameter taken as unsigned char because std::tolower is undefined
// for negative values. Used on both sides of the name search to make it ignore case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// [name, languageCode, sortXp, sortMembers, showFull, showNotSearching, startIndex, count]
json GetGuildSuggestions(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 8, "getGuildSuggestions");
    const std::string name = Lower(ExpectString(params[0], "guildName"));
    const std::string language = ExpectString(params[1], "languageCode");
    // 1 ascending, -1 descending, 0 unsorted.
    const std::int64_t sortXp = WholeNumber(params[2], "sortXp", -1, 1);
    const std::int64_t sortMembers = WholeNumber(params[3], "sortMembers", -1, 1);
    const bool showFull = ExpectBool(params[4], "showFull");
    const bool showNotSearching = ExpectBool(params[5], "showNotSearching");
    const std::int64_t start = WholeNumber(params[6], "startIndex", 0, INT32_MAX);
    // Caps a page at 100 rows, so a single request cannot ask for the whole list at any size.
    const std::int64_t count = WholeNumber(params[7], "count", 0, 100);
    std::vector<json> rows;
    for (auto& [id, guild] : Guilds(state).items()) {
        // A guild must pass all four filters. The name matches anywhere inside the guild's name,
        // and an empty search text or language code lets every guild through.
        if (Lower(guild.value("name", std::string())).find(name) == std::string::npos ||
            (!language.empty() && guild.value("language_code", std::string()) != language) ||
            (!showFull && Full(guild)) || (!showNotSearching && !guild.value("searching", false))) {
            continue;
        }
        json row = Suggestion(id, guild, false);
        // Added for sorting only and removed again before the row is sent; it is not part of the
        // summary.
        row["current_xp"] = guild.value("current_xp", 0);
        rows.push_back(std::move(row));
    }
    // Xp before members.
    std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
        // Members decide only between guilds with equal xp, or alone when sortXp is 0. With sortXp
        // -1 and sortMembers 1, guilds of 200 xp and 5 members, 100 xp and 8, 100 xp and 3 come
        // out as 200/5, 100/3, 100/8.
        if (sortXp != 0 && a["current_xp"] != b["current_xp"]) {
            return sortXp == 1 ? a["current_xp"] < b["current_xp"] : a["current_xp"] > b["current_xp"];
        }
        if (sortMembers != 0 && a["current_members"] != b["current_members"]) {
            return sortMembers == 1 ? a["current_members"] < b["current_members"]
                                    : a["current_members"] > b["current_members"];
        }
        // Reporting neither as smaller makes the rows equal, and the stable sort then keeps their
        // document order, so paging through unsorted or tied results stays consistent while the
        // guilds do not change.
        return false;
    });
    json page = json::array();
    // With start 20 and count 10 this gives rows 20 to 29, fewer at the end, and an empty page
    // when start lies past the last row. The 64-bit indexes keep start + count from overflowing at
    // the largest allowed start.
    for (std::int64_t i = start; i < static_cast<std::int64_t>(rows.size()) && i < start + count; ++i) {
        rows[static_cast<std::size_t>(i)].erase("current_xp");
        page.push_back(rows[static_cast<std::size_t>(i)]);
    }
    return page;
}

// Open to everyone, members or not, so it answers with the summary from Suggestion and not with
// the guild document.
json GetGuildInfo(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 1, "getGuildInfo");
    const std::string guildId = ExpectString(params[0], "guildId");
    json* guild = GuildById(state, guildId);
    if (guild == nullptr) {
        throw RpcFault(Refused, "guild_not_found");
    }
    return Suggestion(guildId, *guild, true);
}

// Decides whether the guild appears in suggestions that leave out guilds not searching. Co-leads
// may switch it too, but only for their own guild.
json SetSearching(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "setSearching");
    const std::string guildId = ExpectString(params[0], "guildId");
    const bool searching = ExpectBool(params[1], "searching");
    const Membership membership = HandlingMembership(session, state);
    if (membership.guildId != guildId) {
        throw RpcFault(Refused, "insufficient_permissions");
    }
    (*membership.guild)["searching"] = searching;
    return true;
}

// An object keyed by donation id that holds the projects of all guilds. A project is open as long
// as it has no "redeemed" key; redeemed ones stay stored, because the rankings and the one-time
// rule of StartDonation still read them.
json& Donations(ServerState& state) {
    json& donations = state.documents["guild_donations"];
    if (!donations.is_object()) {
        donations = json::object();
    }
    return donations;
}

const json* DonationTemplate(const ServerState& state, const std::string& templateId) {
    const auto templates = state.documents.find("guild_templates");
    // The key is tested first because reading a missing key of a const JSON object with operator[]
    // is undefined rather than an insertion.
    if (templates == state.documents.end() || !templates->contains("donation_templates")) {
        return nullptr;
    }
    for (const json& candidate : (*templates)["donation_templates"]) {
        if (candidate.value("_id", std::string()) == templateId) {
            return &candidate;
        }
    }
    return nullptr;
}

// The project as the client reads it; who gave what stays on the server.
json DonationAnswer(const json& donation) {
    json answer = donation;
    answer.erase("donors");
    answer.erase("guild_id");
    return answer;
}

// Membership limited to one guild: having none and being in a different one both give nullopt,
// which callers report as no_member.
std::optional<Membership> MemberOfGuild(Session& session, ServerState& state, const std::string& guildId) {
    auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership || membership->guildId != guildId) {
        return std::nullopt;
    }
    return membership;
}

// Any member may read the projects, open and redeemed alike; no role is needed.
json RefreshDonations(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "refreshDonations");
    const std::string guildId = ExpectString(params[0], "guildId");
    if (!MemberOfGuild(session, state, guildId)) {
        throw RpcFault(Refused, "no_member");
    }
    json list = json::array();
    for (const json& donation : Donations(state)) {
        if (donation.value("guild_id", std::string()) == guildId) {
            list.push_back(DonationAnswer(donation));
        }
    }
    return list;
}

json DonationResult(const std::string& result, const std::string& donationId) {
    return {{"Result", result}, {"donation_id", donationId}};
}

// [templateId, guildId]: the lead or a co-lead, from the template's guild level; a one-time
// template only once, a reusable one again after its last run was redeemed.
json StartDonation(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "startDonation");
    const std::string templateId = ExpectString(params[0], "donationTemplateId");
    const std::string guildId = ExpectString(params[1], "guildId");
    const auto membership = MemberOfGuild(session, state, guildId);
    if (!membership) {
        return DonationResult("no_member", "");
    }
    if (!Handles(*membership)) {
        return DonationResult("insufficient_permissions", "");
    }
    const json* donationTemplate = DonationTemplate(state, templateId);
    // An unknown template and a guild below its level give the same answer. A guild at level 3
    // cannot start a template with min_level 4; a template without min_level is open from level 0.
    if (donationTemplate == nullptr ||
        membership->guild->value("current_level", 0) < donationTemplate->value("min_level", 0)) {
        return DonationResult("failed", "");
    }
    const bool reusable = donationTemplate->value("reusable", false);
    for (const json& donation : Donations(state)) {
        if (donation.value("guild_id", std::string()) != guildId ||
            donation.value("template_id", std::string()) != templateId) {
            continue;
        }
        // For a one-time template any earlier run blocks a new one, whether it is still open or
        // already redeemed. A reusable one is blocked only by a run that is still open, so at most
        // one run per template collects at a time.
        if (!reusable) {
            return DonationResult("already_used", "");
        }
        if (!donation.contains("redeemed")) {
            return DonationResult("already_started", "");
        }
    }
    const std::string id = NewId();
    Donations(state)[id] = {{"_id", id},    {"guild_id", guildId},        {"template_id", templateId},
                            {"donated", 0}, {"created", SystemUnixNow()}, {"donors", json::array()}};
    Touch(*membership->guild, "last_donations_update");
    AppendGuildLog(
        state, "guild_donation_history", guildId,
        {{"type", "started"},
         {"donation_id", id},
         {"donation_template_id", templateId},
         {"params", {{"member_username", membership->member->value("user_name", std::string())}}}});
    return DonationResult("success", id);
}

// Closes a project whose price has been fully collected. Collecting and redeeming are separate
// steps: the last donation does not close the project, a lead or co-lead does so here.
json RedeemDonation(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "redeemDonation");
    const std::string donationId = ExpectString(params[0], "donationId");
    const std::string guildId = ExpectString(params[1], "guildId");
    const auto membership = MemberOfGuild(session, state, guildId);
    if (!membership) {
        return DonationResult("no_member", donationId);
    }
    if (!Handles(*membership)) {
        return DonationResult("insufficient_permissions", donationId);
    }
    json& donations = Donations(state);
    // contains() comes first so that an unknown id is not inserted as an empty project. A project
    // of another guild is answered like an unknown one.
    if (!donations.contains(donationId) ||
        donations[donationId].value("guild_id", std::string()) != guildId) {
        return DonationResult("failed", donationId);
    }
    json& donation = donations[donationId];
    if (donation.contains("redeemed")) {
        return DonationResult("already_redeemed", donationId);
    }
    const json* donationTemplate = DonationTemplate(state, donation.value("template_id", std::string()));
    // With a price of 500, 499 donated still fails and 500 succeeds. Donate never lets the total
    // pass the price, so equality is the normal case.
    if (donationTemplate == nullptr || donation.value("donated", 0) < donationTemplate->value("price", 0)) {
        return DonationResult("failed", donationId);
    }
    // The key's presence is what marks the project as closed, for Donate and StartDonation as
    // well; its value is the time.
    donation["redeemed"] = SystemUnixNow();
    Touch(*membership->guild, "last_donations_update");
    AppendGuildLog(
        state, "guild_donation_history", guildId,
        {{"type", "redeemed"},
         {"donation_id", donationId},
         {"donation_template_id", donation.value("template_id", std::string())},
         {"params", {{"member_username", membership->member->value("user_name", std::string())}}}});
    return DonationResult("success", donationId);
}

// "donate": a member gives to an open project of their guild, at most what it still lacks, from the
// balance of the project's currency.
CommandOutcome Donate(const json& entry, Session& session, ServerState& state) {
    const std::string memberId = ExpectString(Member(entry, "member_id"), "member_id");
    const std::string donationId = ExpectString(Member(entry, "donation_id"), "donation_id");
    // The field must be present and in range, but its value is not used further: the limits below
    // come from the stored project and its template.
    WholeNumber(Member(entry, "donation_donated"), "donation_donated", 0, INT32_MAX);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    ParkStore store = ParkStore::ForSession(session, state);
    json& record = store.Record();
    json& donations = Donations(state);
    if (!donations.contains(donationId)) {
        return Refusal("failed");
    }
    json& donation = donations[donationId];
    const auto membership =
        MembershipOf(record.contains("_id") ? ParkStore::IdText(record["_id"]) : std::string(), state);
    // The member id in the request has to be the caller's own as well, since the donation is
    // credited under that id below.
    if (!membership || membership->guildId != donation.value("guild_id", std::string()) ||
        membership->member->value("_id", std::string()) != memberId) {
        return Refusal("no_member");
    }
    if (donation.contains("redeemed")) {
        return Refusal("already_redeemed");
    }
    const json* donationTemplate = DonationTemplate(state, donation.value("template_id", std::string()));
    if (donationTemplate == nullptr) {
        return Refusal("failed");
    }
    const std::int64_t price = donationTemplate->value("price", 0);
    const std::int64_t donated = donation.value("donated", 0);
    // With a price of 100 and 70 donated, 1 to 30 is accepted and 31 refused. Nothing fits once
    // the price is reached, so a finished project takes no more even before it is redeemed.
    if (paid < 1 || paid > price - donated) {
        return Refusal("exceeds_price");
    }
    const std::string currency = donationTemplate->value("currency", std::string("default"));
    // The last check, because it takes the money on success; everything that could refuse the
    // donation has been tested by now.
    if (auto refused = Charge(record, entry, OptionPrice{paid, "balance_" + currency})) {
        return Refusal(*refused);
    }
    donation["donated"] = donated + paid;
    json& donors = donation["donors"];
    bool counted = false;
    for (json& donor : donors) {
        // A donor has one line per currency in a project, and repeated gifts add up in it: 20 and
        // later 15 leave a single line with 35.
        if (donor.value("member_id", std::string()) == memberId && donor.value("Currency", "") == currency) {
            donor["Amount"] = donor.value("Amount", 0) + paid;
            counted = true;
        }
    }
    if (!counted) {
        // The name is stored as it is at the first gift, so the ranking can still show donors who
        // have since left the guild.
        donors.push_back({{"member_id", memberId},
                          {"Name", membership->member->value("user_name", std::string())},
                          {"Currency", currency},
                          {"Amount", paid}});
    }
    Touch(*membership->guild, "last_donations_update");
    AppendGuildLog(state, "guild_donation_history", membership->guildId,
                   {{"type", "donated"},
                    {"donation_id", donationId},
                    {"donation_template_id", donation.value("template_id", std::string())},
                    {"params",
                     {{"member_username", membership->member->value("user_name", std::string())},
                      {"amount", paid},
                      {"currency", currency}}}});
    return CommandOutcome{true, "", {{"Result", 0}}};
}

// Each member's total per currency over the guild's projects (or one project).
json RankingOf(ServerState& state, const std::string& guildId, const std::optional<std::string>& donationId) {
    std::vector<json> lines;
    for (const auto& [id, donation] : Donations(state).items()) {
        if (donation.value("guild_id", std::string()) != guildId || (donationId && id != *donationId)) {
            continue;
        }
        // value() returns a copy of the list, so adding up totals below never changes the stored
        // donations.
        for (const json& donor : donation.value("donors", json::array())) {
            // Lines are merged by member and currency together. If one member gave 30 and 20 of
            // the same currency in two projects and another gave 40, the result is 50 before 40; a
            // gift in a second currency stays a line of its own.
            auto line = std::find_if(lines.begin(), lines.end(), [&](const json& l) {
                return l["member_id"] == donor["member_id"] && l["Currency"] == donor["Currency"];
            });
            if (line == lines.end()) {
                lines.push_back(donor);
            } else {
                (*line)["Amount"] = (*line).value("Amount", 0) + donor.value("Amount", 0);
            }
        }
    }
    // Largest amount first, compared as plain numbers across currencies. Equal amounts keep the
    // order in which they were found.
    std::stable_sort(lines.begin(), lines.end(), [](const json& a, const json& b) {
        return a.value("Amount", 0) > b.value("Amount", 0);
    });
    return lines;
}

// Covers every project the guild still has stored, redeemed ones included, and is open to all its
// members.
json GetGuildDonationRanking(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getGuildDonationRanking");
    const std::string guildId = ExpectString(params[0], "guildId");
    if (!MemberOfGuild(session, state, guildId)) {
        throw RpcFault(Refused, "no_member");
    }
    return RankingOf(state, guildId, std::nullopt);
}

json GetGuildDonationRankingForDonation(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "getGuildDonationRankingForDonation");
    const std::string guildId = ExpectString(params[0], "guildId");
    const std::string donationId = ExpectString(params[1], "donationId");
    if (!MemberOfGuild(session, state, guildId)) {
        throw RpcFault(Refused, "no_member");
    }
    // A project of another guild, or an unknown id, gives an empty list instead of an error,
    // because RankingOf filters by both ids.
    return {{"Entries", RankingOf(state, guildId, donationId)}, {"donation_id", donationId}};
}

} // namespace

// Removes every trace of a player from invites and membership, with no permission checks, so the
// caller decides whether this may happen. Unlike DeleteMember it also works for a lead with
// members remaining, by choosing a successor. Invites go first, since players without a guild can
// have them too.
void RemoveGuildPlayer(ServerState& state, const std::string& userId) {
    json& invites = Invites(state);
    for (auto it = invites.begin(); it != invites.end();) {
        it = it->is_object() && it->value("user_id", std::string()) == userId ? invites.erase(it)
                                                                              : std::next(it);
    }
    const std::optional<Membership> membership = MembershipOf(userId, state);
    if (!membership) {
        return;
    }
    // Read before the erase, because Leads() goes through the member pointer, which is no longer
    // valid afterwards.
    const bool led = membership->Leads();
    json& members = Members(*membership->guild);
    const auto leaving = std::find_if(members.begin(), members.end(),
                                      [&](const json& member) { return &member == membership->member; });
    if (leaving != members.end()) {
        members.erase(leaving);
    }
    if (members.empty()) {
        // Invites of a guild that is about to end would lead nowhere, so they are removed with it.
        // membership->guildId is a copy and can still be used for the erase that follows.
        for (auto it = invites.begin(); it != invites.end();) {
            it = it->is_object() && it->value("guild_id", std::string()) == membership->guildId
                     ? invites.erase(it)
                     : std::next(it);
        }
        Guilds(state).erase(membership->guildId);
        return;
    }
    if (led) {
        // The first co-lead in the list takes over, or else the first remaining member, so the
        // guild is not left without a lead. The list cannot be empty here, which makes front()
        // valid.
        auto heir = std::find_if(members.begin(), members.end(), [](const json& member) {
            return member.value("Role", std::string()) == "CoLead";
        });
        (heir != members.end() ? *heir : members.front())["Role"] = "Lead";
    }
    Touch(*membership->guild, "last_member_update");
}

// Returns the guild's stamps together with its id, or nullopt for a player without a guild. The id
// is added to a copy, so it never ends up in the stored news.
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

// GuildCaller is the form of Membership offered to other handlers; its role rules must match those
// of Membership and Handles above, including Member as the default.
std::string GuildCaller::Role() const {
    return member->value("Role", std::string("Member"));
}

bool GuildCaller::Handles() const {
    return Role() == "Lead" || Role() == "CoLead";
}

// The pointers handed out lead into the live documents, so they must be used before anything adds
// or removes members of that guild.
std::optional<GuildCaller> GuildCallerOf(Session& session, ServerState& state) {
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    if (!membership) {
        return std::nullopt;
    }
    return GuildCaller{membership->guildId, membership->guild, membership->member};
}

// Touch makes sure the news object exists and stamps the present time; the second line then
// replaces that with the given time, for events that happen at another moment than now.
void TouchGuildNews(json& guild, const char* stamp, std::int64_t at) {
    Touch(guild, stamp);
    guild[NewsKey][stamp] = at;
}

std::int64_t GuildConstant(const ServerState& state, const char* key, std::int64_t fallback) {
    return Constant(state, key, fallback);
}

std::string NewGuildRecordId() {
    return NewId();
}

// Counts the bytes that start a UTF-8 character: continuation bytes have the form 10xxxxxx, so
// masking them with 0xC0 gives 0x80. "Zoë" is four bytes, the last a continuation byte, and counts
// as 3, just enough for a guild name. The cast avoids sign extension where char is signed.
std::size_t GuildTextLength(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Appends to a list kept per guild in the named log document, creating the document and the list
// on first use, so the oldest record comes first. The record is taken by value because id, guild
// and time are filled in here, replacing any such keys the caller set.
void AppendGuildLog(ServerState& state, const char* log, const std::string& guildId, json record) {
    json& logs = state.documents[log];
    if (!logs.is_object()) {
        logs = json::object();
    }
    json& list = logs[guildId];
    if (!list.is_array()) {
        list = json::array();
    }
    record["_id"] = NewId();
    record["guild_id"] = guildId;
    record["created"] = SystemUnixNow();
    list.push_back(std::move(record));
}

std::optional<std::string> CallerGuildId(Session& session, ServerState& state) {
    const auto membership = MembershipOf(CallerUserId(session, state), state);
    return membership ? std::optional<std::string>(membership->guildId) : std::nullopt;
}

json& GuildsDocument(ServerState& state) {
    return Guilds(state);
}

// Returns a raised copy of the member and stores nothing; the caller has to write it back. xp must
// not be negative, as the overflow check subtracts it from INT64_MAX.
json GuildMemberWithXp(const ServerState& state, const json& member, std::int64_t xp) {
    const auto number = [](const json& record, const char* key, const char* what, std::int64_t max) {
        const auto found = record.find(key);
        return found == record.end() ? 0 : WholeNumber(*found, what, 0, max, RpcFault::InternalError);
    };
    const std::int64_t held = number(member, "current_xp", "member current_xp", INT64_MAX);
    // Stops at INT64_MAX instead of overflowing. The comparison is arranged so that it cannot
    // overflow itself, which testing held + xp directly could.
    const std::int64_t total = held > INT64_MAX - xp ? INT64_MAX : held + xp;
    std::int64_t rank = number(member, "current_level", "member current_level", INT32_MAX);
    const auto templates = state.documents.find("guild_templates");
    if (templates != state.documents.end() && templates->is_object()) {
        for (const json& level : templates->value("member_level_templates", json::array())) {
            if (!level.is_object() || !level.contains("level") || !level.contains("needed_xp")) {
                throw RpcFault(RpcFault::InternalError, "a member level template lacks level or needed_xp");
            }
            // Starting from the present level and taking the maximum means the order of the
            // templates does not matter and a level is never lost. With levels 1, 2 and 3 needing
            // 0, 100 and 250, a level 1 member with 80 xp who gains 40 reaches 120 and level 2.
            if (number(level, "needed_xp", "member level needed_xp", INT64_MAX) <= total) {
                rank = std::max(rank, number(level, "level", "member level", INT32_MAX));
            }
        }
    }
    json raised = member;
    raised["current_xp"] = total;
    raised["current_level"] = rank;
    return raised;
}

// Binds each public name to its handler. Calls of the "guild" service receive a parameter list and
// answer with JSON; commands have no service name, receive a single entry with named fields and
// answer with a CommandOutcome. The commands here are the operations that charge a player's
// balance.
void RegisterGuildHandlers(RpcDispatcher& rpc) {
    rpc.Register("guild", "getGuild", GetGuild);
    rpc.Register("guild", "getGuildTemplates", GetGuildTemplates);
    rpc.Register("guild", "setDescriptionAndLanguage", SetDescriptionAndLanguage);
    rpc.RegisterCommand("createGuild", CreateGuild);
    rpc.RegisterCommand("setGuildName", SetGuildName);
    rpc.Register("guild", "getGuildMemberData", GetGuildMemberData);
    rpc.Register("guild", "changeMemberRole", ChangeMemberRole);
    rpc.Register("guild", "deleteMember", DeleteMember);
    rpc.Register("guild", "getGuildSuggestions", GetGuildSuggestions);
    rpc.Register("guild", "getGuildInfo", GetGuildInfo);
    rpc.Register("guild", "createInvite", CreateInvite);
    rpc.Register("guild", "removeInvite", RemoveInvite);
    rpc.Register("guild", "declineInvite", DeclineInvite);
    rpc.Register("guild", "acceptInvite", AcceptInvite);
    rpc.Register("guild", "createInviteFromGuild", CreateInviteFromGuild);
    rpc.Register("guild", "getInvitesForApplicant", GetInvitesForApplicant);
    rpc.Register("guild", "getInvitesForGuild", GetInvitesForGuild);
    rpc.Register("guild", "getDataForApplicantInvites", GetDataForApplicantInvites);
    rpc.Register("guild", "getDataForGuildInvites", GetDataForGuildInvites);
    rpc.Register("guild", "declineInviteSentByGuild", DeclineInviteSentByGuild);
    rpc.Register("guild", "removeInviteSentByGuild", RemoveInviteSentByGuild);
    rpc.Register("guild", "acceptInviteSentByGuild", AcceptInviteSentByGuild);
    rpc.Register("guild", "setSearching", SetSearching);
    rpc.Register("guild", "refreshDonations", RefreshDonations);
    rpc.Register("guild", "startDonation", StartDonation);
    rpc.Register("guild", "redeemDonation", RedeemDonation);
    rpc.Register("guild", "getGuildDonationRanking", GetGuildDonationRanking);
    rpc.Register("guild", "getGuildDonationRankingForDonation", GetGuildDonationRankingForDonation);
    rpc.RegisterCommand("donate", Donate);
}

} // namespace mirelon::localserver
