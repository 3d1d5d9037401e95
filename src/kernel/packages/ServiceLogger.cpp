/*
 * Builds tagged lines for services and passes them to the engine log when the level allows. The
 * three formatting methods expand their arguments with FormatComposite and then go through Log, so
 * tag and filter sit in one place. A bad format throws before the level is looked at, even when
 * the line would have been filtered out.
 */
#include "kernel/packages/ServiceLogger.h"

#include "kernel/packages/IService.h"
#include "kernel/packages/TypeNames.h"
#include "platform/core/Log.h"

#include <stdexcept>

namespace corvane::services::core {

using mirelon::platform::EngineLog;

void ServiceLogger::Log(const IService& service, std::string_view msg, LogTypes logType) const {
    std::string line = "<color=#ffee11><i>[" + RuntimeTypeName(service) + "]</i></color> - \"";
    line.append(msg);
    line += '"';
    // The numbers of LogTypes do not follow severity, so each case has its own threshold. A level
    // of 0 mutes all three.
    switch (logType) {
    case LogTypes::Error:
        if (_logLevel >= 1) {
            EngineLog::Error(line);
        }
        return;
    case LogTypes::Warning:
        if (_logLevel >= 2) {
            EngineLog::Warning(line);
        }
        return;
    case LogTypes::Log:
        if (_logLevel >= 3) {
            EngineLog::Info(line);
        }
        return;
    }
    throw std::out_of_range("logType");
}

void ServiceLogger::LogFormated(const IService& service, std::string_view format,
                                const std::vector<std::string>& args) const {
    Log(service, FormatComposite(format, args), LogTypes::Log);
}

void ServiceLogger::LogFormatedWarning(const IService& service, std::string_view format,
                                       const std::vector<std::string>& args) const {
    Log(service, FormatComposite(format, args), LogTypes::Warning);
}

void ServiceLogger::LogFormatedError(const IService& service, std::string_view format,
                                     const std::vector<std::string>& args) const {
    Log(service, FormatComposite(format, args), LogTypes::Error);
}

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are tested before items. With the single argument a, "{{{0}}}" gives a
        // brace, the argument and a brace: "{a}".
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            auto close = format.find('}', i);
            // Refuses an item without an end, "{0", and an empty one, "{}".
            if (close == std::string_view::npos || close == i + 1) {
                throw std::invalid_argument("Input string was not in a correct format.");
            }
            std::size_t index = 0;
            for (std::size_t j = i + 1; j < close; ++j) {
                // Only digits may stand in an item, so "{0:N2}" and "{ 0}" throw.
                if (format[j] < '0' || format[j] > '9') {
                    throw std::invalid_argument("Input string was not in a correct format.");
                }
                index = index * 10 + static_cast<std::size_t>(format[j] - '0');
                // Stops before a long number can overflow: with two arguments,
                // "{99999999999999999999}" breaks after the first 9, and the range test below
                // throws.
                if (index > args.size()) {
                    break;
                }
            }
            if (index >= args.size()) {
                throw std::invalid_argument(
                    "Index (zero based) must be greater than or equal to zero and less than "
                    "the size of the argument list.");
            }
            out += args[index];
            // The loop's ++i steps past the closing brace. The inserted text is not scanned again,
            // so braces in an argument stay as they are.
            i = close;
        } else if (c == '}') {
            throw std::invalid_argument("Input string was not in a correct format.");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace corvane::services::core
