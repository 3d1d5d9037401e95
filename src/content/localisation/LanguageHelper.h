#pragma once

#include "content/localisation/LanguageId.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::content {

// The game's conversions between device languages and the two-letter codes that go to the game
// server and into the setting "language".
class LanguageHelper {
public:
    // "EN" for a value outside the table.
    static std::string GetLanguageCode(LanguageId language);
    // A store platform's language name ("schinese"), letter case counting; "EN" when unknown.
    static std::string GetSteamLanguageCode(std::string_view name);
    static const std::array<LanguageCode, LanguageCount>& GetAvailableLanguages();
    // The 43 codes in entry order, repeats included.
    static std::vector<std::string> GetAvailableLanguageCodes();
    // The first language whose code equals code exactly (letter case counts); English otherwise.
    static LanguageId GetSystemLanguage(std::string_view code);
};

// The game's portal codes: the maker's special codes, except that Korean stays "KO".
class CorvaneLanguageHelper {
public:
    static std::string GetLanguageCode(LanguageId language);
};

} // namespace mirelon::content
