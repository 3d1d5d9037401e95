/*
 * Builds the two replies for a command that was not carried out, one failing the entry and one
 * carrying a failure code inside a successful entry, and reads the system clock in seconds.
 */
#include "localserver/handlers/CommandReplies.h"

#include <chrono>

namespace mirelon::localserver {

CommandOutcome Refused(const std::string& reason) {
    return CommandOutcome{false, "", nlohmann::json{{"message", reason}}};
}

CommandOutcome PaymentFault(int errorReason, const std::string& detail) {
    return CommandOutcome{
        true, "", nlohmann::json{{"Result", 1}, {"error_reason", errorReason}, {"Exception", detail}}};
}

std::int64_t SystemUnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace mirelon::localserver
