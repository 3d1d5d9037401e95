/*
 * Turns the JSON text sent by the promotion page into a WebViewMessage, field by field, so that
 * one odd member does not reject the whole message.
 */
#include "services/crosspromo/WebViewMessage.h"

#include <nlohmann/json.hpp>

namespace mirelon::services::crosspromo {

namespace {

std::string Text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::optional<WebViewMessage> WebViewMessage::Read(const std::string& text) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so returns none below.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    WebViewMessage read;
    // An integer 3 becomes "3", while 3.5 goes to Text() and reads as empty.
    if (const auto action = object.find("action"); action != object.end() && action->is_number_integer()) {
        read.action = std::to_string(action->get<std::int64_t>());
    } else {
        read.action = Text(object, "action");
    }
    read.message = Text(object, "message");
    read.url = Text(object, "url");
    read.log = Text(object, "log");
    // The range is checked at 64 bits before narrowing: 2147483648 leaves targetGameId at 0
    // instead of wrapping.
    if (const auto id = object.find("targetGameId"); id != object.end() && id->is_number_integer() &&
                                                     id->get<std::int64_t>() >= INT32_MIN &&
                                                     id->get<std::int64_t>() <= INT32_MAX) {
        read.targetGameId = id->get<std::int32_t>();
    }
    read.page = Text(object, "page");
    read.packageName = Text(object, "packageName");
    read.promotedPackages = Text(object, "promotedPackages");
    return read;
}

} // namespace mirelon::services::crosspromo
