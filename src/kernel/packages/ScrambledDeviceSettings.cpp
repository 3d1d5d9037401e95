/*
 * Keeps values as text that is XORed with a key and base64 encoded before it reaches the key-value
 * store. Every setter ends in SetText, while the getters go through ReadEncoded and fall back on a
 * plain entry only when no scrambled one exists. Encode and Decode both rest on Xor and the
 * current _key, so an entry must be read under the key that wrote it.
 */
#include "kernel/packages/ScrambledDeviceSettings.h"

#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "platform/storage/IKeyValueStore.h"

#include <charconv>
#include <stdexcept>

namespace corvane::helper {

namespace codec = mirelon::platform::codec;

ScrambledDeviceSettings::ScrambledDeviceSettings(mirelon::platform::IKeyValueStore& store, std::string key)
    : _store(store) {
    Setup(std::move(key));
}

void ScrambledDeviceSettings::Setup(std::string newSecret) {
    // Xor takes the unit index modulo the key length, so an empty key would divide by zero there.
    // The constructor goes through here to get the same check.
    if (newSecret.empty()) {
        throw std::invalid_argument("newSecret");
    }
    _key = std::move(newSecret);
}

std::string ScrambledDeviceSettings::Xor(std::string_view utf8) const {
    std::string units = codec::Utf16LeEncode(utf8);
    const std::string keyUnits = codec::Utf16LeEncode(_key);
    const std::size_t keyLength = keyUnits.size() / 2;
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        // i counts bytes, but the key repeats per two-byte unit. With a three-unit key, i = 8 is
        // unit 4, 4 % 3 = 1, so key bytes 2 and 3 are used.
        std::size_t k = (i / 2 % keyLength) * 2;
        units[i] = static_cast<char>(units[i] ^ keyUnits[k]);
        units[i + 1] = static_cast<char>(units[i + 1] ^ keyUnits[k + 1]);
    }
    return codec::Utf16LeDecode(units);
}

std::string ScrambledDeviceSettings::Encode(std::string_view value) const {
    return codec::Base64Encode(Xor(value));
}

bool ScrambledDeviceSettings::Decode(std::string_view text, std::string& value) const {
    auto bytes = codec::Base64Decode(text);
    if (!bytes) {
        return false;
    }
    value = Xor(*bytes);
    return true;
}

void ScrambledDeviceSettings::SetText(std::string_view key, std::string_view text) {
    // Drops the plain entry, so that no readable copy stays beside the scrambled one.
    if (_store.Has(key)) {
        _store.Delete(key);
    }
    _store.SetString(EncodedKey(key), Encode(text));
}

void ScrambledDeviceSettings::SetString(std::string_view key, std::string_view value) {
    SetText(key, value);
}

void ScrambledDeviceSettings::SetInt(std::string_view key, std::int32_t value) {
    SetText(key, std::to_string(value));
}

void ScrambledDeviceSettings::SetFloat(std::string_view key, float value) {
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale: 0.1f becomes "0.1". Such a text fits well within 32 characters.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    SetText(key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

bool ScrambledDeviceSettings::ReadEncoded(std::string_view key, std::string& text, bool& exists) const {
    std::string encodedKey = EncodedKey(key);
    exists = _store.Has(encodedKey);
    if (!exists) {
        return false;
    }
    if (!Decode(_store.GetString(encodedKey), text)) {
        mirelon::platform::EngineLog::Warning("Scrambled setting " + encodedKey + " is not readable");
        return false;
    }
    return true;
}

std::string ScrambledDeviceSettings::GetString(std::string_view key) const {
    std::string text;
    bool exists = false;
    // exists stays true for an entry that does not decode; the result is then an empty string, not
    // the plain entry.
    if (ReadEncoded(key, text, exists) || exists) {
        return text;
    }
    return _store.GetString(key);
}

std::int32_t ScrambledDeviceSettings::GetInt(std::string_view key, std::int32_t defaultValue) const {
    std::string text;
    bool exists = false;
    if (ReadEncoded(key, text, exists)) {
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number in range: "12x" stops before the end, "99999999999" is
        // out of range, and both give defaultValue.
        return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : defaultValue;
    }
    if (exists) {
        return defaultValue;
    }
    return _store.Has(key) ? _store.GetInt(key, defaultValue) : defaultValue;
}

float ScrambledDeviceSettings::GetFloat(std::string_view key, float defaultValue) const {
    std::string text;
    bool exists = false;
    if (ReadEncoded(key, text, exists)) {
        float value = 0.0f;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : defaultValue;
    }
    if (exists) {
        return defaultValue;
    }
    return _store.Has(key) ? _store.GetFloat(key, defaultValue) : defaultValue;
}

bool ScrambledDeviceSettings::HasKey(std::string_view key) const {
    return _store.Has(EncodedKey(key)) || _store.Has(key);
}

void ScrambledDeviceSettings::DeleteKey(std::string_view key) {
    // Both forms must go, because a plain entry left behind would show up again through the
    // getters' fallback.
    _store.Delete(EncodedKey(key));
    _store.Delete(key);
}

void ScrambledDeviceSettings::DeleteAll() {
    _store.DeleteAll();
}

bool ScrambledDeviceSettings::Save() {
    return _store.Save();
}

} // namespace corvane::helper
