#pragma once

#include "content/localisation/LanguageId.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::languages {

using mirelon::content::LanguageId;

// Culture names ("de-at") and English language names ("German").
class CorvaneLanguageTool {
public:
    struct Entry {
        std::string_view Culture;
        std::string_view Language;
    };
    // The phone's default-locale language ("de"); nullopt when the query fails.
    using NativeLocaleQuery = std::function<std::optional<std::string>()>;

    // The 135 culture names with their English language names, in table order.
    static const std::vector<Entry>& Languages();

    // The English name of the device language; for Unknown, the phone's locale is asked, and a
    // failed query gives "English". A name with a blank gives its part before the blank.
    static std::string GetSystemLanguage(LanguageId deviceLanguage, const NativeLocaleQuery& query);
    // The language subtag of the first culture of that language (letter case ignored),
    // upper-cased and cut to two characters; "EN" when none.
    static std::string GetCodeByLanguage(std::string_view language);
    // The language of a code: a code longer than two characters is cut to two; then an exact
    // culture name, then the first culture whose language subtag is the code; "English" when none.
    // The subtag of "cy-az-az" and "lt-az-az" is "az": their first parts name a script, so "lt"
    // is Lithuanian and "cy" no language of the table.
    static std::string GetLanguageByCode(std::string_view code);
};

} // namespace corvane::languages
