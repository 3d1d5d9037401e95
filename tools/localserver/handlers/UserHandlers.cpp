#include "localserver/handlers/UserHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Balances.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/FriendHandlers.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/RewardActions.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr int kSuccess = 1;
constexpr int kIdentityNotFound = -1;
constexpr int kAccountDeleted = -6;
constexpr int kAccountBanned = -7;
constexpr int kClientTooOld = -8;
// Refused without a verdict on the identity: the client keeps what it has stored.
constexpr int kLoginRefused = 0;
// A call that needs a logged-in session without one: the game's "no longer logged in".
constexpr int kNotLoggedIn = -2;

std::int64_t Now() {
    return SystemUnixNow();
}

std::string NewServerIdentifier() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    for (const char c : platform::crypto::RandomBytes(16)) {
        const auto byte = static_cast<unsigned char>(c);
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

constexpr const char* PortalMark = "@@PORTAL@@";

// The account an identity names: a portal-linked identifier names the account it was made from.
std::string AccountKeyOf(const std::string& identity) {
    const std::size_t mark = identity.find(PortalMark);
    return mark == std::string::npos ? identity : identity.substr(0, mark);
}

// The hashed device identity: 128 upper-case hex digits.
bool IsDeviceIdentity(const std::string& text) {
    if (text.size() != 128) {
        return false;
    }
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) {
            return false;
        }
    }
    return true;
}

void CheckPlayerInfos(const json& infos) {
    if (!infos.is_object()) {
        throw RpcFault(-32602, "PlayerInfos must be an object");
    }
    for (const char* key :
         {"client_version", "language", "platform", "hardware", "client_os", "client_store"}) {
        if (!infos.contains(key) || !infos[key].is_string()) {
            throw RpcFault(-32602, std::string("PlayerInfos lacks the text ") + key);
        }
    }
}

// The numeric parts of a version text ("1.10.2" -> 1, 10, 2) as digit runs without leading
// zeros, so that parts of any length compare without overflow. A part that does not start with a
// digit (a client's "1.x") counts as 0; strict is for the server's own setting, where it is an error.
std::vector<std::string> VersionParts(const std::string& text, bool strict) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        std::size_t digits = start;
        while (digits < end && std::isdigit(static_cast<unsigned char>(text[digits]))) {
            ++digits;
        }
        if (strict && (digits == start || digits != end)) {
            throw RpcFault(RpcFault::InternalError,
                           "server.json: min_client_version \"" + text + "\" is not a version of numbers");
        }
        std::string part = text.substr(start, digits - start);
        part.erase(0, std::min(part.find_first_not_of('0'), part.size()));
        parts.push_back(std::move(part));
        if (end == text.size()) {
            return parts;
        }
        start = end + 1;
    }
}

// Compares part by part, numerically; missing parts count as 0 ("1.2" equals "1.2.0").
bool VersionOlder(const std::vector<std::string>& version, const std::vector<std::string>& minimum) {
    for (std::size_t i = 0; i < std::max(version.size(), minimum.size()); ++i) {
        const std::string have = i < version.size() ? version[i] : "";
        const std::string need = i < minimum.size() ? minimum[i] : "";
        if (have.size() != need.size()) {
            return have.size() < need.size();
        }
        if (have != need) {
            return have < need;
        }
    }
    return false;
}

// "min_client_version" of the server.json fixture; without one every client is accepted.
bool ClientTooOld(const json& infos, const ServerState& state) {
    const auto it = state.documents.find("server");
    if (it == state.documents.end() || !it->is_object() || !it->contains("min_client_version")) {
        return false;
    }
    const json& minimum = (*it)["min_client_version"];
    if (!minimum.is_string()) {
        throw RpcFault(RpcFault::InternalError, "server.json: min_client_version must be a text");
    }
    return VersionOlder(VersionParts(infos["client_version"].get<std::string>(), false),
                        VersionParts(minimum.get<std::string>(), true));
}

json& Accounts(ServerState& state) {
    auto& accounts = state.documents["accounts"];
    if (!accounts.is_object()) {
        accounts = json::object();
    }
    return accounts;
}

json DocumentOr(const ServerState& state, const char* name, json fallback) {
    const auto it = state.documents.find(name);
    return it != state.documents.end() ? *it : fallback;
}

json Texts(const ServerState& state) {
    const auto it = state.documents.find("login_texts");
    return it != state.documents.end() ? *it : json::object();
}

json& DeletedAccounts(ServerState& state) {
    auto& deleted = state.documents["deleted_accounts"];
    if (!deleted.is_object()) {
        deleted = json::object();
    }
    return deleted;
}

// The answer of a login for a deleted account: its support id and the "deleted" verdict.
json DeletedLogin(const std::string& uid, ServerState& state);

// The answer of a login for the account stored under uid (which must exist).
json LoginAnswer(const std::string& uid, Session& session, ServerState& state) {
    if (!Accounts(state).contains(uid)) {
        return DeletedLogin(uid, state);
    }
    const json& account = Accounts(state)[uid];
    json answer = {{"Auth", kSuccess},
                   {"support_id", account["record"].value("support_id", "")},
                   {"server_time", Now()},
                   {"loca", Texts(state)}};
    if (account.value("deleted", false)) {
        answer["Auth"] = kAccountDeleted;
    } else if (account.value("banned", false)) {
        answer["Auth"] = kAccountBanned;
    } else {
        session.data["account"] = uid;
    }
    return answer;
}

// A login answer that names no account.
json RefusedLogin(int code, const ServerState& state) {
    return {{"Auth", code}, {"support_id", ""}, {"server_time", Now()}, {"loca", Texts(state)}};
}

json DeletedLogin(const std::string& uid, ServerState& state) {
    json answer = RefusedLogin(kAccountDeleted, state);
    answer["support_id"] = DeletedAccounts(state)[uid].value("support_id", "");
    return answer;
}

std::string IdOf(const json& record, const char* key) {
    const auto it = record.find(key);
    return it == record.end() || it->is_null() ? std::string() : ParkStore::IdText(*it);
}

// Whether an account, or one deleted, holds that value of its record's key: a player's ids are
// never handed out twice.
bool IdTaken(ServerState& state, const char* key, const std::string& value) {
    if (value.empty()) {
        return false;
    }
    for (const auto& [uid, account] : Accounts(state).items()) {
        if (account.is_object() && account.contains("record") && IdOf(account["record"], key) == value) {
            return true;
        }
    }
    for (const auto& [uid, ids] : DeletedAccounts(state).items()) {
        if (ids.is_object() && IdOf(ids, key) == value) {
            return true;
        }
    }
    return false;
}

std::string RandomHex(std::size_t bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : platform::crypto::RandomBytes(bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The keys that name a player to others: guild members, friends and invites by "_id", the
// guild's invite by "support_id", the payment server's bookings by "portal_game_unr".
constexpr const char* PlayerIdKeys[] = {"_id", "support_id", "portal_game_unr"};

// A new player's record from the "player" fixture. The first player keeps the fixture's ids, the
// ones its guild, friends and portal fixtures name; every later one (a second device, the player
// after a deletion) gets ids of its own, so it starts in no guild, with no friends and no
// payments.
json NewPlayerRecord(ServerState& state) {
    json record = DocumentOr(state, "player", json::object());
    if (!record.is_object()) {
        throw RpcFault(RpcFault::InternalError, "player.json: the player record must be an object");
    }
    const bool fixtureIdsFree =
        std::none_of(std::begin(PlayerIdKeys), std::end(PlayerIdKeys),
                     [&](const char* key) { return IdTaken(state, key, IdOf(record, key)); });
    if (fixtureIdsFree) {
        return record;
    }
    do {
        record["_id"] = RandomHex(12);
    } while (IdTaken(state, "_id", IdOf(record, "_id")));
    do {
        record["support_id"] =
            "SUP-" + std::to_string(100000 + std::stoul(RandomHex(4), nullptr, 16) % 900000);
    } while (IdTaken(state, "support_id", IdOf(record, "support_id")));
    do {
        // A positive 53-bit number: the payment server's user, sent as decimal text.
        record["portal_game_unr"] =
            static_cast<std::int64_t>(std::stoull(RandomHex(7), nullptr, 16) >> 3) + 1;
    } while (IdTaken(state, "portal_game_unr", IdOf(record, "portal_game_unr")));
    return record;
}

json& SessionAccount(Session& session, ServerState& state) {
    const auto it = session.data.find("account");
    if (it == session.data.end() || !it->is_string() || !Accounts(state).contains(it->get<std::string>())) {
        throw RpcFault(kNotLoggedIn, "not logged in");
    }
    return Accounts(state)[it->get<std::string>()];
}

json& Record(Session& session, ServerState& state) {
    return SessionAccount(session, state)["record"];
}

json LoginAction(const json& params, Session& session, ServerState& state) {
    if (!params.is_array() || params.size() != 2 || !params[0].is_string()) {
        throw RpcFault(-32602, "loginAction takes [identity, PlayerInfos]");
    }
    CheckPlayerInfos(params[1]);
    if (ClientTooOld(params[1], state)) {
        return RefusedLogin(kClientTooOld, state);
    }
    const std::string identity = params[0];
    auto& accounts = Accounts(state);
    const std::string key = AccountKeyOf(identity);
    if (key != identity) {
        // Only the identifier the account's record carries, not any text with the mark.
        const bool carried =
            accounts.contains(key) && accounts[key]["record"].value("user_unique_identifier", "") == identity;
        return carried || DeletedAccounts(state).contains(key) ? LoginAnswer(key, session, state)
                                                               : RefusedLogin(kIdentityNotFound, state);
    }
    if (accounts.contains(identity) || DeletedAccounts(state).contains(identity)) {
        return LoginAnswer(identity, session, state);
    }
    auto& devices = state.documents["devices"];
    if (!devices.is_object()) {
        devices = json::object();
    }
    if (devices.contains(identity)) {
        return LoginAnswer(devices[identity], session, state);
    }
    if (!IsDeviceIdentity(identity)) {
        return RefusedLogin(kIdentityNotFound, state);
    }
    // A new device: a new account with the server's own identifier.
    const std::string uid = NewServerIdentifier();
    json record = NewPlayerRecord(state);
    // A fixture player already linked to a portal account carries the mark from the start.
    record["user_unique_identifier"] =
        record.value("type", "") == "portal" ? PortalLinkedIdentifier(uid) : uid;
    accounts[uid] = {{"record", record}};
    devices[identity] = uid;
    return LoginAnswer(uid, session, state);
}

json PortalLogin(const json& params, Session& session, ServerState& state) {
    if (!params.is_array() || params.size() != 3 || !params[0].is_string() || !params[1].is_string()) {
        throw RpcFault(-32602, "login takes [token, tokenSecret, PlayerInfos]");
    }
    CheckPlayerInfos(params[2]);
    if (ClientTooOld(params[2], state)) {
        return RefusedLogin(kClientTooOld, state);
    }
    const json portals = DocumentOr(state, "portal_logins", json::object());
    const auto it = portals.find(params[0].get<std::string>());
    if (it == portals.end() || it->value("secret", "") != params[1].get<std::string>() ||
        !Accounts(state).contains(it->value("account", ""))) {
        return RefusedLogin(-3, state);
    }
    return LoginAnswer(it->value("account", ""), session, state);
}

// The account goes with everything that names its player: guild membership and invites,
// friendships, portal logins and the devices that logged in to it, which start as new players.
// Only its ids stay, so a login with it answers "deleted" and no later player gets them. Every
// other session of it finds no account and is logged out.
void DeleteAccount(Session& session, ServerState& state) {
    const std::string uid = session.data["account"].get<std::string>();
    const json record = Record(session, state);
    const std::string playerId = IdOf(record, "_id");
    if (!playerId.empty()) {
        RemoveGuildPlayer(state, playerId);
        RemoveFriendPlayer(state, playerId);
    }
    json ids = {{"deleted_at", Now()}};
    for (const char* key : PlayerIdKeys) {
        if (record.contains(key) && !record[key].is_null()) {
            ids[key] = record[key];
        }
    }
    DeletedAccounts(state)[uid] = ids;
    Accounts(state).erase(uid);
    for (const char* name : {"devices", "portal_logins"}) {
        const auto found = state.documents.find(name);
        if (found == state.documents.end() || !found->is_object()) {
            continue;
        }
        json& document = *found;
        for (auto it = document.begin(); it != document.end();) {
            const bool names = (it->is_string() && it->get<std::string>() == uid) ||
                               (it->is_object() && it->value("account", "") == uid);
            it = names ? document.erase(it) : std::next(it);
        }
    }
    session.data.erase("account");
}

json GetUser(const json&, Session& session, ServerState& state) {
    json record = Record(session, state);
    record["server_time"] = Now();
    return record;
}

// The level the XP total reaches, by the level table.
std::int64_t LevelOfXp(const ServerState& state, double xp) {
    std::int64_t level = 0;
    for (const auto& row : DocumentOr(state, "levels", json::array())) {
        const auto needed = row.find("needed_xp");
        const double neededXp =
            needed == row.end() ? 0.0 : Number(*needed, "levels.json: needed_xp", RpcFault::InternalError);
        if (neededXp <= xp) {
            const auto value = row.find("level");
            if (value != row.end()) {
                level = std::max(level, WholeNumber(*value, "levels.json: level", INT32_MIN, INT32_MAX,
                                                    RpcFault::InternalError));
            }
        }
    }
    return level;
}

// The level templates above `from` up to `to`, lowest first, as the client grants them.
std::vector<json> LevelsBetween(const ServerState& state, std::int64_t from, std::int64_t to) {
    std::vector<std::pair<std::int64_t, json>> rows;
    for (const auto& row : DocumentOr(state, "levels", json::array())) {
        const auto value = row.find("level");
        if (value == row.end()) {
            continue;
        }
        const std::int64_t level =
            WholeNumber(*value, "levels.json: level", INT32_MIN, INT32_MAX, RpcFault::InternalError);
        if (from < level && level <= to) {
            rows.emplace_back(level, row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<json> levels;
    for (auto& row : rows) {
        levels.push_back(std::move(row.second));
    }
    return levels;
}

// A level's rewards as reward actions: its own action list when it has one, else its balances
// (the default one cut to a whole number) and products.
json LevelRewards(const json& level) {
    if (const auto actions = level.find("Actions");
        actions != level.end() && actions->is_array() && !actions->empty()) {
        return *actions;
    }
    json rewards = json::array();
    const double granted =
        level.contains("granted_default")
            ? Number(level["granted_default"], "levels.json: granted_default", RpcFault::InternalError)
            : 0.0;
    if (std::trunc(granted) > 0) {
        rewards.push_back({{"type", "GrantBalanceAction"}, {"currency", 0}, {"amount", std::trunc(granted)}});
    }
    const std::int64_t premium = level.contains("granted_premium")
                                     ? WholeNumber(level["granted_premium"], "levels.json: granted_premium",
                                                   INT32_MIN, INT32_MAX, RpcFault::InternalError)
                                     : 0;
    if (premium > 0) {
        rewards.push_back({{"type", "GrantBalanceAction"}, {"currency", 1}, {"amount", premium}});
    }
    if (const auto products = level.find("Products"); products != level.end() && products->is_array()) {
        for (const json& product : *products) {
            if (product.is_object()) {
                rewards.push_back({{"type", "AddProductAction"},
                                   {"product_id", product.value("product_id", json(""))},
                                   {"amount", product.value("Amount", json(0))}});
            }
        }
    }
    return rewards;
}

CommandOutcome LevelUp(const json& entry, Session& session, ServerState& state) {
    json& record = Record(session, state);
    const std::int64_t level = WholeNumber(Member(entry, "level"), "level", INT32_MIN, INT32_MAX);
    const double xp = Number(Member(entry, "client_xp"), "client_xp");
    const std::int64_t current = record.contains("current_level")
                                     ? WholeNumber(record["current_level"], "current_level", INT32_MIN,
                                                   INT32_MAX, RpcFault::InternalError)
                                     : 1;
    if (level <= current) {
        throw RpcFault(-32602, "levelUp to a level not above the current one");
    }
    if (LevelOfXp(state, xp) < level) {
        throw RpcFault(-32602, "levelUp without the XP the level needs");
    }
    const auto& gifts = entry.at("gift_selection_ids");
    if (!gifts.is_array() || static_cast<std::int64_t>(gifts.size()) != level - current + 1) {
        throw RpcFault(-32602, "levelUp needs one gift selection id per level gained, plus one");
    }
    if (const auto products = entry.find("productIds"); products != entry.end()) {
        std::set<std::string> seen;
        if (!products->is_array()) {
            throw RpcFault(-32602, "levelUp's productIds must be a list of stack ids");
        }
        for (const auto& id : *products) {
            if (!id.is_string()) {
                throw RpcFault(-32602, "levelUp's productIds hold " + id.dump() + ", not a stack id");
            }
            if (!seen.insert(id.get<std::string>()).second) {
                throw RpcFault(-32602, "levelUp books a warehouse stack twice: " + id.get<std::string>());
            }
        }
    }
    record["current_level"] = level;
    // The client's XP at its level-up can lag behind what the server already granted (a collect's
    // shares reach the client frame by frame): the server keeps the XP it holds.
    const double held = record.contains("current_xp")
                            ? Number(record["current_xp"], "current_xp", RpcFault::InternalError)
                            : 0.0;
    record["current_xp"] = std::max(held, xp);
    const auto params = entry.find("actions_params");
    std::size_t reached = 0;
    for (const json& row : LevelsBetween(state, current, level)) {
        const json none;
        const json& levelParams = params != entry.end() && params->is_array() && reached < params->size()
                                      ? (*params)[reached]
                                      : none;
        ApplyRewardActions(LevelRewards(row), levelParams, record);
        ++reached;
    }
    return {};
}

// Today's door of the login calendar as a reward action, read as the client reads it: the door
// after the days already collected, the month's default reward past its list. Null when the month
// or the door's kind is unknown, where the client grants nothing either.
json TodaysCalendarReward(const ServerState& state, const json& calendar) {
    const json months = DocumentOr(state, "calendar_months", json::array());
    const json* month = nullptr;
    for (const json& row : months) {
        if (row.is_object() && row.contains("_id") && calendar.contains("month") &&
            row["_id"] == calendar["month"]) {
            month = &row;
        }
    }
    if (month == nullptr) {
        return nullptr;
    }
    const std::int64_t loginDays = calendar.contains("login_days")
                                       ? WholeNumber(calendar["login_days"], "calendar.login_days", INT32_MIN,
                                                     INT32_MAX, RpcFault::InternalError)
                                       : 0;
    const json rewards = month->value("rewards", json::array());
    const auto door = static_cast<std::size_t>(std::max<std::int64_t>(loginDays - 1, 0));
    const json doorReward =
        rewards.is_array() && door < rewards.size() ? rewards[door] : month->value("default_reward", json());
    if (!doorReward.is_object()) {
        return nullptr;
    }
    const std::string type = doorReward.value("type", "");
    const json info = doorReward.value("info", json(""));
    const json amount = doorReward.value("amount", json(0));
    if (type == "AddProductAction") {
        return {{"type", type}, {"product_id", info}, {"amount", amount}};
    }
    if (type == "GrantBalanceAction") {
        // The calendar names its currency in a word; any word but these two is the default one.
        const std::string word = info.is_string() ? info.get<std::string>() : std::string();
        const char* currency = word == "premium" || word == "amber" ? word.c_str() : "default";
        return {{"type", type}, {"currency", CurrencyIndex(json(currency))}, {"amount", amount}};
    }
    if (type == "AddBoosterAction") {
        return {{"type", type}, {"booster_id", info}, {"amount", amount}};
    }
    return nullptr;
}

CommandOutcome CollectCalendarReward(const json& entry, Session& session, ServerState& state) {
    json& record = Record(session, state);
    if (!entry.contains("action_params") || !entry["action_params"].is_object()) {
        throw RpcFault(-32602, "collectCalendarReward needs one parameter record");
    }
    auto& calendar = record["calendar"];
    if (!calendar.is_object() || !calendar.value("reward_collectible", false)) {
        throw RpcFault(-32602, "no calendar reward to collect today");
    }
    const json reward = TodaysCalendarReward(state, calendar);
    if (!reward.is_null()) {
        ApplyRewardActions(json::array({reward}), json::array({entry["action_params"]}), record);
    }
    calendar["reward_collectible"] = false;
    return {};
}

CommandOutcome FetchLoginReward(const json& entry, Session& session, ServerState& state) {
    json& record = Record(session, state);
    if (!entry.contains("action_params") || !entry["action_params"].is_array()) {
        throw RpcFault(-32602, "fetchLoginReward needs a list of parameter records");
    }
    auto& reward = record["login_reward"];
    if (!reward.is_object() || !reward.contains("ids") || reward["ids"].empty()) {
        throw RpcFault(-32602, "no login reward is due");
    }
    reward["ids"] = json::array();
    return {};
}

CommandOutcome UpdateLoginReward(const json& entry, Session& session, ServerState& state) {
    (void)Record(session, state);
    if (!entry.contains("client_time") || !entry["client_time"].is_number_integer()) {
        throw RpcFault(-32602, "updateLoginReward needs the client time in Unix seconds");
    }
    return {};
}

} // namespace

std::string PortalLinkedIdentifier(const std::string& uid) {
    return uid + PortalMark;
}

void RegisterUserHandlers(RpcDispatcher& rpc) {
    rpc.Register("user", "loginAction", LoginAction);
    rpc.Register("loginPortal", "login", PortalLogin);
    // A platform login ticket cannot be verified here, so it is never taken as proof of an account.
    rpc.Register("user", "loginActionSteam", [](const json& params, Session&, ServerState& state) {
        if (!params.is_array() || params.size() != 3 || !params[0].is_string() || !params[2].is_string()) {
            throw RpcFault(-32602, "loginActionSteam takes [ticket, PlayerInfos, userName]");
        }
        CheckPlayerInfos(params[1]);
        return RefusedLogin(kLoginRefused, state);
    });
    rpc.Register("user", "getUser", GetUser);
    rpc.Register("user", "getLevels", [](const json& params, Session& session, ServerState& state) {
        (void)SessionAccount(session, state);
        if (!params.is_array() || params.size() > 1) {
            throw RpcFault(-32602, "getLevels takes no parameter or one text");
        }
        return DocumentOr(state, "levels", json::array());
    });
    rpc.Register("user", "getTips", [](const json&, Session& session, ServerState& state) {
        (void)SessionAccount(session, state);
        return DocumentOr(state, "tips", json::array());
    });
    rpc.Register("user", "getLoginRewardTemplates", [](const json&, Session& session, ServerState& state) {
        (void)SessionAccount(session, state);
        return json{{"templates", DocumentOr(state, "login_rewards", json::array())}};
    });
    rpc.Register("user", "getCalendarRewardTemplates", [](const json&, Session& session, ServerState& state) {
        (void)SessionAccount(session, state);
        return DocumentOr(state, "calendar_months", json::array());
    });
    rpc.Register("user", "getImportantLinks", [](const json&, Session&, ServerState& state) {
        return DocumentOr(state, "important_links", json::array());
    });
    rpc.Register("user", "getTreasureChestTemplates", [](const json&, Session& session, ServerState& state) {
        (void)SessionAccount(session, state);
        return json{{"templates", DocumentOr(state, "treasure_chest_templates", json::array())}};
    });
    rpc.Register("user", "getStatisticField", [](const json& params, Session& session, ServerState& state) {
        if (!params.is_array() || params.size() != 1 || !params[0].is_string()) {
            throw RpcFault(-32602, "getStatisticField takes [fieldName]");
        }
        const json& stats = Record(session, state)["statistics"];
        const auto it = stats.is_object() ? stats.find(params[0].get<std::string>()) : stats.end();
        if (it == stats.end() || !it->is_number()) {
            return json(0);
        }
        // The client reads a 32-bit number; a fraction is dropped.
        const double value = std::trunc(it->get<double>());
        if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
            throw RpcFault(RpcFault::InternalError, "statistic out of the 32-bit range");
        }
        return json(static_cast<std::int32_t>(value));
    });
    // The install attribution is kept with the account, the latest one replacing the last.
    rpc.Register("user", "adjustData", [](const json& params, Session& session, ServerState& state) {
        json& account = SessionAccount(session, state);
        if (!params.is_array() || params.size() != 2 || !params[0].is_object() ||
            !params[0].value("Campaign", json()).is_string() ||
            !params[0].value("AdId", json()).is_string()) {
            throw RpcFault(-32602, "adjustData takes [{Campaign, AdId}, PlayerInfos]");
        }
        CheckPlayerInfos(params[1]);
        account["attribution"] = {{"Campaign", params[0]["Campaign"]}, {"AdId", params[0]["AdId"]}};
        return params[0];
    });
    // The session decides whose account goes, not the token the call carries.
    rpc.Register("user", "deleteOwnAccount", [](const json& params, Session& session, ServerState& state) {
        if (!params.is_array() || params.size() != 1 || !params[0].is_string()) {
            throw RpcFault(-32602, "deleteOwnAccount takes [token]");
        }
        DeleteAccount(session, state);
        return json(true);
    });

    rpc.RegisterCommand("levelUp", LevelUp);
    rpc.RegisterCommand("collectCalendarReward", CollectCalendarReward);
    rpc.RegisterCommand("fetchLoginReward", FetchLoginReward);
    rpc.RegisterCommand("updateLoginReward", UpdateLoginReward);
    rpc.RegisterCommand("fetchUserEvents", [](const json&, Session& session, ServerState& state) {
        (void)Record(session, state);
        CommandOutcome outcome;
        outcome.data = {{"events", DocumentOr(state, "user_events", json::array())}};
        if (const std::optional<GuildCaller> guild = GuildCallerOf(session, state)) {
            for (json& event : RunningGuildEvents(*guild->guild, Now())) {
                outcome.data["events"].push_back(std::move(event));
            }
        }
        return outcome;
    });
}

} // namespace mirelon::localserver
