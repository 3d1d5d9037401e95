#include "server/transport/StandardJsonConverter.h"

#include "kernel/services/ErrorLogger.h"

#include <algorithm>

namespace mirelon::server {

namespace {

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// A warning of a read (a record of a family type nobody knows, a bad value that fell back to its
// default or was left out) is reported like any other warning of the game, so it reaches the
// server's error reports and not only the engine log.
platform::json::ReadOptions OptionsFor(bool replaceValues, const kernel::Later<kernel::ErrorLogger>& errors) {
    platform::json::ReadOptions options;
    options.replaceValues = replaceValues;
    options.warn = [&errors](const std::string& text) {
        platform::EngineLog::Warning(text);
        if (kernel::ErrorLogger* errorLogger = errors.Get()) {
            errorLogger->LogError(platform::LogType::Warning, text, "");
        }
    };
    return options;
}

} // namespace

std::string StandardJsonConverter::Serialize(const WriteTarget& target) const {
    return target.write(target.object);
}

bool StandardJsonConverter::Deserialize(const ReadTarget& target, std::string_view text) const {
    if (IsBlank(text)) {
        return false;
    }
    // A new object is read like an existing one: lists a constructor filled are appended to.
    ReadFrom(target, text, false);
    return true;
}

void StandardJsonConverter::Populate(const ReadTarget& target, std::string_view text,
                                     bool replaceValues) const {
    ReadFrom(target, text, replaceValues);
}

void StandardJsonConverter::ReadFrom(const ReadTarget& target, std::string_view text,
                                     bool replaceValues) const {
    if (text.size() > LargeText) {
        // The whole text is checked before anything is read, so a text that is not JSON changes
        // nothing here either.
        const platform::json::TextDocument document(text);
        if (target.inspect != nullptr) {
            (*target.inspect)(ReplyRoot{document.Root()});
        }
        target.readText(target.object, document.Root(), OptionsFor(replaceValues, _errors));
        return;
    }
    const platform::json::FastParser::Document document = _parser->Parse(text);
    if (target.inspect != nullptr) {
        (*target.inspect)(ReplyRoot{document.Root()});
    }
    target.read(target.object, document.Root(), OptionsFor(replaceValues, _errors));
}

} // namespace mirelon::server
