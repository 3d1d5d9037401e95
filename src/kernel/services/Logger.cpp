/*
 * Sends each line either to the handlers of the registered GameLog or, when there is no such log
 * or nobody listens, straight to the engine log. The WebError overload and TimeLog build their
 * text and take the same path. The timing calls share one mark held by the GameLog and do nothing
 * without it.
 */
#include "kernel/services/Logger.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace mirelon::kernel {

GameLog::GameLog() : _loggingMessage(std::make_unique<platform::Event<const LogEventArgs&>>()) {}

// Defined here because the unique_ptr needs the complete event type to destroy it, and the header
// has only a forward declaration.
GameLog::~GameLog() = default;

std::int64_t GameLog::SinceMark() const {
    // The cast drops the fraction, so 1.9 ms counts as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 _lastTimelog)
        .count();
}

GameLog* Logger::Current() {
    IServiceLocator* locator = ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<GameLog>() : nullptr;
}

void Logger::Log(std::string_view message, LogLevel level) {
    if (GameLog* log = Current(); log != nullptr && log->LoggingMessage().Count() > 0) {
        log->LoggingMessage().Raise(LogEventArgs{std::string(message), level});
        return;
    }
    // Before the game log is up (early start-up, tools, tests) the line still reaches the engine
    // log; only the error popup needs the handler.
    switch (level) {
    case LogLevel::Trace:
    case LogLevel::Log:
        platform::EngineLog::Info(message);
        break;
    case LogLevel::Warning:
        platform::EngineLog::Warning(message);
        break;
    case LogLevel::Error:
        platform::EngineLog::Error(message);
        break;
    }
}

void Logger::Log(const WebError& error) {
    std::string text = error.message + "\n";
    for (const std::string& value : error.data) {
        text += value;
        text += '\n';
    }
    Log(text, LogLevel::Error);
}

void Logger::ResetTime() {
    if (GameLog* log = Current()) {
        log->ResetTime();
    }
}

void Logger::TimeLog(std::string_view tag) {
    if (GameLog* log = Current()) {
        Log("[time:m]" + std::string(tag) + " took " + std::to_string(log->SinceMark()) + "ms",
            LogLevel::Log);
        // Set after the line is logged, so time spent in log handlers is not charged to the next
        // interval.
        log->ResetTime();
    }
}

} // namespace mirelon::kernel
