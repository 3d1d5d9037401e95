/*
 * Links the game log, the engine log and the player-facing popups. Game log messages are forwarded
 * to the engine log, and errors also raise a popup. In the other direction, engine entries of type
 * Exception go to the ErrorLogger and then end the game through a TerminateGameMessage. HandleLog
 * skips other entry types, so errors forwarded by LoggingMessage are not handled a second time.
 */
#include "kernel/services/LogHandler.h"

#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/ErrorPopup.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Event.h"
#include "platform/core/GameDataError.h"

namespace mirelon::kernel {

LogHandler::LogHandler(GameLog& gameLog, bool developmentBuild)
    : _gameLog(gameLog), _developmentBuild(developmentBuild), _thread(std::this_thread::get_id()) {}

void LogHandler::Start() {
    // Replaces the thread noted in the constructor, before any listener exists: engine entries and
    // refusals raised on a thread other than the one calling Start are dropped.
    _thread = std::this_thread::get_id();
    _engineLog = platform::EngineLog::Listen([this](const platform::LogEntry& entry) {
        if (std::this_thread::get_id() == _thread) {
            HandleLog(entry.text, entry.stackTrace, entry.type);
        }
    });
    _refusedActions = platform::RefusedActions::Listen([this](const std::string& reason) {
        if (std::this_thread::get_id() == _thread) {
            PublishRefusalPopup(_sender, reason);
        }
    });
    _loggingMessage =
        _gameLog.LoggingMessage().Subscribe([this](const LogEventArgs& e) { LoggingMessage(e); });
}

void LogHandler::LoggingMessage(const LogEventArgs& e) {
    switch (e.level) {
    case LogLevel::Trace:
    case LogLevel::Log:
        platform::EngineLog::Info(e.message);
        break;
    case LogLevel::Warning:
        platform::EngineLog::Warning(e.message);
        break;
    case LogLevel::Error:
        platform::EngineLog::Error(e.message);
        // Development builds show at most the first 250 characters, so a message of 300 is cut and
        // one of 40 appears whole; other builds pass an empty text.
        PublishErrorPopup(_sender, _developmentBuild ? e.message.substr(0, 250) : std::string(),
                          LogErrorDescription);
        break;
    }
}

void LogHandler::HandleLog(const std::string& log, const std::string& stackTrace, platform::LogType type) {
    // Only the latest exception text is remembered: the sequence A, A, B, A is handled three
    // times.
    if (type != platform::LogType::Exception || log == _lastLog) {
        return;
    }
    // Stored before the handling starts, so the same text logged again during it is turned away
    // above.
    _lastLog = log;
    try {
        // Only errorText is shortened: "Boom [0x00000] in Foo" gives "Boom ", while the full log
        // still goes into the detail text and the message.
        const std::size_t marker = log.find("[0x00000]");
        const std::string errorText = marker == std::string::npos ? log : log.substr(0, marker);
        // No call stack is at hand in C++ where the engine gives none.
        const std::string stack = stackTrace;
        IServiceLocator* locator = ServiceLocator::Instance();
        if (auto* errorLogger = locator != nullptr ? locator->GetService<ErrorLogger>() : nullptr) {
            errorLogger->LogError(platform::LogType::Exception, errorText, log + " " + stack + "\n\n");
        }
        // Looked up separately from the logger, so the game is still told to terminate when no
        // ErrorLogger is registered.
        if (auto* bus = locator != nullptr ? locator->GetService<IMessageBus>() : nullptr) {
            bus->Publish(TerminateGameMessage(_sender, TerminateError::ForceRestart, WebErrorInfo{-4, log}));
        }
    } catch (const std::exception& e) {
        // Written as an error, not an exception, so it cannot come back here.
        platform::EngineLog::Error(std::string("Exception in ErrorLogger: ") + e.what());
    }
}

} // namespace mirelon::kernel
