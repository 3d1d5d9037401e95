#pragma once

#include "kernel/services/ErrorLogger.h"
#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <string>

namespace mirelon::server {

struct ErrorLoggerResponse {
    std::string Hash;

    template <class V> void Visit(V& v) { v("Hash", Hash); }
};

// The error reports' channel: "throwException" of the service "Util" (capital U, not "util").
class ErrorLoggerService : public BaseService, public kernel::IErrorReportSink {
public:
    using Inject = kernel::Inject<IRemoteServices>;
    explicit ErrorLoggerService(IRemoteServices& remoting);
    ~ErrorLoggerService() override;

    // Sends [type name, stacktrace when not empty, else error]; logCount is not sent. Failures to
    // queue are swallowed: reporting never fails the game.
    void ThrowException(platform::LogType type, const std::string& error, const std::string& stacktrace,
                        std::int32_t logCount) override;
    platform::Subscription OnReportAnswered(std::function<void(const std::string& hash)> handler) override;

    // When true, reports are dropped.
    bool Terminated = false;
    CorvaneJsonCall<ErrorLoggerResponse> throwException;
};

} // namespace mirelon::server
