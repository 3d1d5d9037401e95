/*
 * Sends each log entry to the listeners, or to standard error when there are none and the echo is
 * on. The listeners and the echo flag are process-wide state, and Write, Listen and
 * SetEchoToStderr touch them only under the one lock.
 */
#include "platform/core/Log.h"

#include "platform/core/ConsoleText.h"
#include "platform/core/Event.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace mirelon::platform {
namespace {

Event<const LogEntry&>& Listeners() {
    static Event<const LogEntry&> listeners;
    return listeners;
}

// Entries may come from any thread (the local server runs on its own); listeners see one at a
// time. Recursive, so a listener that logs does not deadlock.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

// Read and written only with the lock held.
bool& Echo() {
    static bool echo = true;
    return echo;
}

} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    case LogType::Exception:
        return "Exception";
    }
    // Reached only for a value outside the enumerators.
    return "Log";
}

void EngineLog::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    LogEntry entry{type, std::string(text), std::string(stackTrace)};
    std::lock_guard guard(Lock());
    if (Listeners().Count() == 0 && Echo()) {
        // Decided once, at the first echoed entry; later changes to NO_COLOR or to the stream have
        // no effect.
        static const bool colour = ConsoleUsesColour(ConsoleColour::Auto, STDERR_FILENO);
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), RenderConsoleText(entry.text, colour).c_str());
    }
    // Still under the lock, so a slow listener holds up other threads that log.
    Listeners().Raise(entry);
}

Subscription EngineLog::Listen(std::function<void(const LogEntry&)> listener) {
    std::lock_guard guard(Lock());
    auto sub = Listeners().Subscribe(std::move(listener));
    // Disposing takes the lock too, so a listener is not removed while another thread is raising
    // an entry.
    return Subscription([inner = std::make_shared<Subscription>(std::move(sub))] {
        std::lock_guard guard(Lock());
        inner->Dispose();
    });
}

void EngineLog::SetEchoToStderr(bool echo) {
    std::lock_guard guard(Lock());
    Echo() = echo;
}

} // namespace mirelon::platform
