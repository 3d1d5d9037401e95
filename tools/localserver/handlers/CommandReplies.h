#pragma once

#include "localserver/RpcDispatcher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace mirelon::localserver {

// Payment failure codes ("error_reason") as the client reads them.
inline constexpr int FailureLevel = 1;
inline constexpr int FailureBalance = 2;
inline constexpr int FailureBalancePremium = 3;
inline constexpr int FailureInvalid = 4;

// A refused batch entry; the client logs "message".
CommandOutcome Refused(const std::string& reason);

// A paid command the server would not charge: the entry succeeds with "Result" 1, so the client's
// payment handling reads the failure code and gives the price back.
CommandOutcome PaymentFault(int errorReason, const std::string& detail);

// Unix seconds of the system clock, for handlers that take no clock of their own.
std::int64_t SystemUnixNow();

// Unix seconds of the server's clock.
using ServerClock = std::function<std::int64_t()>;

// A command handler that takes the server's "now" as a fourth argument, read from `clock` once per
// entry; without a clock, the system clock.
template <class Handler> CommandHandler Timed(ServerClock clock, Handler handler) {
    if (!clock) {
        clock = SystemUnixNow;
    }
    return [clock = std::move(clock), handler = std::move(handler)](const nlohmann::json& entry,
                                                                    Session& session, ServerState& state) {
        return handler(entry, session, state, clock());
    };
}

} // namespace mirelon::localserver
