#pragma once

#include <cstdint>
#include <string>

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

} // namespace mirelon::kernel
