#pragma once

#include <cstdint>

namespace mirelon::server {

enum class EmployeeType : std::int32_t { Gardener = 0, Garbageman = 1, Zookeeper = 2 };

// The employee manager (visitors and employees area).
class IEmployeeManager {
public:
    virtual ~IEmployeeManager() = default;
    // The experience collected by employees of the type; reset false leaves it in place.
    virtual std::int32_t GetXpByEmployeeType(EmployeeType type, bool team, bool reset) = 0;
    // How many employees the player has hired (the list the manager keeps).
    virtual std::int32_t GetEmployeeCount() const = 0;
};

} // namespace mirelon::server
