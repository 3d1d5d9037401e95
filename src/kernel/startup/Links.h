#pragma once

#include "kernel/messages/DeepLinkMessage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

// What an in-game link leads to.
enum class LinkTarget { Browser, PaymentWindow, ShopWindow, NoAction, Invalid };

// Only absolute http or https addresses go to the browser; "action:" links go only to the fixed
// action table (compared ignoring case); anything else is invalid.
LinkTarget ClassifyLink(std::string_view link);

// Whether the text is an absolute http or https URL with a host and no blanks or control
// characters.
bool IsWebAddress(std::string_view link);

// An app link, "scheme://type/param/...?query", taken apart.
struct ParsedDeepLink {
    enum class Failure { None, NotALink, UnknownType };
    Failure Error = Failure::None;
    std::string TypeName; // as converted to PascalCase
    DeepLinkType Type = DeepLinkType::None;
    std::vector<std::string> Parameters;
};

ParsedDeepLink ParseDeepLink(std::string_view url);

} // namespace mirelon::kernel
