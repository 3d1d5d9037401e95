#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/Logger.h"
#include "platform/core/Log.h"
#include "platform/core/Subscription.h"

#include <string>
#include <thread>

namespace mirelon::kernel {

// Turns the game log into engine log lines (an Error line also asks for the error popup), and
// each uncaught exception the engine logs into one server report and a termination that asks for
// a restart; an action refused for missing game data opens the error popup and the game goes on.
// Only entries written on the thread that started it are handled: the local server's
// threads also write to the engine log.
class LogHandler {
public:
    explicit LogHandler(GameLog& gameLog, bool developmentBuild = false);
    LogHandler(const LogHandler&) = delete;
    LogHandler& operator=(const LogHandler&) = delete;

    // Subscribes to the engine log and the game log; it stays subscribed while it lives.
    void Start();

    void LoggingMessage(const LogEventArgs& e);
    void HandleLog(const std::string& log, const std::string& stackTrace, platform::LogType type);

private:
    GameLog& _gameLog;
    bool _developmentBuild;
    std::string _lastLog;
    std::thread::id _thread;
    platform::Subscription _engineLog;
    platform::Subscription _loggingMessage;
    platform::Subscription _refusedActions;
    MessageSender _sender{this};
};

} // namespace mirelon::kernel
