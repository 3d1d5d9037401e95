#pragma once

#include "platform/core/Subscription.h"

#include <string>
#include <string_view>

namespace mirelon::platform {

// The engine's log: the one process-wide sink every layer writes to. The game's logger and the
// on-screen console listen here; tests attach a LogCapture.
enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string text;
    std::string stackTrace;
};

class EngineLog {
public:
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});
    static void Info(std::string_view text) { Write(LogType::Log, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }

    // Listeners receive every entry; with none attached the entry goes to standard error.
    [[nodiscard]] static Subscription Listen(std::function<void(const LogEntry&)> listener);

    // Mutes the default standard-error output (listeners still receive entries).
    static void SetEchoToStderr(bool echo);
};

} // namespace mirelon::platform
