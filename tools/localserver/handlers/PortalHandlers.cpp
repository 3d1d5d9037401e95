/*
 * Answers the portal's login and register forms and links portal accounts to game accounts. A POST
 * body is parsed by PortalForm, judged by Answer and, on success, turned by IssuePair into a token
 * pair stored under "portal_logins". Validate later looks up such a pair and ties the portal
 * account behind it to the session's game account. All of this works on the shared state
 * documents: "portal_accounts" for portal users, "accounts" for game accounts and "portal_logins"
 * for the pairs between them.
 */
#include "localserver/handlers/PortalHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/UserHandlers.h"
#include "platform/crypto/Crypto.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// These codes travel in the "code" member of the body. Answer sends them with status 200, so a
// client has to read the body to tell a refusal from a token pair.
constexpr int BadConsumerKey = 10;
constexpr int RegisterInvalidName = 12;
constexpr int RegisterInvalidEmail = 13;
constexpr int RegisterInvalidPassword = 14;
constexpr int MissingUsername = 100;
constexpr int MissingPassword = 101;
constexpr int InvalidCredentials = 102;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Turns '+' into a space and "%2B" into '+' (2 * 16 + 11 = 43). A '%' not followed by two hex
// digits fails the whole text instead of being passed through.
std::optional<std::string> FormDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Splits at '&' and the first '=' before decoding, so an encoded "%26" or "%3D" stays part of its
// name or value. An empty body gives an empty form. A piece without '=' makes the form malformed,
// and that includes the empty piece after a trailing '&'.
std::optional<std::map<std::string, std::string>> PortalForm(const std::string& body) {
    std::map<std::string, std::string> form;
    std::size_t start = 0;
    while (!body.empty() && start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            return std::nullopt;
        }
        auto name = FormDecode(pair.substr(0, equals));
        auto value = FormDecode(pair.substr(equals + 1));
        if (!name || !value) {
            return std::nullopt;
        }
        // When a name is repeated, its first value stays.
        form.try_emplace(*name, *value);
        start = end + 1;
    }
    return form;
}

std::string Hex(const std::string& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast keeps the index within 0 to 15; a negative char shifted right would index
        // before the table.
        out += Digits[static_cast<unsigned char>(c) >> 4];
        out += Digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::string ErrorBody(int code, const std::string& text) {
    return json{{"code", code}, {"error", text}}.dump();
}

json& Section(ServerState& state) {
    json& section = state.documents["portal_accounts"];
    if (!section.is_object()) {
        section = json::object();
    }
    if (!section["accounts"].is_object()) {
        section["accounts"] = json::object();
    }
    return section;
}

json& Accounts(ServerState& state) {
    json& accounts = state.documents["accounts"];
    if (!accounts.is_object()) {
        accounts = json::object();
    }
    return accounts;
}

// The game account a portal account logs into, made from the player fixture when new.
std::string GameAccountOf(ServerState& state, json& portalAccount) {
    // An account that was just registered has no "game_account", so its pair is stored with an
    // empty "account" until Validate links one.
    std::string uid = portalAccount.value("game_account", "");
    if (uid.empty()) {
        return {};
    }
    if (!Accounts(state).contains(uid)) {
        json record = state.documents.contains("player") ? state.documents["player"] : json::object();
        record["user_unique_identifier"] = PortalLinkedIdentifier(uid);
        record["type"] = "portal";
        Accounts(state)[uid] = {{"record", record}};
    }
    return uid;
}

// Both values are 16 random bytes written as 32 hex digits. The token is the key under
// "portal_logins"; "portal_user" is kept beside the secret so that Validate can find its way back
// to the portal account.
std::string IssuePair(ServerState& state, const std::string& user, json& portalAccount) {
    const std::string token = Hex(platform::crypto::RandomBytes(16));
    const std::string secret = Hex(platform::crypto::RandomBytes(16));
    json& logins = state.documents["portal_logins"];
    if (!logins.is_object()) {
        logins = json::object();
    }
    logins[token] = {
        {"secret", secret}, {"account", GameAccountOf(state, portalAccount)}, {"portal_user", user}};
    return json{{"token", token}, {"token_secret", secret}, {"language", portalAccount.value("language", "")}}
        .dump();
}

PortalReply Answer(ServerState& state, const std::map<std::string, std::string>& form) {
    json& section = Section(state);
    auto field = [&form](const char* name) {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    // An empty key is refused first, since it would otherwise equal the empty default used when
    // the section holds no "app_key".
    if (field("key").empty() || field("key") != section.value("app_key", "")) {
        return {200, ErrorBody(BadConsumerKey, "unknown consumer key")};
    }
    const std::string user = field("username");
    const std::string password = field("password");
    if (user.empty()) {
        return {200, ErrorBody(MissingUsername, "username missing")};
    }
    if (password.empty()) {
        return {200, ErrorBody(MissingPassword, "password missing")};
    }
    json& accounts = section["accounts"];
    const std::string action = field("action");
    if (action == "login") {
        // The contains test has to come first, because operator[] on an unknown name would add an
        // account. Both failures give the same answer.
        if (!accounts.contains(user) || accounts[user].value("password", "") != password) {
            return {200, ErrorBody(InvalidCredentials, "wrong username or password")};
        }
        return {200, IssuePair(state, user, accounts[user])};
    }
    if (action == "register") {
        if (accounts.contains(user)) {
            return {200, ErrorBody(RegisterInvalidName, "username taken")};
        }
        if (field("email").find('@') == std::string::npos) {
            return {200, ErrorBody(RegisterInvalidEmail, "invalid email")};
        }
        // Counts bytes after form decoding, so "%2B" counts as one.
        if (password.size() < 6) {
            return {200, ErrorBody(RegisterInvalidPassword, "password too short")};
        }
        accounts[user] = {{"password", password}, {"email", field("email")}};
        return {200, IssuePair(state, user, accounts[user])};
    }
    return {400, "unknown action"};
}

json Validate(const json& params, Session& session, ServerState& state) {
    if (!params.is_array() || params.size() != 2 || !params[0].is_string() || !params[1].is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "validate takes [token, tokenSecret]");
    }
    const auto own = session.data.find("account");
    if (own == session.data.end() || !own->is_string() ||
        !Accounts(state).contains(own->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    // The uid is copied out of the session, and the check above has shown that it names an
    // existing account, so indexing by it further down creates nothing.
    const std::string uid = own->get<std::string>();
    const json& logins = state.documents["portal_logins"];
    const auto pair = logins.is_object() ? logins.find(params[0].get<std::string>()) : logins.end();
    json& portalAccounts = Section(state)["accounts"];
    if (!logins.is_object() || pair == logins.end() ||
        pair->value("secret", "") != params[1].get<std::string>() ||
        !portalAccounts.contains(pair->value("portal_user", ""))) {
        return {{"Result", 401}};
    }
    json& portalAccount = portalAccounts[pair->value("portal_user", "")];
    const std::string linked = portalAccount.value("game_account", "");
    // Tested before the 410 case: a portal account tied to another game account answers 409 even
    // if this session's account is itself linked already.
    if (!linked.empty() && linked != uid) {
        const json record =
            Accounts(state).contains(linked) ? Accounts(state)[linked]["record"] : json::object();
        return {{"Result", 409},
                {"userName", record.value("username", "")},
                {"userLevel", record.value("current_level", 1)},
                {"device", ""}};
    }
    json& record = Accounts(state)[uid]["record"];
    // Past the check above, a non-empty link can only be this same account. The type test also
    // catches a game account that is linked to some other portal account.
    if (!linked.empty() || record.value("type", "") == "portal") {
        return {{"Result", 410}};
    }
    const std::string portalUser = pair->value("portal_user", "");
    portalAccount["game_account"] = uid;
    record["type"] = "portal";
    record["user_unique_identifier"] = PortalLinkedIdentifier(uid);
    // Logins with pairs issued before the link now reach this account.
    for (auto& [token, issued] : state.documents["portal_logins"].items()) {
        if (issued.value("portal_user", "") == portalUser) {
            issued["account"] = uid;
        }
    }
    return {{"Result", 200}};
}

} // namespace

PortalReply HandlePortalPost(RpcDispatcher& rpc, const std::string& body) {
    PortalReply reply;
    // The reply is filled in inside the callback but returned only if Serve reports no failure, so
    // a token pair that could not be saved is not handed out.
    const auto failure = rpc.Serve([&](ServerState& state) {
        const auto form = PortalForm(body);
        reply = form ? Answer(state, *form) : PortalReply{400, "malformed form"};
    });
    if (failure) {
        return {500, "the state could not be saved: " + *failure};
    }
    return reply;
}

void RegisterPortalHandlers(RpcDispatcher& rpc) {
    rpc.Register("loginPortal", "validate", Validate);
}

} // namespace mirelon::localserver
