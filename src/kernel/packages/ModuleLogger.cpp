#include "kernel/packages/ModuleLogger.h"

#include "kernel/packages/IModule.h"
#include "kernel/packages/TypeNames.h"
#include "platform/core/Log.h"

#include <string>

namespace corvane::modules::core {

using mirelon::platform::EngineLog;

namespace {
std::string Line(const char* colour, const IModule& module, std::string_view msg) {
    std::string line = colour;
    line += "[" + services::core::RuntimeTypeName(module) + "] </b></color> - <i>\"";
    line.append(msg);
    line += "\"</i>";
    return line;
}
} // namespace

void ModuleLogger::Log(const IModule& module, std::string_view msg) const {
    if (_logLevel >= 3) {
        EngineLog::Info(Line("<color=#ffee11><b> ", module, msg));
    }
}

void ModuleLogger::LogWarning(const IModule& module, std::string_view msg) const {
    if (_logLevel >= 2) {
        EngineLog::Warning(Line("<color=#ffa500><b> ", module, msg));
    }
}

void ModuleLogger::LogError(const IModule& module, std::string_view msg) const {
    if (_logLevel >= 1) {
        EngineLog::Error(Line("<color=#f23452><b> ", module, msg));
    }
}

} // namespace corvane::modules::core
