/*
 * Turns a date into short text for the player's system language. ShortDate maps the language name
 * to a culture, ShortDatePattern maps that culture to a pattern, and DateUtils does the
 * formatting. Each step has a fallback, so an unknown language still yields a date.
 */
#include "ui/news/ShortDate.h"

#include "content/localisation/CultureCatalogue.h"
#include "content/localisation/LanguageId.h"

#include <array>
#include <utility>

namespace mirelon::ui {

std::string ShortDatePattern(std::string_view cultureName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 38> Patterns{{
        {"af-ZA", "yyyy/MM/dd"}, {"ar-SA", "dd/MM/yy"},      {"eu-ES", "yyyy/M/d"},   {"be-BY", "dd.MM.yyyy"},
        {"bg-BG", "d.M.yyyy"},   {"ca-ES", "d/M/yyyy"},      {"zh-CN", "yyyy/M/d"},   {"zh-TW", "yyyy/M/d"},
        {"cs-CZ", "dd.MM.yyyy"}, {"da-DK", "dd-MM-yyyy"},    {"nl-NL", "d-M-yyyy"},   {"en-US", "M/d/yyyy"},
        {"en-GB", "dd/MM/yyyy"}, {"et-EE", "dd.MM.yyyy"},    {"fo-FO", "dd.MM.yyyy"}, {"fi-FI", "d.M.yyyy"},
        {"fr-FR", "dd/MM/yyyy"}, {"de-DE", "dd.MM.yyyy"},    {"de-AT", "dd.MM.yyyy"}, {"el-GR", "d/M/yyyy"},
        {"he-IL", "dd/MM/yyyy"}, {"hu-HU", "yyyy. MM. dd."}, {"is-IS", "d.M.yyyy"},   {"id-ID", "dd/MM/yyyy"},
        {"it-IT", "dd/MM/yyyy"}, {"ja-JP", "yyyy/MM/dd"},    {"ko-KR", "yyyy-MM-dd"}, {"lv-LV", "dd.MM.yyyy"},
        {"lt-LT", "yyyy-MM-dd"}, {"nb-NO", "dd.MM.yyyy"},    {"pl-PL", "dd.MM.yyyy"}, {"pt-BR", "dd/MM/yyyy"},
        {"pt-PT", "dd/MM/yyyy"}, {"ro-RO", "dd.MM.yyyy"},    {"ru-RU", "dd.MM.yyyy"}, {"hr-HR", "d.M.yyyy"},
        {"es-ES", "dd/MM/yyyy"}, {"sv-SE", "yyyy-MM-dd"},
    }};
    // The whole name must match, with case: "en-GB" gives "dd/MM/yyyy" but "en-US" gives
    // "M/d/yyyy", so the language part alone would not decide. "de-CH" is not in the table and
    // takes the fallback below.
    for (const auto& [culture, pattern] : Patterns) {
        if (culture == cultureName) {
            return std::string(pattern);
        }
    }
    return "M/d/yyyy";
}

std::string ShortDate(kernel::UtcTime date, std::string_view systemLanguage) {
    const content::BuiltInCultureCatalogue catalogue;
    content::DefaultCultures cultures(catalogue);
    // Falls back in steps: an unknown name becomes English here, a known language without a
    // culture becomes English below, and if that has none either, "en-US" is used.
    auto culture = cultures.GetDefaultCultureInfo(
        content::LanguageFromName(systemLanguage).value_or(content::LanguageId::English));
    if (!culture.has_value()) {
        culture = cultures.GetDefaultCultureInfo(content::LanguageId::English);
    }
    return kernel::DateUtils::FormatDate(date, ShortDatePattern(culture ? culture->Name : "en-US"));
}

} // namespace mirelon::ui
