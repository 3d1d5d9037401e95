/*
 * Holds two constant tables, currency code to printed symbol and language key to culture name, and
 * answers lookups in them. The public methods pick a table and pass it to the shared Lookup, which
 * returns a copy of the text or "missing". Each table is built on the first call that needs it and
 * never changes afterwards.
 */
#include "store/payment/CurrencyList.h"

#include <map>

namespace corvane::payment {

namespace {

// A function-local static is initialized once, even when several threads make the first call
// together, so later reads need no lock. The comparator std::less<> lets find take a string_view
// directly, without building a std::string for each lookup.
const std::map<std::string, std::string, std::less<>>& Currencies() {
    // The symbols are returned exactly as written here. Some end in a space or carry U+200F, the
    // right-to-left mark, which is invisible in print but part of the value, so keep both when
    // editing a row. Several codes share a symbol, such as USD and CAD with "$", so a symbol
    // cannot be turned back into its code.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"AED", "د.إ.\u200F"},  {"AFN", "؋ "},          {"ALL", "Lek"},         {"AMD", "դր."},
        {"ARS", "$"},           {"AUD", "$"},           {"AZN", "man."},        {"BAM", "KM"},
        {"BDT", "৳"},           {"BGN", "лв."},         {"BHD", "د.ب.\u200F "}, {"BND", "$"},
        {"BOB", "$b"},          {"BRL", "R$"},          {"BYR", "р."},          {"BZD", "BZ$"},
        {"CAD", "$"},           {"CHF", "fr."},         {"CLP", "$"},           {"CNY", "¥"},
        {"COP", "$"},           {"CRC", "₡"},           {"CSD", "Din."},        {"CZK", "Kč"},
        {"DKK", "kr."},         {"DOP", "RD$"},         {"DZD", "DZD"},         {"EEK", "kr"},
        {"EGP", "ج.م.\u200F "}, {"ETB", "ETB"},         {"EUR", "€"},           {"GBP", "£"},
        {"GEL", "Lari"},        {"GTQ", "Q"},           {"HKD", "HK$"},         {"HNL", "L."},
        {"HRK", "kn"},          {"HUF", "Ft"},          {"IDR", "Rp"},          {"ILS", "₪"},
        {"INR", "रु"},           {"IQD", "د.ع.\u200F "}, {"IRR", "ريال "},       {"ISK", "kr."},
        {"JMD", "J$"},          {"JOD", "د.ا.\u200F "}, {"JPY", "¥"},           {"KES", "S"},
        {"KGS", "сом"},         {"KHR", "៛"},           {"KRW", "₩"},           {"KWD", "د.ك.\u200F "},
        {"KZT", "Т"},           {"LAK", "₭"},           {"LBP", "ل.ل.\u200F "}, {"LKR", "රු."},
        {"LTL", "Lt"},          {"LVL", "Ls"},          {"LYD", "د.ل.\u200F "}, {"MAD", "د.م.\u200F "},
        {"MKD", "ден."},        {"MNT", "₮"},           {"MOP", "MOP"},         {"MVR", "ރ."},
        {"MXN", "$"},           {"MYR", "RM"},          {"NIO", "N"},           {"NOK", "kr"},
        {"NPR", "रु"},           {"NZD", "$"},           {"OMR", "ر.ع.\u200F "}, {"PAB", "B/."},
        {"PEN", "S/."},         {"PHP", "PhP"},         {"PKR", "Rs"},          {"PLN", "zł"},
        {"PYG", "Gs"},          {"QAR", "ر.ق.\u200F "}, {"RON", "lei"},         {"RSD", "Din."},
        {"RUB", "р."},          {"RWF", "RWF"},         {"SAR", "ر.س.\u200F "}, {"SEK", "kr"},
        {"SGD", "$"},           {"SYP", "ل.س.\u200F "}, {"THB", "฿"},           {"TJS", "т.р."},
        {"TMT", "m."},          {"TND", "د.ت.\u200F "}, {"TRY", "TL"},          {"TTD", "TT$"},
        {"TWD", "NT$"},         {"UAH", "₴"},           {"USD", "$"},           {"UYU", "$U"},
        {"UZS", "so'm"},        {"VEF", "Bs. F."},      {"VND", "₫"},           {"XOF", "XOF"},
        {"YER", "ر.ي.\u200F "}, {"ZAR", "R"},           {"ZWL", "Z$"},
    };
    // Handing out a reference is sound because the static table lives until the program ends.
    return table;
}

// Kept apart from the currencies because the same three letters can occur in both tables: "MKD" is
// "mk-MK" here but "ден." there, and "ARS" is "ar-SY" here but "$" there. Merging the tables would
// lose one meaning of such a key.
const std::map<std::string, std::string, std::less<>>& Countries() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"AFK", "af-ZA"}, {"SQI", "sq-AL"}, {"ARG", "ar-DZ"}, {"ARH", "ar-BH"}, {"ARE", "ar-EG"},
        {"ARI", "ar-IQ"}, {"ARJ", "ar-JO"}, {"ARK", "ar-KW"}, {"ARB", "ar-LB"}, {"ARL", "ar-LY"},
        {"ARM", "ar-MA"}, {"ARO", "ar-OM"}, {"ARQ", "ar-QA"}, {"ARA", "ar-SA"}, {"ARS", "ar-SY"},
        {"ART", "ar-TN"}, {"ARU", "ar-AE"}, {"ARY", "ar-YE"}, {"EUQ", "eu-ES"}, {"BEL", "be-BY"},
        {"BGR", "bg-BG"}, {"ZHH", "zh-HK"}, {"ZHI", "zh-SG"}, {"CHT", "zh-TW"}, {"HRV", "hr-HR"},
        {"CSY", "cs-CZ"}, {"DAN", "da-DK"}, {"NLB", "nl-BE"}, {"ENA", "en-AU"}, {"ENL", "en-BZ"},
        {"ENC", "en-CA"}, {"ENI", "en-IE"}, {"ENJ", "en-JM"}, {"ENZ", "en-NZ"}, {"ENS", "en-ZA"},
        {"ENT", "en-TT"}, {"ENG", "en-GB"}, {"ENU", "en-US"}, {"ETI", "et-EE"}, {"FOS", "fo-FO"},
        {"FAR", "fa-IR"}, {"FIN", "fi-FI"}, {"FRB", "fr-BE"}, {"FRC", "fr-CA"}, {"FRL", "fr-LU"},
        {"FRS", "fr-CH"}, {"DEA", "de-AT"}, {"DEC", "de-LI"}, {"DEL", "de-LU"}, {"DES", "de-CH"},
        {"ELL", "el-GR"}, {"HEB", "he-IL"}, {"HIN", "hi-IN"}, {"HUN", "hu-HU"}, {"ISL", "is-IS"},
        {"ITS", "it-CH"}, {"JPN", "ja-JP"}, {"KOR", "ko-KR"}, {"LVI", "lv-LV"}, {"LTH", "lt-LT"},
        {"MKD", "mk-MK"}, {"PLK", "pl-PL"}, {"PTB", "pt-BR"}, {"ROM", "ro-RO"}, {"RUS", "ru-RU"},
        {"SKY", "sk-SK"}, {"SLV", "sl-SI"}, {"ESS", "es-AR"}, {"ESB", "es-BO"}, {"ESL", "es-CL"},
        {"ESO", "es-CO"}, {"ESC", "es-CR"}, {"ESD", "es-DO"}, {"ESF", "es-EC"}, {"ESE", "es-SV"},
        {"ESG", "es-GT"}, {"ESH", "es-HN"}, {"ESM", "es-MX"}, {"ESI", "es-NI"}, {"ESA", "es-PA"},
        {"ESZ", "es-PY"}, {"ESR", "es-PE"}, {"ES", "es-PR"},  {"ESY", "es-UY"}, {"ESV", "es-VE"},
        {"SVF", "sv-FI"}, {"THA", "th-TH"}, {"TRK", "tr-TR"}, {"UKR", "uk-UA"}, {"URD", "ur-PK"},
        {"VIT", "vi-VN"},
    };
    return table;
}

// The match is exact and case-sensitive: "EUR" finds "€", while "eur" and an empty key give
// "missing". That word is an ordinary return value, not an error, so a caller that must not print
// it has to compare for it.
std::string Lookup(const std::map<std::string, std::string, std::less<>>& table, std::string_view key) {
    auto it = table.find(key);
    return it == table.end() ? std::string("missing") : it->second;
}

} // namespace

// The symbol comes back untrimmed, so a caller that adds its own space gets two for an entry such
// as "IRR", which already ends in one.
std::string CurrencyList::GetSymbol(std::string_view isoCode) {
    return Lookup(Currencies(), isoCode);
}

std::string CurrencyList::GetCountryCode(std::string_view isoCode) {
    return Lookup(Countries(), isoCode);
}

// Counts distinct keys, not rows as written: a code entered twice is held once by the map and
// counted once.
std::size_t CurrencyList::CurrencyCount() {
    return Currencies().size();
}

// Like a lookup, this builds the table if nothing has asked for it before.
std::size_t CurrencyList::CountryCount() {
    return Countries().size();
}

} // namespace corvane::payment
