/*
 * Holds the two fixed tables behind the language functions, one of names and one of codes, and the
 * ASCII case conversions. Names are reached by using the enum value as an index, while the code
 * table has its own order and has to be searched. Neither table changes at run time, so the views
 * and references handed out stay valid for the whole program.
 */
#include "content/localisation/LanguageId.h"

namespace mirelon::content {
namespace {

// The position of a name is the numeric value of its language: "German" is at index 15 because
// German is 15. A name inserted or moved here without the same change to the enum would shift the
// names after it. The order differs from the code table near the end, where Vietnamese is at 39
// here and Unknown at 42. No entry may be empty, as IsKnownLanguage takes an empty name to mean an
// invalid value.
constexpr std::array<std::string_view, LanguageCount> Names{"Afrikaans",
                                                            "Arabic",
                                                            "Basque",
                                                            "Belarusian",
                                                            "Bulgarian",
                                                            "Catalan",
                                                            "Chinese",
                                                            "Czech",
                                                            "Danish",
                                                            "Dutch",
                                                            "English",
                                                            "Estonian",
                                                            "Faroese",
                                                            "Finnish",
                                                            "French",
                                                            "German",
                                                            "Greek",
                                                            "Hebrew",
                                                            "Hungarian",
                                                            "Icelandic",
                                                            "Indonesian",
                                                            "Italian",
                                                            "Japanese",
                                                            "Korean",
                                                            "Latvian",
                                                            "Lithuanian",
                                                            "Norwegian",
                                                            "Polish",
                                                            "Portuguese",
                                                            "Romanian",
                                                            "Russian",
                                                            "SerboCroatian",
                                                            "Slovak",
                                                            "Slovenian",
                                                            "Spanish",
                                                            "Swedish",
                                                            "Thai",
                                                            "Turkish",
                                                            "Ukrainian",
                                                            "Vietnamese",
                                                            "ChineseSimplified",
                                                            "ChineseTraditional",
                                                            "Unknown"};

// Being constexpr, it lets the whole code table be built at compile time.
constexpr LanguageCode Row(LanguageId language, std::string_view code) {
    return {language, code};
}

} // namespace

// Accepts values that were cast from plain integers, such as a number read from save data, and are
// no member of the enum.
std::string_view LanguageName(LanguageId language) {
    const auto index = static_cast<std::int32_t>(language);
    // The check comes before the array access and covers both ends: 42 gives "Unknown", while 43
    // and -1 give an empty view. The lower bound matters because the enum's underlying type is
    // signed, and a negative value cast to size_t would become a huge index.
    return index >= 0 && index < static_cast<std::int32_t>(LanguageCount)
               ? Names[static_cast<std::size_t>(index)]
               : std::string_view{};
}

// The reverse of LanguageName, found by a linear search. Letter case counts, so "german" finds
// nothing, whereas "Unknown" is a valid name and gives LanguageId::Unknown.
std::optional<LanguageId> LanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            // The cast is valid because the index of a name equals its enum value.
            return static_cast<LanguageId>(i);
        }
    }
    return std::nullopt;
}

// Rests on LanguageName giving an empty view just for values outside the enum. Unknown has a name
// and therefore counts as known.
bool IsKnownLanguage(LanguageId language) {
    return !LanguageName(language).empty();
}

// The table is a function-local static, so callers may keep the reference. The row index is not
// the language's value: Unknown sits at index 39, Vietnamese at 40 and the two later Chinese
// entries at 41 and 42. Look a row up by its Language field and do not index with the enum.
const std::array<LanguageCode, LanguageCount>& LanguageTable() {
    using L = LanguageId;
    // The order decides which language a repeated code stands for. Chinese must stay ahead of
    // ChineseSimplified and ChineseTraditional, and English ahead of Unknown, or searches for "ZH"
    // and "EN" would change their result. Some codes are not today's ISO 639-1 ones: Hebrew is
    // "IW" rather than "HE" and Indonesian "IN" rather than "ID", so a code from another source
    // may match no row.
    static constexpr std::array<LanguageCode, LanguageCount> table{Row(L::Afrikaans, "AF"),
                                                                   Row(L::Arabic, "AR"),
                                                                   Row(L::Basque, "EU"),
                                                                   Row(L::Belarusian, "BY"),
                                                                   Row(L::Bulgarian, "BG"),
                                                                   Row(L::Catalan, "CA"),
                                                                   Row(L::Chinese, "ZH"),
                                                                   Row(L::Czech, "CS"),
                                                                   Row(L::Danish, "DA"),
                                                                   Row(L::Dutch, "NL"),
                                                                   Row(L::English, "EN"),
                                                                   Row(L::Estonian, "ET"),
                                                                   Row(L::Faroese, "FO"),
                                                                   Row(L::Finnish, "FI"),
                                                                   Row(L::French, "FR"),
                                                                   Row(L::German, "DE"),
                                                                   Row(L::Greek, "EL"),
                                                                   Row(L::Hebrew, "IW"),
                                                                   Row(L::Hungarian, "HU"),
                                                                   Row(L::Icelandic, "IS"),
                                                                   Row(L::Indonesian, "IN"),
                                                                   Row(L::Italian, "IT"),
                                                                   Row(L::Japanese, "JA"),
                                                                   Row(L::Korean, "KO"),
                                                                   Row(L::Latvian, "LV"),
                                                                   Row(L::Lithuanian, "LT"),
                                                                   Row(L::Norwegian, "NO"),
                                                                   Row(L::Polish, "PL"),
                                                                   Row(L::Portuguese, "PT"),
                                                                   Row(L::Romanian, "RO"),
                                                                   Row(L::Russian, "RU"),
                                                                   Row(L::SerboCroatian, "HR"),
                                                                   Row(L::Slovak, "SK"),
                                                                   Row(L::Slovenian, "SL"),
                                                                   Row(L::Spanish, "ES"),
                                                                   Row(L::Swedish, "SV"),
                                                                   Row(L::Thai, "TH"),
                                                                   Row(L::Turkish, "TR"),
                                                                   Row(L::Ukrainian, "UK"),
                                                                   Row(L::Unknown, "EN"),
                                                                   Row(L::Vietnamese, "VI"),
                                                                   Row(L::ChineseSimplified, "ZH"),
                                                                   Row(L::ChineseTraditional, "ZH")};
    return table;
}

// Works on a copy and changes single bytes, so the length stays the same. The bytes of a
// multi-byte UTF-8 character lie outside the range 'a' to 'z' and pass through unchanged.
std::string InvariantUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            // The arithmetic is done in int, hence the cast back to char. For 'i' it is 105 - 97 +
            // 65 = 73, which is 'I'.
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

// The counterpart of InvariantUpper with the same limits: "DE" becomes "de", while digits, signs
// and non-ASCII bytes are kept.
std::string InvariantLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace mirelon::content
