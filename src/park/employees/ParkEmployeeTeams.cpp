/*
 * Holds the own park's record and answers the team list straight from it. The constructor
 * subscribes OnPark, which passes a park on only while the instance manager reports the own one;
 * OnOwnPark stores it and fills in missing team ids.
 */
#include "park/employees/ParkEmployeeTeams.h"

#include "park/instances/IInstanceManager.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"

#include <utility>

namespace mirelon::park {

ParkEmployeeTeams::ParkEmployeeTeams(kernel::IMessageBus& bus, IInstanceManager& instances)
    : _instances(instances) {
    _token = bus.Subscribe<ParkMessage>([this](const ParkMessage& message) { OnPark(message); });
}

ParkEmployeeTeams::~ParkEmployeeTeams() = default;

const std::vector<VOEmployeeTeam>& ParkEmployeeTeams::EmployeeTeams() const {
    // The function returns a reference, so the empty answer needs a list that outlives the call.
    static const std::vector<VOEmployeeTeam> none;
    return _park ? _park->EmployeeTeams : none;
}

void ParkEmployeeTeams::OnPark(const ParkMessage& message) {
    if (message.Park() && _instances.IsOwn()) {
        OnOwnPark(message.Park());
    }
}

void ParkEmployeeTeams::OnOwnPark(std::shared_ptr<VOPark> park) {
    // Lists handed out earlier belong to the previous record, which this assignment may release.
    _park = std::move(park);
    if (!_park) {
        return;
    }
    for (VOEmployeeTeam& team : _park->EmployeeTeams) {
        for (VOEmployee& employee : team.Employees) {
            if (employee.EmployeeTeamId.empty()) {
                employee.EmployeeTeamId = team.Id.ToString();
            }
        }
    }
}

} // namespace mirelon::park
