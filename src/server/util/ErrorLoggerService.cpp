/*
 * Turns error reports into calls on one JSON call object and hands the hash in each reply to
 * subscribers. ThrowException sends and OnReportAnswered listens on that same object.
 */
#include "server/util/ErrorLoggerService.h"

#include "server/transport/CorvaneJsonCallImpl.h"

namespace mirelon::server {

ErrorLoggerService::ErrorLoggerService(IRemoteServices& remoting)
    : BaseService(remoting, "Util"), throwException(*this, "throwException") {}

ErrorLoggerService::~ErrorLoggerService() = default;

void ErrorLoggerService::ThrowException(platform::LogType type, const std::string& error,
                                        const std::string& stacktrace, std::int32_t) {
    if (Terminated) {
        return;
    }
    try {
        // The trace replaces the message and is not joined to it: with both given, error is left
        // out of the request.
        SendRequest(throwException, std::string(platform::LogTypeName(type)),
                    stacktrace.empty() ? error : stacktrace);
    } catch (const std::exception&) {
        // A report that cannot be queued is dropped.
    }
}

platform::Subscription
ErrorLoggerService::OnReportAnswered(std::function<void(const std::string& hash)> handler) {
    // The lambda owns the handler and unwraps the response, so subscribers need not know the wire
    // type.
    return throwException.OnComplete(
        [handler = std::move(handler)](const ErrorLoggerResponse& response) { handler(response.Hash); });
}

} // namespace mirelon::server
