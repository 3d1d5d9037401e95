#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::server {

// The login record kept on the device under "LoginData": the identity of the next device login
// (empty until the first player record) and the user name of the last login. The identity is a
// credential: it lives only in the key-value store and is never logged. The name is masked while
// stored, which is obfuscation, not protection.
class LoginData {
public:
    static constexpr std::string_view LOGIN_DATA_KEY = "LoginData";

    LoginData() = default;
    LoginData(std::string device, std::string name, bool developLogin, bool dev2Login);

    template <class V> void Visit(V& v) {
        v("DeviceId", _deviceId);
        v("Name", _name);
        v("DevelopLogin", _developLogin);
        v("Dev2Login", _dev2Login);
    }

    const std::string& DeviceId() const { return _deviceId; }
    const std::string& Name() const { return _name; }
    bool DevelopLogin() const { return _developLogin; }
    bool Dev2Login() const { return _dev2Login; }

    // Stores the record with its name masked and saves the store; the record in memory keeps the
    // plain name.
    void SaveToStore(platform::IKeyValueStore& store);
    // The stored record with its name unmasked; an empty record when none is stored. A stored text
    // that cannot be read is logged (without its content) and yields the empty record.
    static LoginData LoadFromStore(const platform::IKeyValueStore& store);
    // XORs the first 28 bytes of the name's UTF-16 form with the mask; masking twice restores it.
    void MaskSelf();

    // The record as stored, JSON text; and back (throws platform::json::JsonError).
    std::string ToStoredText() const;
    static LoginData FromStoredText(std::string_view text);

    friend bool operator==(const LoginData&, const LoginData&) = default;

private:
    std::string _deviceId;
    std::string _name;
    bool _developLogin = false;
    bool _dev2Login = false;
};

// The last device logins, newest first, at most MAX_LOGIN_HISTORY_LENGTH; stored under
// "LoginDataHistory" with every name masked.
class LoginDataHistory {
public:
    static constexpr std::string_view LOGIN_DATA_HISTORY_KEY = "LoginDataHistory";
    static constexpr std::size_t MAX_LOGIN_HISTORY_LENGTH = 5;

    template <class V> void Visit(V& v) { v("LastLogins", _lastLogins); }

    const std::vector<LoginData>& LastLogins() const { return _lastLogins; }

    // Drops the first entry with the same non-empty name or device id, puts the record first and
    // keeps at most five entries.
    void AddLoginData(const LoginData& loginData);
    void SaveToStore(platform::IKeyValueStore& store);
    static LoginDataHistory LoadFromStore(const platform::IKeyValueStore& store);

private:
    std::vector<LoginData> _lastLogins;
};

} // namespace mirelon::server
