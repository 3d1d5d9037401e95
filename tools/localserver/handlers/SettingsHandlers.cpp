/*
 * Serves the account requests of a logged-in player: saving the settings, changing the avatar,
 * setting login and password, changing the password and deleting the account. The handlers get the
 * live account record from SessionAccount, which throws when the session has none, check the whole
 * input and only then write. Malformed input throws an RpcFault, while a refused login or password
 * is answered as a normal result. StoredKey and PasswordMatches must derive the password key in
 * the same way.
 */
#include "localserver/handlers/SettingsHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <array>
#include <string>
#include <string_view>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr int kNotLoggedIn = -2;
// Used both to make and to check a key and not stored with it, so changing this number makes every
// password stored before stop matching.
constexpr int kKeyIterations = 20000;
constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxLoginLength = 32;

enum class Kind { Text, Toggle, Zoom, Volume };
struct SettingKey {
    const char* key;
    Kind kind;
};

// The size must equal the number of entries, since a larger one would leave entries with a null
// key. SaveSettings asks for exactly this set, so a key added here must also be sent by the client
// or its saves are refused.
constexpr std::array<SettingKey, 24> kSettingKeys{{
    {"avatar_id", Kind::Text},
    {"invite_enabled", Kind::Toggle},
    {"username_validated", Kind::Toggle},
    {"notification_breeding_complete_enabled", Kind::Toggle},
    {"notification_building_finished_enabled", Kind::Toggle},
    {"notification_upgrade_finished_enabled", Kind::Toggle},
    {"notification_task_expired_enabled", Kind::Toggle},
    {"notification_ticket_office_enabled", Kind::Toggle},
    {"notification_event_deco_enabled", Kind::Toggle},
    {"notification_pma_task_received_enabled", Kind::Toggle},
    {"notification_pma_expired_enabled", Kind::Toggle},
    {"notification_pma_daily_bonus_enabled", Kind::Toggle},
    {"hide_advisor_hints", Kind::Toggle},
    {"hide_upgrade_pins", Kind::Toggle},
    {"hide_recharge_confirmation", Kind::Toggle},
    {"hide_collect_ticket_office_bonus_money_popup", Kind::Toggle},
    {"placement_zoom_strength", Kind::Zoom},
    {"show_visitor_notification", Kind::Toggle},
    {"low_memory_active", Kind::Toggle},
    {"sound_master_volume", Kind::Volume},
    {"sound_music_volume", Kind::Volume},
    {"sound_ui_volume", Kind::Volume},
    {"sound_animals_volume", Kind::Volume},
    {"sound_sfx_volume", Kind::Volume},
}};

// The reference leads into the server's documents, so what a handler writes through it changes the
// account directly. An "account" id that is no longer among the accounts is treated like no login.
json& SessionAccount(Session& session, ServerState& state) {
    const auto it = session.data.find("account");
    json& accounts = state.documents["accounts"];
    if (it == session.data.end() || !it->is_string() || !accounts.is_object() ||
        !accounts.contains(it->get<std::string>())) {
        throw RpcFault(kNotLoggedIn, "not logged in");
    }
    return accounts[it->get<std::string>()];
}

void CheckSetting(const SettingKey& setting, const json& value) {
    const std::string what = std::string("settings.") + setting.key;
    switch (setting.kind) {
    case Kind::Text:
        if (!value.is_null() && !value.is_string()) {
            throw RpcFault(RpcFault::InvalidParams, what + " must be a text or null");
        }
        return;
    case Kind::Toggle:
        if (!value.is_boolean()) {
            throw RpcFault(RpcFault::InvalidParams, what + " must be true or false");
        }
        return;
    case Kind::Zoom:
        WholeNumber(value, what, 0, 3);
        return;
    case Kind::Volume:
        // Both ends are allowed: 0 and 100 pass, 100.5 is refused.
        if (const double volume = Number(value, what); volume < 0.0 || volume > 100.0) {
            throw RpcFault(RpcFault::InvalidParams, what + " must be from 0 to 100");
        }
        return;
    }
}

// The whole record, exactly the 24 keys: a save that misses one or brings another is refused.
CommandOutcome SaveSettings(const json& entry, Session& session, ServerState& state) {
    json& account = SessionAccount(session, state);
    const json& settings = Member(entry, "settings");
    if (!settings.is_object()) {
        throw RpcFault(RpcFault::InvalidParams, "settings must be an object");
    }
    for (const SettingKey& setting : kSettingKeys) {
        CheckSetting(setting, Member(settings, setting.key));
    }
    // Object keys are unique, so after the known keys have been checked, a size of 25 means one
    // unknown key.
    if (settings.size() != kSettingKeys.size()) {
        throw RpcFault(RpcFault::InvalidParams, "settings holds keys beside the 24 of the record");
    }
    // Replaces the whole record in one step after all checks, so a refused save leaves the old
    // settings as they were.
    account["record"]["settings"] = settings;
    return {};
}

CommandOutcome ChangeAvatar(const json& entry, Session& session, ServerState& state) {
    json& account = SessionAccount(session, state);
    const std::string gender = ExpectString(Member(entry, "gender"), "gender");
    if (gender != "male" && gender != "female") {
        throw RpcFault(RpcFault::InvalidParams, "gender must be \"male\" or \"female\"");
    }
    // A missing avatar is made here. An existing one keeps its other members, as only the gender
    // is set.
    json& avatar = account["record"]["avatar"];
    if (!avatar.is_object()) {
        avatar = json::object();
    }
    avatar["gender"] = gender;
    return {};
}

// The salt is 16 random bytes, but its 32 hex characters are what goes into the derivation, so the
// check must pass that text and not the decoded bytes. The 32-byte key is stored as 64 hex
// characters.
json StoredKey(const std::string& password) {
    const std::string salt = platform::codec::HexLower(platform::crypto::RandomBytes(16));
    return {{"salt", salt},
            {"key",
             platform::codec::HexLower(platform::crypto::Pbkdf2Sha256(password, salt, kKeyIterations, 32))}};
}

// An account without a password accepts only the empty one.
bool PasswordMatches(const json& account, const std::string& password) {
    const auto stored = account.find("password");
    if (stored == account.end() || !stored->is_object()) {
        return password.empty();
    }
    const std::string salt = stored->value("salt", "");
    const std::string key =
        platform::codec::HexLower(platform::crypto::Pbkdf2Sha256(password, salt, kKeyIterations, 32));
    // A record without a "key" compares with an empty text, which the 64 characters derived here
    // never equal, so it matches no password.
    return key == stored->value("key", "");
}

bool LoginTaken(const ServerState& state, const json& self, const std::string& login) {
    const auto accounts = state.documents.find("accounts");
    if (accounts == state.documents.end() || !accounts->is_object()) {
        return false;
    }
    for (const auto& [id, account] : accounts->items()) {
        // The player's own account is recognised by its address, so self must be the reference
        // from SessionAccount; with a copy, keeping one's own login would count as taken. Letter
        // case matters: "Rex" and "rex" are two logins.
        if (&account != &self && account.contains("record") &&
            account["record"].value("username", "") == login) {
            return true;
        }
    }
    return false;
}

// Allows 3 to 32 characters from ASCII letters, digits, "_", "-" and ".". So "a.b" passes, while
// "ab" is too short and "a b" fails on the space. Letters outside ASCII are refused.
bool ValidLogin(const std::string& login) {
    if (login.size() < 3 || login.size() > kMaxLoginLength) {
        return false;
    }
    for (const char c : login) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

CommandOutcome SetLoginPassword(const json& entry, Session& session, ServerState& state) {
    json& account = SessionAccount(session, state);
    const std::string login = ExpectString(Member(entry, "login"), "login");
    const std::string password = ExpectString(Member(entry, "password"), "password");
    CommandOutcome outcome;
    if (!ValidLogin(login)) {
        outcome.data = {{"success", false}, {"message", "login_invalid"}};
        return outcome;
    }
    if (LoginTaken(state, account, login)) {
        outcome.data = {{"success", false}, {"message", "login_taken"}};
        return outcome;
    }
    // An empty password means that only the login changes, so the length rule skips it and the
    // stored password stays.
    if (!password.empty() && password.size() < kMinPasswordLength) {
        outcome.data = {{"success", false}, {"message", "password_too_short"}};
        return outcome;
    }
    // Nothing is written before this point, so a refusal above leaves both the login and the
    // password as they were.
    account["record"]["username"] = login;
    if (!password.empty()) {
        account["password"] = StoredKey(password);
    }
    outcome.data = {{"success", true}, {"message", ""}};
    return outcome;
}

json ChangePassword(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "changePassword");
    json& account = SessionAccount(session, state);
    const std::string oldPassword = ExpectString(params[0], "old password");
    const std::string newPassword = ExpectString(params[1], "new password");
    // The length is tested first, which spares the costly key derivation for a password that is
    // refused anyway. An account without a password can set its first one by sending an empty old
    // password.
    if (newPassword.size() < kMinPasswordLength || !PasswordMatches(account, oldPassword)) {
        return false;
    }
    account["password"] = StoredKey(newPassword);
    return true;
}

json DeleteAccount(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "deleteAccount");
    json& account = SessionAccount(session, state);
    if (!PasswordMatches(account, ExpectString(params[0], "password"))) {
        return false;
    }
    // The account is only marked and its record stays among the accounts, so LoginTaken still
    // counts its login as taken.
    account["deleted"] = true;
    // From here on SessionAccount finds no account for this session, and its further requests
    // fault as not logged in.
    session.data.erase("account");
    return true;
}

} // namespace

// Commands receive one entry and return a CommandOutcome; the "user" methods receive a list of
// positional parameters and return plain JSON. A new handler has to follow the form of the call
// that registers it.
void RegisterSettingsHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("saveSettings", SaveSettings);
    rpc.RegisterCommand("changeAvatar", ChangeAvatar);
    rpc.RegisterCommand("setLoginPassword", SetLoginPassword);
    rpc.Register("user", "changePassword", ChangePassword);
    rpc.Register("user", "deleteAccount", DeleteAccount);
}

} // namespace mirelon::localserver
