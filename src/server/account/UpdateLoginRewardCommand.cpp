/*
 * Writes the command's stored time into its transfer data, in the unix-time form that Visit uses.
 */
#include "server/account/UpdateLoginRewardCommand.h"

#include "kernel/values/EpochTime.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {

void UpdateLoginRewardCommand::AddTransferData(nlohmann::json& data) {
    data["client_time"] = kernel::DateTimeFromUnixConverter::WriteJson(_currentTime);
}

} // namespace mirelon::server
