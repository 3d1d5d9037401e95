#pragma once

#include "content/localisation/LanguageId.h"

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::content {

// The game's language as the device keeps it: the setting "language" holds its two-letter code,
// by default the code of the platform's system language.
class DeviceLanguage {
public:
    static constexpr const char* SettingKey = "language";

    DeviceLanguage(platform::IKeyValueStore& store, LanguageId systemLanguage);

    // The stored code's language (the first of the table with exactly that code, else English).
    LanguageId Get();
    // Holds the language and stores its code.
    void Set(LanguageId language);

private:
    platform::IKeyValueStore& _store;
    LanguageId _systemLanguage;
    LanguageId _held;
};

} // namespace mirelon::content
