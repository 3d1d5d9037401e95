#pragma once

#include "kernel/services/WebError.h"
#include "platform/core/EventFwd.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mirelon::kernel {

enum class LogLevel { Trace = 0, Log = 1, Warning = 2, Error = 3 };

struct LogEventArgs {
    std::string message;
    LogLevel level = LogLevel::Log;
};

// The game log's event and its timing mark. The scene root makes one and registers it with the
// service locator; the log handler listens to it. Until it is registered, Logger does nothing.
class GameLog {
public:
    GameLog();
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    platform::Event<const LogEventArgs&>& LoggingMessage() { return *_loggingMessage; }

    void ResetTime() { _lastTimelog = std::chrono::steady_clock::now(); }
    // Milliseconds since the mark.
    std::int64_t SinceMark() const;

private:
    // Held by pointer so that the many includers of this header need not see the event machinery.
    std::unique_ptr<platform::Event<const LogEventArgs&>> _loggingMessage;
    std::chrono::steady_clock::time_point _lastTimelog = std::chrono::steady_clock::now();
};

// The game's log: Log(message, level) raises GameLog's event; callers lead with a coloured area
// tag ("<color=#ffd500>[Init]</color> "). A line of level Error also asks for the error popup.
class Logger {
public:
    static void Log(std::string_view message, LogLevel level);
    // The error's message and each of its data values on a line of its own, at level Error.
    static void Log(const WebError& error);
    static void ResetTime();
    // "[time:m]<tag> took <n>ms" since the last mark, at level Log; then sets the mark.
    static void TimeLog(std::string_view tag);

    // The registered game log, or nullptr.
    static GameLog* Current();
};

} // namespace mirelon::kernel
