/*
 * Converts between languages and their codes by searching small tables from the top, with English
 * as the answer when nothing matches. The portal variant overrides six languages and passes the
 * others to the general lookup.
 */
#include "content/localisation/LanguageHelper.h"

#include <utility>

namespace mirelon::content {
namespace {

// Both Chinese names give "ZH", so the script is lost in the conversion. The size is part of the
// type: a new row needs the 26 raised as well.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> SteamLanguages{{
    {"arabic", "AR"},    {"bulgarian", "BG"}, {"schinese", "ZH"},  {"tchinese", "ZH"},   {"czech", "CS"},
    {"danish", "DA"},    {"dutch", "NL"},     {"english", "EN"},   {"finnish", "FI"},    {"french", "FR"},
    {"german", "DE"},    {"greek", "EL"},     {"hungarian", "HU"}, {"italian", "IT"},    {"japanese", "JA"},
    {"koreana", "KO"},   {"norwegian", "NO"}, {"polish", "PL"},    {"portuguese", "PT"}, {"romanian", "RO"},
    {"russian", "RU"},   {"spanish", "ES"},   {"swedish", "SV"},   {"thai", "TH"},       {"turkish", "TR"},
    {"ukrainian", "UK"},
}};

} // namespace

std::string LanguageHelper::GetLanguageCode(LanguageId language) {
    for (const LanguageCode& row : LanguageTable()) {
        if (row.Language == language) {
            return std::string(row.Code);
        }
    }
    return "EN";
}

std::string LanguageHelper::GetSteamLanguageCode(std::string_view name) {
    for (const auto& [steamName, code] : SteamLanguages) {
        if (steamName == name) {
            return std::string(code);
        }
    }
    return "EN";
}

const std::array<LanguageCode, LanguageCount>& LanguageHelper::GetAvailableLanguages() {
    return LanguageTable();
}

std::vector<std::string> LanguageHelper::GetAvailableLanguageCodes() {
    std::vector<std::string> codes;
    codes.reserve(LanguageCount);
    for (const LanguageCode& row : LanguageTable()) {
        codes.emplace_back(row.Code);
    }
    return codes;
}

// Does not undo GetLanguageCode for shared codes: ChineseTraditional gives "ZH", and "ZH" gives
// Chinese.
LanguageId LanguageHelper::GetSystemLanguage(std::string_view code) {
    for (const LanguageCode& row : LanguageTable()) {
        if (row.Code == code) {
            return row.Language;
        }
    }
    return LanguageId::English;
}

// These codes must not go into GetSystemLanguage: Czech is "CZ" here but "CS" in the table, so
// "CZ" would come back as English.
std::string CorvaneLanguageHelper::GetLanguageCode(LanguageId language) {
    switch (language) {
    case LanguageId::Czech:
        return "CZ";
    case LanguageId::Danish:
        return "DK";
    case LanguageId::Greek:
        return "GR";
    case LanguageId::Portuguese:
        return "BR";
    case LanguageId::Swedish:
        return "SE";
    case LanguageId::Vietnamese:
        return "VN";
    default:
        return LanguageHelper::GetLanguageCode(language);
    }
}

} // namespace mirelon::content
