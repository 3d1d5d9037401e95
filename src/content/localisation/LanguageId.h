#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::content {

// The platform's device languages; the values are fixed by the platform.
enum class LanguageId : std::int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

inline constexpr std::size_t LanguageCount = 43;

// The text form of a language in log lines and messages ("SerboCroatian"); "" outside 0..42.
std::string_view LanguageName(LanguageId language);
// The language whose text form is exactly name ("German"); nullopt otherwise.
std::optional<LanguageId> LanguageFromName(std::string_view name);
// Whether the value is one of the 43 members.
bool IsKnownLanguage(LanguageId language);

// One row of the game's language table.
struct LanguageCode {
    LanguageId Language;
    std::string_view Code;
};

// All 43 rows in the table's entry order: 0 to 38, Unknown, then 39, 40, 41. Lookups by code take
// the first row in this order, so "ZH" is Chinese and "EN" English.
const std::array<LanguageCode, LanguageCount>& LanguageTable();

// Upper case of the ASCII letters only: language codes are compared the same way on every device,
// whatever the device's own culture does with letters such as "i".
std::string InvariantUpper(std::string_view text);
std::string InvariantLower(std::string_view text);

} // namespace mirelon::content
