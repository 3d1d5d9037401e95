// Links from outside: in-game link texts from the server, the app link the client was opened with,
// and endpoint URLs. Classification and parsing never crash, and what is let through is what the
// rules allow: only clean http(s) addresses reach the browser, only https or loopback http is
// requested.

#include "FuzzSupport.h"
#include "kernel/startup/Links.h"
#include "platform/net/UrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kernel = mirelon::kernel;

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Clean(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    const std::string lower = Lower(link);

    const bool web = kernel::IsWebAddress(link);
    FUZZ_CHECK(!web || lower.starts_with("http://") || lower.starts_with("https://"), link);
    FUZZ_CHECK(!web || Clean(link), link);
    const kernel::LinkTarget target = kernel::ClassifyLink(link);
    FUZZ_CHECK((target == kernel::LinkTarget::Browser) == web, link);
    FUZZ_CHECK(target == kernel::LinkTarget::Browser || target == kernel::LinkTarget::Invalid ||
                   link.starts_with("action:"),
               link);

    const kernel::ParsedDeepLink parsed = kernel::ParseDeepLink(link);
    if (parsed.Error == kernel::ParsedDeepLink::Failure::None) {
        FUZZ_CHECK(link.find("://") != std::string_view::npos, link);
    } else {
        FUZZ_CHECK(parsed.Parameters.empty(), link);
    }

    if (!mirelon::platform::UrlRefusal(link)) {
        // The URL library, like the transfer, reads up to a NUL byte.
        const std::string_view used = link.substr(0, link.find('\0'));
        FUZZ_CHECK(lower.starts_with("https:") || lower.starts_with("http:"), link);
        FUZZ_CHECK(Clean(used), "a URL that may be requested has no blanks or control characters");
    }
    return 0;
}
