/*
 * Turns the facts of an error report into a link that can be opened. The configured base address
 * is checked first, and only then are the language folder and the query appended to it, each text
 * value passing through PercentEncode. Nothing is kept between calls.
 */
#include "ui/popups/BugReportLink.h"

#include <cctype>

namespace mirelon::ui {
namespace {

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

// "https://host[/path]" with nothing that could carry a query, a fragment or a second address.
bool IsPlainHttpsAddress(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (address.substr(0, scheme.size()) != scheme || address.size() == scheme.size() ||
        address[scheme.size()] == '/') {
        return false;
    }
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // An '@' would turn what stands before it into user info and move the host behind it.
        if (u <= 0x20 || u >= 0x7f || c == '?' || c == '#' || c == '@' || c == '\\') {
            return false;
        }
    }
    return true;
}

} // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (IsUnreserved(u)) {
            encoded += c;
        } else {
            encoded += '%';
            // High half first, then the low one: a space, 0x20, becomes "%20".
            encoded += Hex[u >> 4];
            encoded += Hex[u & 0x0f];
        }
    }
    return encoded;
}

std::optional<std::string> BugReportUrl(const BugReportFacts& facts) {
    if (!IsPlainHttpsAddress(facts.SupportPage)) {
        return std::nullopt;
    }
    std::string language;
    for (const char c : facts.LanguageCode) {
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string url = facts.SupportPage;
    // back() is valid, since the check above guarantees a character after the scheme.
    if (url.back() != '/') {
        url += '/';
    }
    // The colon is encoded too: the hash "ab12" gives "code%3Aab12".
    url += PercentEncode(language) + "/index.php?game=" + PercentEncode(facts.GameId) +
           "&additionaldata=" + PercentEncode("code:" + facts.Hash) + "&user=" + PercentEncode(facts.UserId) +
           "&username=" + PercentEncode(facts.UserName) + "&userlevel=" + std::to_string(facts.UserLevel) +
           "&clientversion=" + PercentEncode(facts.ClientVersion);
    return url;
}

} // namespace mirelon::ui
