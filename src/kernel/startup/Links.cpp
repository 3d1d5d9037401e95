/*
 * Checks and takes apart the links the game follows. ClassifyLink sorts in-game links into browser
 * addresses, by way of IsWebAddress, and a fixed set of actions. ParseDeepLink splits an app link
 * into a type and its parameters and reports failure in the result instead of throwing.
 */
#include "kernel/startup/Links.h"

#include "kernel/values/StringUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace mirelon::kernel {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because std::tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Keeps empty parts and returns at least one, so front() is valid even for an empty text: "a//b"
// gives "a", "" and "b". The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

constexpr std::array<std::pair<std::string_view, DeepLinkType>, 5> DeepLinkTypes{{
    {"None", DeepLinkType::None},
    {"RecruitFriend", DeepLinkType::RecruitFriend},
    {"Item", DeepLinkType::Item},
    {"Booster", DeepLinkType::Booster},
    {"Club", DeepLinkType::Club},
}};

// Accepts an exact member name or its number. With five entries "2" passes, while "5", "-1" and
// "2x" do not.
std::optional<DeepLinkType> DeepLinkTypeOf(std::string_view name) {
    for (const auto& [member, type] : DeepLinkTypes) {
        if (member == name) {
            return type;
        }
    }
    int number = 0;
    const auto* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, number);
    // Only the numbers of members: a link must not carry a type the consumers do not know.
    if (!name.empty() && ec == std::errc() && ptr == end && number >= 0 &&
        number < static_cast<int>(DeepLinkTypes.size())) {
        return static_cast<DeepLinkType>(number);
    }
    return std::nullopt;
}

} // namespace

bool IsWebAddress(std::string_view link) {
    const std::size_t separator = link.find("://");
    if (separator == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = link.substr(0, separator);
    if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) {
        return false;
    }
    // Backslashes are refused along with blanks and control characters, since some URL parsers
    // read them as slashes and would find another host.
    const bool clean = std::none_of(link.begin(), link.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '\\';
    });
    if (!clean) {
        return false;
    }
    const std::string_view rest = link.substr(separator + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Drops user information up to the last '@', so "me@host:80" leaves "host:80".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    // A bracketed IPv6 host contains colons itself, so it is cut behind the ']': "[::1]:80" gives
    // "[::1]". Without a ']' npos + 1 wraps to 0, the host is empty and the link is refused.
    const std::string_view host =
        authority.substr(0, authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':'));
    return !host.empty();
}

LinkTarget ClassifyLink(std::string_view link) {
    if (IsWebAddress(link)) {
        return LinkTarget::Browser;
    }
    constexpr std::string_view Action = "action:";
    if (!link.starts_with(Action)) {
        return LinkTarget::Invalid;
    }
    const std::string_view action = link.substr(Action.size());
    if (EqualsIgnoringCase(action, "Payment")) {
        return LinkTarget::PaymentWindow;
    }
    if (EqualsIgnoringCase(action, "Shop")) {
        return LinkTarget::ShopWindow;
    }
    // An unknown action is still a well-formed action link, so it is not Invalid.
    return LinkTarget::NoAction;
}

ParsedDeepLink ParseDeepLink(std::string_view url) {
    ParsedDeepLink parsed;
    std::vector<std::string_view> halves;
    std::size_t start = 0;
    for (std::size_t at = url.find("://"); at != std::string_view::npos; at = url.find("://", start)) {
        halves.push_back(url.substr(start, at - start));
        start = at + 3;
    }
    halves.push_back(url.substr(start));
    // Exactly one "://" is allowed, and one inside the query counts too. The scheme itself is not
    // checked.
    if (halves.size() != 2) {
        parsed.Error = ParsedDeepLink::Failure::NotALink;
        return parsed;
    }
    const std::string_view path = halves[1].substr(0, halves[1].find('?'));
    const std::vector<std::string_view> segments = Split(path, '/');
    // Stored before the type check so that the caller can name an unknown type in its warning.
    parsed.TypeName = StringUtils::ToPascalCase(segments.front());
    const auto type = DeepLinkTypeOf(parsed.TypeName);
    if (!type) {
        parsed.Error = ParsedDeepLink::Failure::UnknownType;
        return parsed;
    }
    parsed.Type = *type;
    // The segments behind the type become parameters, copied because they are views into url. A
    // path "item/42/" gives "42" and an empty one.
    for (std::size_t i = 1; i < segments.size(); ++i) {
        parsed.Parameters.emplace_back(segments[i]);
    }
    return parsed;
}

} // namespace mirelon::kernel
