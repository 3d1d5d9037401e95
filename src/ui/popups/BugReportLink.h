#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::ui {

// What the support page's bug report form is opened with.
struct BugReportFacts {
    std::string SupportPage; // the configured base address; only https is followed
    std::string LanguageCode;
    std::string GameId;
    std::string Hash; // the server's hash of the error report
    std::string UserId;
    std::string UserName;
    std::int32_t UserLevel = 0;
    std::string ClientVersion;
};

// RFC 3986 percent-encoding: every byte but the unreserved characters.
std::string PercentEncode(std::string_view text);

// The bug report address: the support page, the language code in lower case, "/index.php" and the
// report's query. Every query value and the language code are encoded, so a player's name cannot
// add or change parameters. None when the support page is not a plain https address.
std::optional<std::string> BugReportUrl(const BugReportFacts& facts);

} // namespace mirelon::ui
