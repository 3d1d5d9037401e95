#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::services::core {

class IService;

enum class LogTypes { Log = 0, Error = 1, Warning = 2 };

// Writes a service's lines to the engine log, tagged with the service's class name.
// The level filters: 1 errors, 2 also warnings, 3 also info lines.
class ServiceLogger {
public:
    static constexpr int DefaultLogLevel = 3;

    int LogLevel() const { return _logLevel; }
    void SetLogLevel(int level) { _logLevel = level; }

    // Throws std::out_of_range for a logType outside the enumeration.
    void Log(const IService& service, std::string_view msg, LogTypes logType = LogTypes::Log) const;
    void LogFormated(const IService& service, std::string_view format,
                     const std::vector<std::string>& args) const;
    void LogFormatedWarning(const IService& service, std::string_view format,
                            const std::vector<std::string>& args) const;
    void LogFormatedError(const IService& service, std::string_view format,
                          const std::vector<std::string>& args) const;

private:
    int _logLevel = DefaultLogLevel;
};

// Composite formatting: "{0}", "{1}" … are replaced by the arguments; "{{" and "}}" are braces.
// Throws std::invalid_argument for a malformed item or an index without an argument.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

} // namespace corvane::services::core
