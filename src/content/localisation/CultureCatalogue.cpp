/*
 * Finds a regional culture, such as "de-DE", for a device language by looking for the language's
 * English name inside the English names of the cultures. BuiltInCultureCatalogue supplies a fixed
 * list, and DefaultCultures walks through a catalogue in order and takes the first regional
 * culture that fits. Each culture found is kept by language, so later calls for it skip the
 * search. The order of the catalogue therefore decides which region stands for a language spoken
 * in several.
 */
#include "content/localisation/CultureCatalogue.h"

namespace mirelon::content {

// The list is built once, on the first call, and shared by all objects of the class. Callers get a
// reference to it, not a copy.
const std::vector<CultureInfo>& BuiltInCultureCatalogue::AllCultures() const {
    // Each row holds a culture name, its English name and whether it is neutral, meaning a
    // language without a region. A neutral row is followed by the regional rows of its language,
    // and the first of these is the default that GetDefaultCultureInfo finds: "en-US" for English,
    // "pt-BR" for Portuguese, "zh-CN" for Chinese and "de-DE" for German. Swapping "en-US" and
    // "en-GB" would change the default for English, whereas moving a whole language, as with
    // Croatian after Russian, changes nothing. A language listed only with a neutral row would
    // never be found by that search.
    static const std::vector<CultureInfo> cultures{{"af", "Afrikaans", true},
                                                   {"af-ZA", "Afrikaans (South Africa)", false},
                                                   {"ar", "Arabic", true},
                                                   {"ar-SA", "Arabic (Saudi Arabia)", false},
                                                   {"eu", "Basque", true},
                                                   {"eu-ES", "Basque (Spain)", false},
                                                   {"be", "Belarusian", true},
                                                   {"be-BY", "Belarusian (Belarus)", false},
                                                   {"bg", "Bulgarian", true},
                                                   {"bg-BG", "Bulgarian (Bulgaria)", false},
                                                   {"ca", "Catalan", true},
                                                   {"ca-ES", "Catalan (Spain)", false},
                                                   {"zh", "Chinese", true},
                                                   {"zh-CN", "Chinese (China)", false},
                                                   {"zh-TW", "Chinese (Taiwan)", false},
                                                   {"cs", "Czech", true},
                                                   {"cs-CZ", "Czech (Czechia)", false},
                                                   {"da", "Danish", true},
                                                   {"da-DK", "Danish (Denmark)", false},
                                                   {"nl", "Dutch", true},
                                                   {"nl-NL", "Dutch (Netherlands)", false},
                                                   {"en", "English", true},
                                                   {"en-US", "English (United States)", false},
                                                   {"en-GB", "English (United Kingdom)", false},
                                                   {"et", "Estonian", true},
                                                   {"et-EE", "Estonian (Estonia)", false},
                                                   {"fo", "Faroese", true},
                                                   {"fo-FO", "Faroese (Faroe Islands)", false},
                                                   {"fi", "Finnish", true},
                                                   {"fi-FI", "Finnish (Finland)", false},
                                                   {"fr", "French", true},
                                                   {"fr-FR", "French (France)", false},
                                                   {"de", "German", true},
                                                   {"de-DE", "German (Germany)", false},
                                                   {"de-AT", "German (Austria)", false},
                                                   {"el", "Greek", true},
                                                   {"el-GR", "Greek (Greece)", false},
                                                   {"he", "Hebrew", true},
                                                   {"he-IL", "Hebrew (Israel)", false},
                                                   {"hu", "Hungarian", true},
                                                   {"hu-HU", "Hungarian (Hungary)", false},
                                                   {"is", "Icelandic", true},
                                                   {"is-IS", "Icelandic (Iceland)", false},
                                                   {"id", "Indonesian", true},
                                                   {"id-ID", "Indonesian (Indonesia)", false},
                                                   {"it", "Italian", true},
                                                   {"it-IT", "Italian (Italy)", false},
                                                   {"ja", "Japanese", true},
                                                   {"ja-JP", "Japanese (Japan)", false},
                                                   {"ko", "Korean", true},
                                                   {"ko-KR", "Korean (Korea)", false},
                                                   {"lv", "Latvian", true},
                                                   {"lv-LV", "Latvian (Latvia)", false},
                                                   {"lt", "Lithuanian", true},
                                                   {"lt-LT", "Lithuanian (Lithuania)", false},
                                                   {"nb", "Norwegian Bokmål", true},
                                                   {"nb-NO", "Norwegian Bokmål (Norway)", false},
                                                   {"pl", "Polish", true},
                                                   {"pl-PL", "Polish (Poland)", false},
                                                   {"pt", "Portuguese", true},
                                                   {"pt-BR", "Portuguese (Brazil)", false},
                                                   {"pt-PT", "Portuguese (Portugal)", false},
                                                   {"ro", "Romanian", true},
                                                   {"ro-RO", "Romanian (Romania)", false},
                                                   {"ru", "Russian", true},
                                                   {"ru-RU", "Russian (Russia)", false},
                                                   {"hr", "Croatian", true},
                                                   {"hr-HR", "Croatian (Croatia)", false},
                                                   {"sk", "Slovak", true},
                                                   {"sk-SK", "Slovak (Slovakia)", false},
                                                   {"sl", "Slovenian", true},
                                                   {"sl-SI", "Slovenian (Slovenia)", false},
                                                   {"es", "Spanish", true},
                                                   {"es-ES", "Spanish (Spain)", false},
                                                   {"sv", "Swedish", true},
                                                   {"sv-SE", "Swedish (Sweden)", false},
                                                   {"th", "Thai", true},
                                                   {"th-TH", "Thai (Thailand)", false},
                                                   {"tr", "Turkish", true},
                                                   {"tr-TR", "Turkish (Türkiye)", false},
                                                   {"uk", "Ukrainian", true},
                                                   {"uk-UA", "Ukrainian (Ukraine)", false},
                                                   {"vi", "Vietnamese", true},
                                                   {"vi-VN", "Vietnamese (Vietnam)", false}};
    return cultures;
}

// Works in three steps: the culture kept from an earlier call, then the language's English name,
// then a search of the catalogue. The result is a copy, so a caller may change it without touching
// the kept one. An empty result means that the language has no name or that no regional culture
// contains it.
std::optional<CultureInfo> DefaultCultures::GetDefaultCultureInfo(LanguageId language) {
    // A kept culture is returned without asking the catalogue again, so a catalogue whose content
    // changed later would not affect languages already answered.
    if (const auto kept = _kept.find(language); kept != _kept.end()) {
        return kept->second;
    }
    const std::string_view name = LanguageName(language);
    // This test has to come before the search, because an empty text is found at the start of
    // every string. Without it, a language with no name would get the first regional row, which in
    // the built-in list is "af-ZA".
    if (name.empty()) {
        return std::nullopt;
    }
    // The rows are visited in catalogue order and the search ends at the first fit, so rows
    // further down matter only when the earlier ones do not fit.
    for (const CultureInfo& culture : _catalogue.AllCultures()) {
        // Neutral cultures are passed over, so "English" skips "en" and gives "en-US". The name
        // need only occur somewhere in the English name, because regional names carry the country
        // in brackets and may have a further word: "Norwegian" is found in "Norwegian Bokmål
        // (Norway)" and gives "nb-NO". The comparison is by bytes and minds letter case, so
        // "english" would find nothing. The text in brackets is searched as well, so a new row
        // whose country contains the name of another language could be taken for that language if
        // it came first.
        if (!culture.IsNeutral && culture.EnglishName.find(name) != std::string::npos) {
            // Only successful searches are kept. The map holds its own copy of the culture and
            // does not depend on the catalogue's list afterwards.
            _kept.emplace(language, culture);
            return culture;
        }
    }
    // A miss is not remembered, so the next call for the same language goes through the whole
    // catalogue again.
    return std::nullopt;
}

} // namespace mirelon::content
