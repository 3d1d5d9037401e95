/*
 * Maps languages to codes and back in three variants built on the code table of mirelon::content.
 * LanguageHelper follows that table, CorvaneLanguageHelper puts its own codes in place of some of
 * them and understands them on the way back, and the functions of the services namespace throw
 * where the others fall back. The classes share their names with those they delegate to, so the
 * calls across are written with the full namespace.
 */
#include "content/localisation/CorvaneLanguages.h"

#include "content/localisation/LanguageHelper.h"

#include <stdexcept>

namespace corvane::languages {

using mirelon::content::InvariantUpper;
using mirelon::content::LanguageCode;
using mirelon::content::LanguageTable;

std::string LanguageHelper::GetLanguageCode(LanguageId language) {
    return mirelon::content::LanguageHelper::GetLanguageCode(language);
}

std::vector<LanguageId> LanguageHelper::GetAvailableLanguages() {
    std::vector<LanguageId> languages;
    for (const LanguageCode& row : LanguageTable()) {
        languages.push_back(row.Language);
    }
    return languages;
}

LanguageId LanguageHelper::GetSystemLanguageForCode(std::string_view upCode) {
    return mirelon::content::LanguageHelper::GetSystemLanguage(InvariantUpper(upCode));
}

const std::array<std::string_view, 18>& CorvaneLanguageHelper::PortalLanguageCodes() {
    // The fallback "EN" is itself a member, so GetValidPortalLanguageCode returns a listed code in
    // each case.
    static constexpr std::array<std::string_view, 18> codes{"BG", "CZ", "DK", "DE", "GR", "ES",
                                                            "FR", "HR", "IR", "IT", "HU", "NL",
                                                            "PL", "RO", "RU", "SE", "TR", "EN"};
    return codes;
}

std::string CorvaneLanguageHelper::GetLanguageCode(LanguageId language) {
    // Korean is settled here; the other special codes come from the helper of the same name in
    // mirelon::content.
    if (language == LanguageId::Korean) {
        return "KR";
    }
    return mirelon::content::CorvaneLanguageHelper::GetLanguageCode(language);
}

LanguageId CorvaneLanguageHelper::GetSystemLanguageForCode(std::string_view upCode) {
    // The special codes are tested before the table is asked, and in upper case, so "kr" gives
    // Korean as "KR" does.
    const std::string code = InvariantUpper(upCode);
    if (code == "BR") {
        return LanguageId::Portuguese;
    }
    if (code == "KR") {
        return LanguageId::Korean;
    }
    if (code == "DK") {
        return LanguageId::Danish;
    }
    if (code == "SE") {
        return LanguageId::Swedish;
    }
    if (code == "VN") {
        return LanguageId::Vietnamese;
    }
    if (code == "GR") {
        return LanguageId::Greek;
    }
    if (code == "CZ") {
        return LanguageId::Czech;
    }
    // This is the LanguageHelper of this namespace. It upper-cases the code itself, so the text
    // can be passed on as it came.
    return LanguageHelper::GetSystemLanguageForCode(upCode);
}

std::string CorvaneLanguageHelper::GetSystemLanguageCode(LanguageId deviceLanguage) {
    return GetLanguageCode(deviceLanguage);
}

// Korean, for example, has the code "KR", which is not on the portal's list, and so gives "EN";
// Danish has "DK", which is listed and returned.
std::string CorvaneLanguageHelper::GetValidPortalLanguageCode(LanguageId deviceLanguage) {
    const std::string code = GetSystemLanguageCode(deviceLanguage);
    for (std::string_view portal : PortalLanguageCodes()) {
        if (portal == code) {
            return code;
        }
    }
    return "EN";
}

} // namespace corvane::languages

namespace corvane::services::languages {

std::string GetLanguageCode(LanguageId language) {
    // The check comes before the lookup, so a value outside the enumeration ends in an exception
    // that carries its number, such as "language: 50".
    if (!mirelon::content::IsKnownLanguage(language)) {
        throw std::out_of_range("language: " + std::to_string(static_cast<int>(language)));
    }
    return mirelon::content::LanguageHelper::GetLanguageCode(language);
}

LanguageId ParseLanguageCode(std::string_view code) {
    const std::string upper = mirelon::content::InvariantUpper(code);
    // Values 0 to 39 in order; the table's later rows repeat codes of earlier ones.
    for (const mirelon::content::LanguageCode& row : mirelon::content::LanguageTable()) {
        // The bound on the language keeps the later rows from being returned, even if the table
        // were put in another order.
        if (static_cast<int>(row.Language) <= static_cast<int>(LanguageId::Vietnamese) && row.Code == upper) {
            return row.Language;
        }
    }
    // The message shows the code as the caller wrote it, not its upper-case form.
    throw std::out_of_range("code: " + std::string(code));
}

} // namespace corvane::services::languages
