#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Log.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirelon::kernel {

class IMessageBus;

// The channel of error reports to the server ("throwException" of the "Util" service, which the
// server layer implements). Report types are the engine's log types, sent by name.
class IErrorReportSink {
public:
    virtual ~IErrorReportSink() = default;
    virtual void ThrowException(platform::LogType type, const std::string& error,
                                const std::string& stacktrace, std::int32_t logCount) = 0;
    // Every answer's error hash goes to the handler until the subscription is disposed.
    [[nodiscard]] virtual platform::Subscription
    OnReportAnswered(std::function<void(const std::string& hash)> handler) = 0;
};

// The error popup that can show the server's hash of a report.
class IErrorHashReceiver {
public:
    virtual ~IErrorHashReceiver() = default;
    virtual void AddErrorHash(const std::string& hash) = 0;
    // The reporter is being destroyed (the container goes before views kept across scenes): the
    // receiver must forget it.
    virtual void ReporterGone() {}
};

// Shows the error popup for reported errors and sends the first 3 errors and the first 14
// warnings of a run to the server. Reports never carry a credential: registered secrets (the
// device identity, the session id, a password) and long hexadecimal runs that look like one are
// replaced by "***" before anything is sent.
class ErrorLogger {
public:
    using Inject = kernel::Inject<IErrorReportSink>;
    explicit ErrorLogger(IErrorReportSink& service);
    virtual ~ErrorLogger();

    void LogError(platform::LogType type, const std::string& log, const std::string& stacktrace);
    void ResetErrorCount();
    // Sent directly as type Log, neither counted nor shown.
    void LogAssetLoadingError(const std::string& resourceName);

    void SetErrorNotification(IErrorHashReceiver* notification) { _notification = notification; }
    void ResetErrorNotification() { _notification = nullptr; }
    void LogError_OnComplete(const std::string& hash);

    // A value that must never reach a report; values shorter than 6 characters are ignored.
    void AddSecret(std::string secret);
    std::string Scrub(std::string text) const;

    // Development builds show the report's text in the popup; release builds (default) do not.
    void SetDevelopmentBuild(bool developmentBuild) { _developmentBuild = developmentBuild; }

    static constexpr std::int32_t MaxReportedErrors = 3;
    static constexpr std::int32_t MaxReportedWarnings = 14;

private:
    void Send(platform::LogType type, const std::string& log, const std::string& stacktrace,
              std::int32_t logCount);

    IErrorReportSink* _service; // never null
    IErrorHashReceiver* _notification = nullptr;
    std::int32_t _loggedErrors = 0;
    std::int32_t _loggedWarnings = 0;
    bool _developmentBuild = false;
    std::vector<std::string> _secrets;
    platform::Subscription _answered;
    MessageSender _sender{this};
};

} // namespace mirelon::kernel
