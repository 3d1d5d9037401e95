#include "platform/core/Log.h"

#include <cstdio>

namespace mirelon::platform {
namespace {

Event<const LogEntry&>& Listeners() {
    static Event<const LogEntry&> listeners;
    return listeners;
}

bool& Echo() {
    static bool echo = true;
    return echo;
}

} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

void EngineLog::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    LogEntry entry{type, std::string(text), std::string(stackTrace)};
    if (Listeners().Count() == 0 && Echo()) {
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), entry.text.c_str());
    }
    Listeners().Raise(entry);
}

Subscription EngineLog::Listen(std::function<void(const LogEntry&)> listener) {
    return Listeners().Subscribe(std::move(listener));
}

void EngineLog::SetEchoToStderr(bool echo) { Echo() = echo; }

} // namespace mirelon::platform
