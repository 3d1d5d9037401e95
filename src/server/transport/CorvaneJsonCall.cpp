/*
 * Holds the parts of a JSON call that need no knowledge of its result type: trimming and
 * classifying text, splitting data into texts, logging, and spotting a server exception that
 * demands a restart. CheckServerException searches the raw text first and walks the parsed reply
 * only on a hit. A complete restart demand goes out through PublishTermination, an incomplete one
 * is only logged.
 */
#include "platform/core/LogExcerpt.h"
#include "server/transport/CorvaneJsonCallImpl.h"

#include <cctype>

namespace mirelon::server::detail {

std::string ResultTypeName(const std::type_info& type) {
    return kernel::ShortTypeName(type);
}

// Counts bytes; a text no longer than count comes back whole.
std::string LastCharacters(std::string_view text, std::size_t count) {
    return std::string(text.size() > count ? text.substr(text.size() - count) : text);
}

bool IsBlankOrNull(std::string_view text) {
    // The cast matters: isspace is undefined for negative values, which bytes above 127 become
    // where char is signed.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    // Compared after trimming, so " null " counts, while the quoted JSON string "null" does not.
    return text.empty() || text == "null";
}

// Strings lose their JSON quotes and other values are dumped: ["a",1,null] gives a, 1 and null, a
// lone 7 gives one text, and a lone null gives an empty list.
std::vector<std::string> DataTexts(const nlohmann::json& data) {
    std::vector<std::string> texts;
    if (!data.is_array()) {
        if (!data.is_null()) {
            texts.push_back(data.is_string() ? data.get<std::string>() : data.dump());
        }
        return texts;
    }
    for (const nlohmann::json& value : data) {
        texts.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return texts;
}

void LogResponse(const IRemoteServices* remoting, const std::string& method, const std::string& text) {
    // Reply bodies carry the player's identifiers: only development builds log them.
    if (remoting != nullptr && remoting->LogsReplyBodies()) {
        platform::EngineLog::Info("<color=#0fab1c>[Response]</color>" + method + ": " +
                                  platform::LogExcerpt(text));
    } else {
        platform::EngineLog::Info("<color=#0fab1c>[Response]</color>" + method + ": " +
                                  std::to_string(text.size()) + " bytes");
    }
}

void LogParsingError(const IRemoteServices* remoting, const std::string& method, const std::string& typeName,
                     const std::exception& error, const std::string& text) {
    std::string line = "<color=#8f0000>[JSON Parsing Error]</color> " + method + ": " + typeName + " | " +
                       error.what() + " | " + " | " + " | " + " | ";
    // As in LogResponse, a null remoting means that only the size is logged.
    line += remoting != nullptr && remoting->LogsReplyBodies() ? platform::LogExcerpt(text)
                                                               : std::to_string(text.size()) + " bytes";
    platform::EngineLog::Info(line);
}

namespace {

// The member of that exact name (the last one, as the object model keeps duplicates).
template <class Node> std::optional<Node> ExactMember(const Node& object, std::string_view key) {
    std::optional<Node> found;
    // Other kinds simply have no members, so callers can look inside a value without checking its
    // kind first.
    if (object.Kind() == platform::json::JsonKind::Object) {
        object.ForEachMember([&](std::string_view name, const Node& value) {
            if (name == key) {
                // Overwritten on each match, which is what makes the last duplicate win.
                found = value;
            }
        });
    }
    return found;
}

template <class Node> void CheckServerExceptionIn(const kernel::MessageSender& sender, const Node& root) {
    using platform::json::JsonKind;
    const auto result = ExactMember(root, "result");
    const auto exception = result ? ExactMember(*result, "exception") : std::nullopt;
    if (!exception || exception->Kind() != JsonKind::Object) {
        return;
    }
    const auto forceRestart = ExactMember(*exception, "forceRestart");
    // Only the boolean true counts; the text "true" or the number 1 ends the check here.
    if (!forceRestart || forceRestart->Kind() != JsonKind::Boolean || !forceRestart->Load().boolean) {
        return;
    }
    const auto message = ExactMember(*exception, "message");
    const bool messageIsText = message && message->Kind() == JsonKind::String;
    // Copied outside the try so that the catch can still log it; empty when the message is missing
    // or not a text.
    const std::string messageText = messageIsText ? std::string(message->Load().text) : std::string();
    try {
        const auto code = ExactMember(*exception, "code");
        if (!messageIsText || !code || code->Kind() != JsonKind::Integer) {
            // Caught below, so a demand without a usable code or message is logged and does not
            // end the game.
            throw std::runtime_error("the server exception lacks its code or message");
        }
        const platform::json::Scalar value = code->Load();
        // Tested before the cast to 32 bits, which would otherwise turn 2147483648 into a negative
        // code.
        if (value.isUnsigned || value.integer < std::numeric_limits<std::int32_t>::min() ||
            value.integer > std::numeric_limits<std::int32_t>::max()) {
            throw std::runtime_error("the server exception's code is out of range");
        }
        PublishTermination(sender, kernel::TerminateError::ForceRestart,
                           WebError(messageText, static_cast<std::int32_t>(value.integer)));
    } catch (const std::exception&) {
        kernel::Logger::Log("<color=#0fab1c>[FireServerFault]</color> " + messageText,
                            kernel::LogLevel::Error);
    }
}

} // namespace

void CheckServerException(const kernel::MessageSender& sender, const std::string& text,
                          const ReplyRoot& root) {
    // Spares most of the work when the word is absent. A hit proves nothing yet, since the word
    // may stand in any string, so the walk decides. The text must be the one root was parsed from.
    if (text.find("exception") == std::string::npos) {
        return;
    }
    // The generic lambda lets one template serve whichever node type the variant holds.
    std::visit([&](const auto& node) { CheckServerExceptionIn(sender, node); }, root.node);
}

} // namespace mirelon::server::detail
