/*
 * Keeps the last login and a short login history as JSON text in the key-value store, with user
 * names masked on the way in and unmasked on the way out. Saving masks a copy, so the records in
 * memory keep their plain names. Loading reads the text first and then masks once more, which
 * restores the names. A text that cannot be read is logged by its key and gives an empty result.
 */
#include "server/account/LoginData.h"

#include "kernel/values/StringExtensions.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/storage/IKeyValueStore.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace mirelon::server {

namespace {

// The mask leaves every high byte of a UTF-16 code unit unchanged, so masking never turns a
// character into a surrogate (which would not survive the store's UTF-8 text) and the name comes
// back byte for byte.
constexpr std::array<std::uint8_t, 28> UserNameMask = {
    0x5A, 0x00, 0x3C, 0x00, 0x71, 0x00, 0x0E, 0x00, 0x66, 0x00, 0x29, 0x00, 0x53, 0x00,
    0x17, 0x00, 0x48, 0x00, 0x6B, 0x00, 0x22, 0x00, 0x75, 0x00, 0x1D, 0x00, 0x39, 0x00,
};

std::string Mask(std::string_view name) {
    auto bytes = kernel::StringExtensions::GetBytes(name);
    // The shorter length bounds the loop: a three-letter ASCII name is 6 bytes in UTF-16, so only
    // the first 6 mask bytes apply.
    const std::size_t count = std::min(bytes.size(), UserNameMask.size());
    for (std::size_t i = 0; i < count; ++i) {
        // XOR undoes itself: a leading "A", 0x41, becomes 0x1B under 0x5A, and 0x1B under 0x5A is
        // 0x41 again.
        bytes[i] ^= UserNameMask[i];
    }
    return kernel::BytesExtensions::GetString(bytes);
}

} // namespace

LoginData::LoginData(std::string device, std::string name, bool developLogin, bool dev2Login)
    : _deviceId(std::move(device)), _name(std::move(name)), _developLogin(developLogin),
      _dev2Login(dev2Login) {}

void LoginData::MaskSelf() {
    _name = Mask(_name);
}

std::string LoginData::ToStoredText() const {
    return platform::json::WriteText(*this);
}

LoginData LoginData::FromStoredText(std::string_view text) {
    LoginData data;
    platform::json::ReadText(text, data);
    return data;
}

void LoginData::SaveToStore(platform::IKeyValueStore& store) {
    LoginData masked = *this;
    masked.MaskSelf();
    store.SetString(LOGIN_DATA_KEY, masked.ToStoredText());
    store.Save();
}

LoginData LoginData::LoadFromStore(const platform::IKeyValueStore& store) {
    if (!store.Has(LOGIN_DATA_KEY)) {
        return {};
    }
    try {
        LoginData data = FromStoredText(store.GetString(LOGIN_DATA_KEY));
        data.MaskSelf();
        return data;
    } catch (const std::exception&) {
        // The text holds the identity: name the key only.
        platform::EngineLog::Error("[Login] the stored \"LoginData\" cannot be read; starting without it");
        // The unreadable text stays in the store until the next save overwrites it.
        return {};
    }
}

void LoginDataHistory::AddLoginData(const LoginData& loginData) {
    const auto same = std::find_if(_lastLogins.begin(), _lastLogins.end(), [&](const LoginData& entry) {
        // Empty fields are not compared, otherwise two records without a name would count as the
        // same login.
        return (!loginData.Name().empty() && entry.Name() == loginData.Name()) ||
               (!loginData.DeviceId().empty() && entry.DeviceId() == loginData.DeviceId());
    });
    // Erasing has to come before the insert, which would invalidate the iterator.
    if (same != _lastLogins.end()) {
        _lastLogins.erase(same);
    }
    _lastLogins.insert(_lastLogins.begin(), loginData);
    // Five entries plus the new one make six, and the one at index 5, the oldest, goes.
    if (_lastLogins.size() > MAX_LOGIN_HISTORY_LENGTH) {
        _lastLogins.erase(_lastLogins.begin() + static_cast<std::ptrdiff_t>(MAX_LOGIN_HISTORY_LENGTH));
    }
}

void LoginDataHistory::SaveToStore(platform::IKeyValueStore& store) {
    LoginDataHistory masked = *this;
    for (auto& entry : masked._lastLogins) {
        entry.MaskSelf();
    }
    store.SetString(LOGIN_DATA_HISTORY_KEY, platform::json::WriteText(masked));
    store.Save();
}

LoginDataHistory LoginDataHistory::LoadFromStore(const platform::IKeyValueStore& store) {
    LoginDataHistory history;
    if (!store.Has(LOGIN_DATA_HISTORY_KEY)) {
        return history;
    }
    try {
        platform::json::ReadText(store.GetString(LOGIN_DATA_HISTORY_KEY), history);
    } catch (const std::exception&) {
        platform::EngineLog::Error(
            "[Login] the stored \"LoginDataHistory\" cannot be read; starting without it");
        // Returns a fresh history, since the failed read may have left entries in the other one
        // whose names are still masked.
        return {};
    }
    for (auto& entry : history._lastLogins) {
        entry.MaskSelf();
    }
    return history;
}

} // namespace mirelon::server
