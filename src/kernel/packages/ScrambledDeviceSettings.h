#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirelon::platform {
class IKeyValueStore;
}

namespace corvane::helper {

// Device settings stored scrambled under "<key>_encoded": each UTF-16 unit XORed with the key,
// then UTF-8 and base64. This is obfuscation, not encryption: the key is built in and anyone can
// undo it. Never store a secret through it.
class ScrambledDeviceSettings {
public:
    static constexpr std::string_view DefaultKey = "Kw7#mQ9@vL2pXz8!e";

    explicit ScrambledDeviceSettings(mirelon::platform::IKeyValueStore& store,
                                     std::string key = std::string(DefaultKey));

    // Replaces the key; an empty key is refused with std::invalid_argument.
    void Setup(std::string newSecret);

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);

    // The scrambled entry when there is one, else the plain entry under key.
    std::string GetString(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    bool Save();

    std::string Encode(std::string_view value) const;
    // False for a text that is not base64.
    bool Decode(std::string_view text, std::string& value) const;

private:
    static std::string EncodedKey(std::string_view key) { return std::string(key) + "_encoded"; }
    void SetText(std::string_view key, std::string_view text);
    // The decoded scrambled entry, if it exists and decodes.
    bool ReadEncoded(std::string_view key, std::string& text, bool& exists) const;
    std::string Xor(std::string_view utf8) const;

    mirelon::platform::IKeyValueStore& _store;
    std::string _key;
};

} // namespace corvane::helper
