#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::kernel {

enum class TerminateError : std::int32_t {
    UncaughtException = 0,
    CriticalCommunicationFault = 1,
    CriticalCommunicationTimeout = 2,
    ForceRestart = 3,
    WrongCredentials = 4,
    AbsentTimeExceeded = 5,
    SteamClientNotRunning = 6,
    AccountBanned = 7,
};

// What the termination needs of a failed server call: its code and message (the server layer's
// WebError carries more).
struct WebErrorInfo {
    std::int32_t Code = 0;
    std::string Message;
};

// A fatal condition. The scene root alone decides what follows: an error popup with a reload, a
// maintenance or unavailability notice, a support link or an immediate reload.
class TerminateGameMessage : public MessageBase {
public:
    TerminateGameMessage(SenderRef sender, TerminateError errorType,
                         std::optional<WebErrorInfo> error = std::nullopt)
        : MessageBase(std::move(sender)), _errorType(errorType), _error(std::move(error)) {}
    TerminateError ErrorType() const { return _errorType; }
    const std::optional<WebErrorInfo>& Error() const { return _error; }

private:
    TerminateError _errorType;
    std::optional<WebErrorInfo> _error;
};

} // namespace mirelon::kernel
