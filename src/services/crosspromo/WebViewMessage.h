#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::services::crosspromo {

// One message of the cross-promotion page to the module, as the page's bridge sends it.
struct WebViewMessage {
    std::string action; // a CrossPromotionAction member name or number
    std::string message;
    std::string url;
    std::string log;
    std::int32_t targetGameId = 0;
    std::string page;
    std::string packageName;
    std::string promotedPackages;

    // None for text that is no JSON object; a member of another type reads as its default
    // (an action sent as a number reads as its decimal text).
    static std::optional<WebViewMessage> Read(const std::string& text);
};

} // namespace mirelon::services::crosspromo
