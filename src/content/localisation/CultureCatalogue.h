#pragma once

#include "content/localisation/LanguageId.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {

// One culture (locale) of the platform's catalogue.
struct CultureInfo {
    std::string Name;        // "de-DE"
    std::string EnglishName; // "German (Germany)"
    bool IsNeutral = false;  // names a language without a region
};

// The platform's list of all cultures, in the platform's own order.
class ICultureCatalogue {
public:
    virtual ~ICultureCatalogue() = default;
    virtual const std::vector<CultureInfo>& AllCultures() const = 0;
};

// The headless platform's catalogue: a neutral and a regional culture for each language of the
// game's table.
class BuiltInCultureCatalogue : public ICultureCatalogue {
public:
    const std::vector<CultureInfo>& AllCultures() const override;
};

// The default culture of a language: the first culture of the catalogue that is not neutral and
// whose English name contains the language's name. A found culture is kept for that language
// only, so asking for English after German gives an English culture, not the German one; a
// language without a match is searched again on its next call.
class DefaultCultures {
public:
    explicit DefaultCultures(const ICultureCatalogue& catalogue) : _catalogue(catalogue) {}

    std::optional<CultureInfo> GetDefaultCultureInfo(LanguageId language);

private:
    const ICultureCatalogue& _catalogue;
    std::map<LanguageId, CultureInfo> _kept;
};

} // namespace mirelon::content
