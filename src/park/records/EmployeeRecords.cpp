/*
 * Gives work types their command text and decides whether a hired contract has run out, with the
 * current time passed in by the caller in seconds.
 */
#include "park/records/EmployeeRecords.h"

#include <algorithm>
#include <cctype>

namespace mirelon::park {

std::string WorkTypeWireName(EmployeeWorkType type) {
    for (const auto& member : platform::json::EnumNames<EmployeeWorkType>::Members) {
        if (member.value == type) {
            std::string name(member.name);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return name;
        }
    }
    return "unknown";
}

std::int64_t VOEmployeeTeam::RemainingSeconds(std::int64_t nowSeconds) const {
    if (!ContractTime) {
        return 0;
    }
    return std::max<std::int64_t>(0, ContractTime->ToLong() - nowSeconds);
}

bool IsEmployeeExpired(const VOEmployee& employee, const std::vector<VOEmployeeTeam*>* teams,
                       std::int64_t nowSeconds) {
    if (teams == nullptr) {
        return false;
    }
    for (const VOEmployeeTeam* team : *teams) {
        if (team != nullptr && team->Id.ToString() == employee.EmployeeTeamId) {
            // Without a contract time the remaining seconds are 0, so the team counts as expired.
            // For an end of 1000, now 999 leaves 1 second and is not expired; now 1000 leaves 0
            // and is.
            return team->Expired || team->RemainingSeconds(nowSeconds) < 1;
        }
    }
    return false;
}

} // namespace mirelon::park
