#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::park {

// An employee team's contract as the simulation tick checks it.
struct EmployeeContract {
    kernel::MongoId TeamId;
    // Seconds left on the contract; 0 or less when it has run out.
    std::int64_t RemainingSeconds = 0;
    bool Expired = false;
};

// The employee area's side of the simulation tick.
class IEmployeeContracts {
public:
    virtual ~IEmployeeContracts() = default;
    // The teams of the own park record in record order; nullopt while the own park has no record.
    virtual std::optional<std::vector<EmployeeContract>> OwnParkContracts() const = 0;
    // Executes the expire-employee command of the team.
    virtual void ExpireEmployeeTeam(const kernel::MongoId& teamId) = 0;
};

// The player service's fetch of the server-side notifications (the popup area answers it).
class IServerNotifications {
public:
    virtual ~IServerNotifications() = default;
    virtual void GetNotifications() = 0;
};

} // namespace mirelon::park
