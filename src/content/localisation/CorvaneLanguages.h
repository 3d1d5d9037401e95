#pragma once

#include "content/localisation/LanguageId.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The maker's language packages: its own twin of the code table, its portal codes and the code
// functions of its language service.
namespace corvane::languages {

using mirelon::content::LanguageId;

class LanguageHelper {
public:
    static std::string GetLanguageCode(LanguageId language);
    // The 43 languages of the table, in entry order.
    static std::vector<LanguageId> GetAvailableLanguages();
    // The code is upper-cased (ASCII only) before the lookup; English when no row has it.
    static LanguageId GetSystemLanguageForCode(std::string_view upCode);
};

class CorvaneLanguageHelper {
public:
    static const std::array<std::string_view, 18>& PortalLanguageCodes();
    // Czech "CZ", Danish "DK", Greek "GR", Korean "KR", Portuguese "BR", Swedish "SE",
    // Vietnamese "VN"; any other language its table code.
    static std::string GetLanguageCode(LanguageId language);
    static LanguageId GetSystemLanguageForCode(std::string_view upCode);
    static std::string GetSystemLanguageCode(LanguageId deviceLanguage);
    // The device language's portal code when the portal offers it, else "EN".
    static std::string GetValidPortalLanguageCode(LanguageId deviceLanguage);
};

} // namespace corvane::languages

namespace corvane::services::languages {

using mirelon::content::LanguageId;

// Throws std::out_of_range naming "language" for a value outside 0..42.
std::string GetLanguageCode(LanguageId language);
// Throws std::out_of_range naming "code" and the code for a code outside the 40 of the table.
LanguageId ParseLanguageCode(std::string_view code);

} // namespace corvane::services::languages
