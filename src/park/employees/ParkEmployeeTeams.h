#pragma once

#include "kernel/services/IMessageBus.h"
#include "park/employees/EmployeeSeams.h"

#include <memory>
#include <vector>

namespace mirelon::park {

class IInstanceManager;
class ParkMessage;
class VOPark;

// The own park's employee teams, as the park record brings them: taken from each ParkMessage of the
// own park (a foreign park's record leaves them alone). An employee is listed inside its team, so
// one whose record names no team takes the id of the team that lists it; an id the record names
// is kept.
class ParkEmployeeTeams final : public IEmployeeTeams {
public:
    ParkEmployeeTeams(kernel::IMessageBus& bus, IInstanceManager& instances);
    ~ParkEmployeeTeams() override;

    // Empty until the own park has arrived.
    const std::vector<VOEmployeeTeam>& EmployeeTeams() const override;

private:
    void OnPark(const ParkMessage& message);
    void OnOwnPark(std::shared_ptr<VOPark> park);

    IInstanceManager& _instances;
    std::shared_ptr<VOPark> _park;
    kernel::MessageSubscriptionToken _token;
};

} // namespace mirelon::park
