#pragma once

#include <string_view>

namespace corvane::modules::core {

class IModule;

// Engine-log lines of a module, tagged with its class name; level 1 errors, 2 warnings, 3 info.
class ModuleLogger {
public:
    int LogLevel() const { return _logLevel; }
    void SetLogLevel(int level) { _logLevel = level; }

    void Log(const IModule& module, std::string_view msg) const;
    void LogWarning(const IModule& module, std::string_view msg) const;
    void LogError(const IModule& module, std::string_view msg) const;

private:
    int _logLevel = 3;
};

} // namespace corvane::modules::core
