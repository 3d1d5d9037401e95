/*
 * Pins down how language ids, codes, names and cultures are turned into one another. Several
 * tables answer similar questions differently, so the namespace and class a function is taken from
 * matter: Korean is "KO" in one and "KR" in another. Most lookups fall back to English for input
 * they do not know, while the service functions throw. The tests at the end cover the parts with
 * state, namely cultures remembered per language and a device setting kept in a key-value store.
 */
#include "content/localisation/CorvaneLanguageTool.h"
#include "content/localisation/CorvaneLanguages.h"
#include "content/localisation/CultureCatalogue.h"
#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/LanguageHelper.h"
#include "platform/storage/MemoryKeyValueStore.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace mirelon;
using content::LanguageId;
using corvane::languages::CorvaneLanguageTool;

namespace {

// Codes are not unique, so going from language to code loses information: both Chinese variants
// give "ZH". A value outside the enumeration, such as 99, falls back to "EN" and raises no error.
TEST(LanguageCodes, TableCodesIncludingSharedAndOddOnes) {
    const struct {
        LanguageId language;
        const char* code;
    } cases[] = {
        {LanguageId::ChineseSimplified, "ZH"},
        {LanguageId::ChineseTraditional, "ZH"},
        {LanguageId::Unknown, "EN"},
        {LanguageId::SerboCroatian, "HR"},
        {LanguageId::Hebrew, "IW"},
        {LanguageId::Indonesian, "IN"},
        {LanguageId::Belarusian, "BY"},
        {static_cast<LanguageId>(99), "EN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(content::LanguageHelper::GetLanguageCode(c.language), c.code)
            << static_cast<int>(c.language);
    }
    const auto codes = content::LanguageHelper::GetAvailableLanguageCodes();
    // Unknown has a row of its own, so "EN" occurs more than once in the list. Inserting a
    // language shifts the positions checked here.
    ASSERT_EQ(codes.size(), 43u);
    EXPECT_EQ(codes[39], "EN"); // Unknown sits between Ukrainian and Vietnamese
    EXPECT_EQ(codes[40], "VI");
}

TEST(LanguageCodes, ReverseLookupsTakeTheFirstRowAndDifferInLetterCase) {
    using content::LanguageHelper;
    // Chinese, simplified and traditional share "ZH", and the row that comes first wins.
    // Reordering the table would change the answer.
    EXPECT_EQ(LanguageHelper::GetSystemLanguage("ZH"), LanguageId::Chinese);
    EXPECT_EQ(LanguageHelper::GetSystemLanguage("EN"), LanguageId::English);
    // This lookup respects letter case, so "de" matches nothing and becomes English, whereas the
    // corvane helper turns it to upper case and finds German.
    EXPECT_EQ(LanguageHelper::GetSystemLanguage("de"), LanguageId::English);
    EXPECT_EQ(corvane::languages::LanguageHelper::GetSystemLanguageForCode("de"), LanguageId::German);
    // Upper-casing is the same on every device: "in" is Indonesian even where a culture would
    // make the "i" a dotted capital.
    EXPECT_EQ(corvane::languages::LanguageHelper::GetSystemLanguageForCode("in"), LanguageId::Indonesian);
    // The portal helper knows Portuguese by "br", so its codes cannot be mixed with those of the
    // general table.
    EXPECT_EQ(corvane::languages::CorvaneLanguageHelper::GetSystemLanguageForCode("br"),
              LanguageId::Portuguese);
    EXPECT_EQ(corvane::languages::CorvaneLanguageHelper::GetSystemLanguageForCode("it"), LanguageId::Italian);
    EXPECT_EQ(content::LanguageHelper::GetSteamLanguageCode("schinese"), "ZH");
    // Steam's names are matched in lower case; "German" with a capital falls back to "EN".
    EXPECT_EQ(content::LanguageHelper::GetSteamLanguageCode("German"), "EN");
}

TEST(LanguageCodes, PortalCodes) {
    using corvane::languages::CorvaneLanguageHelper;
    // Needs the namespace in front, since the using declaration above makes the bare name mean the
    // corvane class.
    EXPECT_EQ(content::CorvaneLanguageHelper::GetLanguageCode(LanguageId::Korean), "KO");
    EXPECT_EQ(CorvaneLanguageHelper::GetLanguageCode(LanguageId::Korean), "KR");
    EXPECT_EQ(CorvaneLanguageHelper::GetLanguageCode(LanguageId::Czech), "CZ");
    EXPECT_EQ(CorvaneLanguageHelper::GetValidPortalLanguageCode(LanguageId::SerboCroatian), "HR");
    // The valid portal codes are a narrower set: a language outside it gives "EN" even where
    // another function of the class has a code for it, as with Portuguese and "br".
    EXPECT_EQ(CorvaneLanguageHelper::GetValidPortalLanguageCode(LanguageId::Portuguese), "EN");
    EXPECT_EQ(CorvaneLanguageHelper::GetValidPortalLanguageCode(LanguageId::Japanese), "EN");
    EXPECT_EQ(CorvaneLanguageHelper::GetValidPortalLanguageCode(LanguageId::Swedish), "SE");
}

TEST(LanguageCodes, ServiceCodeFunctionsRefuseValuesOutsideTheTable) {
    using namespace corvane::services::languages;
    EXPECT_EQ(ParseLanguageCode("de"), LanguageId::German);
    EXPECT_EQ(ParseLanguageCode("ZH"), LanguageId::Chinese);
    // Unknown is a regular row and gives "EN"; the exception is kept for values that have no row.
    EXPECT_EQ(GetLanguageCode(LanguageId::Unknown), "EN");
    EXPECT_THROW(ParseLanguageCode("XX"), std::out_of_range);
    // The table has 43 rows, 0 to 42, so 43 is the first value past the end, and -1 checks the
    // lower side.
    EXPECT_THROW(GetLanguageCode(static_cast<LanguageId>(43)), std::out_of_range);
    EXPECT_THROW(GetLanguageCode(static_cast<LanguageId>(-1)), std::out_of_range);
}

TEST(LanguageCodes, CultureNamesAndLanguageNames) {
    ASSERT_EQ(CorvaneLanguageTool::Languages().size(), 135u);
    // Letter case does not matter, and a regional code counts for its language, as "pt-BR" does. A
    // fragment is not enough: "d" finds no language although "de" exists, and falls back to
    // English.
    const struct {
        const char* code;
        const char* language;
    } byCode[] = {
        {"pt-BR", "Portuguese"},
        {"de", "German"},
        {"zh", "Chinese"},
        {"DE", "German"},
        // The script prefixes of "cy-az-az" and "lt-az-az" name no language of their own.
        {"lt", "Lithuanian"},
        {"cy", "English"},
        {"az", "Azeri"},
        {"sr", "Serbian"},
        {"d", "English"},
        {"xx", "English"},
    };
    for (const auto& c : byCode) {
        EXPECT_EQ(CorvaneLanguageTool::GetLanguageByCode(c.code), c.language) << c.code;
    }
    // Names are matched without regard to letter case, and one that is not listed gives "EN".
    const struct {
        const char* language;
        const char* code;
    } byLanguage[] = {
        {"german", "DE"}, {"English", "EN"}, {"Azeri", "AZ"},
        {"Uzbek", "UZ"},  {"Dhivehi", "DI"}, {"Klingon", "EN"},
    };
    for (const auto& c : byLanguage) {
        EXPECT_EQ(CorvaneLanguageTool::GetCodeByLanguage(c.language), c.code) << c.language;
    }
}

TEST(LanguageCodes, DeviceLanguageNameAsksThePhoneOnlyForUnknown) {
    // Counts how often the phone is asked, which the returned name alone would not show.
    int asked = 0;
    const auto german = [&]() -> std::optional<std::string> {
        ++asked;
        return "de";
    };
    // A known language is turned into its name directly, so the callback must not run.
    EXPECT_EQ(CorvaneLanguageTool::GetSystemLanguage(LanguageId::French, german), "French");
    EXPECT_EQ(asked, 0);
    // The phone's answer is a code, "de", which is then looked up as a name.
    EXPECT_EQ(CorvaneLanguageTool::GetSystemLanguage(LanguageId::Unknown, german), "German");
    EXPECT_EQ(CorvaneLanguageTool::GetSystemLanguage(LanguageId::Unknown,
                                                     [] { return std::optional<std::string>(); }),
              "English");
    // An exception from the callback does not reach the caller; it counts as no answer and gives
    // English.
    EXPECT_EQ(
        CorvaneLanguageTool::GetSystemLanguage(
            LanguageId::Unknown, []() -> std::optional<std::string> { throw std::runtime_error("no jni"); }),
        "English");
}

// A catalogue whose list a test can grow.
class ListCatalogue : public content::ICultureCatalogue {
public:
    // Returns a reference to the live list, so cultures added by a test later on are visible to an
    // object that holds this catalogue.
    const std::vector<content::CultureInfo>& AllCultures() const override { return cultures; }
    std::vector<content::CultureInfo> cultures;
};

TEST(DefaultCultures, KeptPerLanguageAndAMissIsSearchedAgain) {
    ListCatalogue catalogue;
    // The neutral "de" stands first but carries true in its last field, so the search passes over
    // it and takes "de-DE".
    catalogue.cultures = {{"de", "German", true}, {"de-DE", "German (Germany)", false}};
    content::DefaultCultures cultures(catalogue);

    EXPECT_EQ(cultures.GetDefaultCultureInfo(LanguageId::German)->Name, "de-DE");
    EXPECT_FALSE(cultures.GetDefaultCultureInfo(LanguageId::English).has_value());

    catalogue.cultures.push_back({"en-GB", "English (United Kingdom)", false});
    // Goes in front of "de-DE", so a new search for German would now return "de-AT". Getting
    // "de-DE" below proves that the first result was kept.
    catalogue.cultures.insert(catalogue.cultures.begin(), {"de-AT", "German (Austria)", false});
    // English was not found before, so it is searched again; German keeps its first culture.
    EXPECT_EQ(cultures.GetDefaultCultureInfo(LanguageId::English)->Name, "en-GB");
    EXPECT_EQ(cultures.GetDefaultCultureInfo(LanguageId::German)->Name, "de-DE");
}

TEST(DefaultCultures, BuiltInCatalogueHasARegionalCultureForEveryNamedLanguage) {
    content::BuiltInCultureCatalogue catalogue;
    content::DefaultCultures cultures(catalogue);
    for (const LanguageId language : {LanguageId::English, LanguageId::German, LanguageId::Portuguese,
                                      LanguageId::Japanese, LanguageId::Turkish}) {
        const auto culture = cultures.GetDefaultCultureInfo(language);
        // Stops the test here, because the checks below dereference the optional.
        ASSERT_TRUE(culture.has_value()) << content::LanguageName(language);
        EXPECT_FALSE(culture->IsNeutral);
        // English names carry the region as well, as in "German (Germany)", so the language name
        // is looked for inside them.
        EXPECT_NE(culture->EnglishName.find(content::LanguageName(language)), std::string::npos);
    }
}

TEST(DeviceLanguage, StoredCodeDecidesAndWritingStoresTheCode) {
    platform::MemoryKeyValueStore store;
    // German is the system language here and is used only while no code is stored.
    content::DeviceLanguage device(store, LanguageId::German);
    EXPECT_EQ(device.Get(), LanguageId::German); // nothing stored: the system language

    store.SetString("language", "FR");
    EXPECT_EQ(device.Get(), LanguageId::French);
    // A stored value that is not a known code gives English, not the German system language: once
    // something is stored, the system language no longer counts.
    store.SetString("language", "fr"); // no code of the table
    EXPECT_EQ(device.Get(), LanguageId::English);

    // Set stores the table code, not the enumeration's number, so saved settings depend on the
    // codes staying the same.
    device.Set(LanguageId::SerboCroatian);
    EXPECT_EQ(store.GetString("language"), "HR");
    EXPECT_EQ(device.Get(), LanguageId::SerboCroatian);
}

} // namespace
