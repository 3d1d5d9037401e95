/*
 * Translates between culture names, two-letter codes and English language names by searching one
 * fixed table from top to bottom. GetSystemLanguage starts from the device's language and turns to
 * GetLanguageByCode only when that is unknown and the phone's locale query gives a code. Since the
 * first fitting row wins, the order of the table is part of the result. Lookups that find nothing
 * fall back to English instead of failing.
 */
#include "content/localisation/CorvaneLanguageTool.h"

#include <cstddef>

namespace corvane::languages {
namespace {

using mirelon::content::InvariantLower;
using mirelon::content::InvariantUpper;

// The language part of a culture name. Three-part names lead with a script ("cy" Cyrillic,
// "lt" Latin), so their language is the second part.
std::string_view LanguageSubtag(std::string_view culture) {
    // The number of hyphens decides: "de" has none and is returned whole, "de-at" gives "de", and
    // "cy-az-az", with hyphens at 2 and 5, gives "az". The result is a view into the argument, so
    // it must not outlive the text passed in.
    const std::size_t first = culture.find('-');
    if (first == std::string_view::npos) {
        return culture;
    }
    const std::size_t second = culture.find('-', first + 1);
    if (second != std::string_view::npos) {
        return culture.substr(first + 1, second - first - 1);
    }
    return culture.substr(0, first);
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<CorvaneLanguageTool::Entry>& CorvaneLanguageTool::Languages() {
    // Culture names must stay in lower case, because GetLanguageByCode lowers only its input and
    // compares it with them directly. For a language with several rows, the first one decides the
    // code that GetCodeByLanguage returns: "Norwegian" gives "NB", since "nb-no" stands before
    // "nn-no".
    static const std::vector<Entry> entries{
        {"af-za", "Afrikaans"},  {"sq-al", "Albanian"},   {"ar-dz", "Arabic"},     {"ar-bh", "Arabic"},
        {"ar-eg", "Arabic"},     {"ar-iq", "Arabic"},     {"ar-jo", "Arabic"},     {"ar-kw", "Arabic"},
        {"ar-lb", "Arabic"},     {"ar-ly", "Arabic"},     {"ar-ma", "Arabic"},     {"ar-om", "Arabic"},
        {"ar-qa", "Arabic"},     {"ar-sa", "Arabic"},     {"ar-sy", "Arabic"},     {"ar-tn", "Arabic"},
        {"ar-ae", "Arabic"},     {"ar-ye", "Arabic"},     {"hy-am", "Armenian"},   {"cy-az-az", "Azeri"},
        {"lt-az-az", "Azeri"},   {"eu-es", "Basque"},     {"be-by", "Belarusian"}, {"bg-bg", "Bulgarian"},
        {"ca-es", "Catalan"},    {"zh-cn", "Chinese"},    {"zh-hk", "Chinese"},    {"zh-mo", "Chinese"},
        {"zh-sg", "Chinese"},    {"zh-tw", "Chinese"},    {"zh-chs", "Chinese"},   {"zh-cht", "Chinese"},
        {"hr-hr", "Croatian"},   {"cs-cz", "Czech"},      {"da-dk", "Danish"},     {"div-mv", "Dhivehi"},
        {"nl-be", "Dutch"},      {"nl-nl", "Dutch"},      {"en-au", "English"},    {"en-bz", "English"},
        {"en-ca", "English"},    {"en-cb", "English"},    {"en-ie", "English"},    {"en-jm", "English"},
        {"en-nz", "English"},    {"en-ph", "English"},    {"en-za", "English"},    {"en-tt", "English"},
        {"en-gb", "English"},    {"en-us", "English"},    {"en-zw", "English"},    {"et-ee", "Estonian"},
        {"fo-fo", "Faroese"},    {"fa-ir", "Farsi"},      {"fi-fi", "Finnish"},    {"fr-be", "French"},
        {"fr-ca", "French"},     {"fr-fr", "French"},     {"fr-lu", "French"},     {"fr-mc", "French"},
        {"fr-ch", "French"},     {"gl-es", "Galician"},   {"ka-ge", "Georgian"},   {"de-at", "German"},
        {"de-de", "German"},     {"de-li", "German"},     {"de-lu", "German"},     {"de-ch", "German"},
        {"el-gr", "Greek"},      {"gu-in", "Gujarati"},   {"he-il", "Hebrew"},     {"hi-in", "Hindi"},
        {"hu-hu", "Hungarian"},  {"is-is", "Icelandic"},  {"id-id", "Indonesian"}, {"it-it", "Italian"},
        {"it-ch", "Italian"},    {"ja-jp", "Japanese"},   {"kn-in", "Kannada"},    {"kk-kz", "Kazakh"},
        {"ko-kr", "Korean"},     {"ky-kz", "Kyrgyz"},     {"lv-lv", "Latvian"},    {"lt-lt", "Lithuanian"},
        {"mk-mk", "Macedonian"}, {"ms-bn", "Malay"},      {"ms-my", "Malay"},      {"mr-in", "Marathi"},
        {"mn-mn", "Mongolian"},  {"nb-no", "Norwegian"},  {"nn-no", "Norwegian"},  {"pl-pl", "Polish"},
        {"pt-br", "Portuguese"}, {"pt-pt", "Portuguese"}, {"pa-in", "Punjabi"},    {"ro-ro", "Romanian"},
        {"ru-ru", "Russian"},    {"sa-in", "Sanskrit"},   {"cy-sr-sp", "Serbian"}, {"lt-sr-sp", "Serbian"},
        {"sk-sk", "Slovak"},     {"sl-si", "Slovenian"},  {"es-ar", "Spanish"},    {"es-bo", "Spanish"},
        {"es-cl", "Spanish"},    {"es-co", "Spanish"},    {"es-cr", "Spanish"},    {"es-do", "Spanish"},
        {"es-ec", "Spanish"},    {"es-sv", "Spanish"},    {"es-gt", "Spanish"},    {"es-hn", "Spanish"},
        {"es-mx", "Spanish"},    {"es-ni", "Spanish"},    {"es-pa", "Spanish"},    {"es-py", "Spanish"},
        {"es-pe", "Spanish"},    {"es-pr", "Spanish"},    {"es-es", "Spanish"},    {"es-uy", "Spanish"},
        {"es-ve", "Spanish"},    {"sw-ke", "Swahili"},    {"sv-fi", "Swedish"},    {"sv-se", "Swedish"},
        {"syr-sy", "Syriac"},    {"ta-in", "Tamil"},      {"tt-ru", "Tatar"},      {"te-in", "Telugu"},
        {"th-th", "Thai"},       {"tr-tr", "Turkish"},    {"uk-ua", "Ukrainian"},  {"ur-pk", "Urdu"},
        {"cy-uz-uz", "Uzbek"},   {"lt-uz-uz", "Uzbek"},   {"vi-vn", "Vietnamese"},
    };
    return entries;
}

std::string CorvaneLanguageTool::GetSystemLanguage(LanguageId deviceLanguage,
                                                   const NativeLocaleQuery& query) {
    // The locale query runs only for Unknown; a known language is answered from its name alone.
    if (deviceLanguage == LanguageId::Unknown) {
        std::optional<std::string> code;
        try {
            // Calling an empty std::function would throw, so an unset query is treated as one
            // without an answer.
            code = query ? query() : std::nullopt;
        } catch (...) {
            // Whatever the query throws stops here and counts as no answer, which leads to
            // "English" below.
            code.reset();
        }
        return code ? GetLanguageByCode(*code) : std::string("English");
    }
    const std::string_view name = mirelon::content::LanguageName(deviceLanguage);
    // Without a blank, find returns npos and substr then keeps the whole name. The copy into a
    // string frees the result from the view.
    return std::string(name.substr(0, name.find(' ')));
}

std::string CorvaneLanguageTool::GetCodeByLanguage(std::string_view language) {
    // Both sides are lowered, so "german" and "GERMAN" find the same row.
    const std::string wanted = InvariantLower(language);
    for (const Entry& entry : Languages()) {
        if (InvariantLower(entry.Language) == wanted) {
            // The cut to two characters matters for the longer subtags: "Dhivehi" comes from
            // "div-mv" and gives "DI", "Syriac" from "syr-sy" gives "SY". "Azeri" takes the second
            // part of "cy-az-az" and gives "AZ".
            return InvariantUpper(LanguageSubtag(entry.Culture).substr(0, 2));
        }
    }
    return "EN";
}

std::string CorvaneLanguageTool::GetLanguageByCode(std::string_view code) {
    // Cutting first lets a full locale through: "de-AT" and "DE" both become "de". A shorter or
    // empty code is kept as it is, since substr stops at the end of the text.
    const std::string wanted = InvariantLower(code.substr(0, 2));
    for (const Entry& entry : Languages()) {
        if (entry.Culture == wanted) {
            return std::string(entry.Language);
        }
    }
    // Comparing subtags rather than the start of the culture name keeps script prefixes out. "lt"
    // passes over "lt-az-az", whose subtag is "az", and reaches "lt-lt"; "sr" finds "cy-sr-sp" and
    // gives "Serbian".
    for (const Entry& entry : Languages()) {
        if (LanguageSubtag(entry.Culture) == wanted) {
            return std::string(entry.Language);
        }
    }
    return "English";
}

} // namespace corvane::languages
