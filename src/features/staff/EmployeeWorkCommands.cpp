/*
 * Turns the logged XP of one employee kind into player XP: the manager sums and resets the
 * matching work-log lines, the placement grant pays the sum out from a screen point, and a
 * staff-changed message follows.
 */
#include "features/staff/EmployeeWorkCommands.h"

#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/objects/PlacementSeams.h"
#include "server/account/IStatistics.h"

namespace mirelon::features {

GrantEmployeeTypeXPCommand::GrantEmployeeTypeXPCommand(EmployeeManager& manager, server::EmployeeType type,
                                                       server::ScreenPoint spawnPosition, bool team)
    : _manager(manager), _type(type), _spawnPosition(spawnPosition), _team(team) {}

void GrantEmployeeTypeXPCommand::ExecuteCommand() {
    if (_statistics != nullptr) {
        _statistics->IncrementStat(StatisticName, 1);
    }
    _clientXp = _manager.GetXpByEmployeeType(_type, _team, true);
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    // A sum of 0 grants nothing, but the message below still goes out, so listeners refresh either
    // way.
    if (auto* grant = locator != nullptr ? locator->GetService<park::IPlacementXpGrant>() : nullptr;
        grant != nullptr && _clientXp > 0) {
        grant->GrantXpFromScreen(_clientXp, _spawnPosition);
    }
    // Reset lines are never removed, so the team is still found after the collection.
    _employeeType = _manager.FirstTeamTemplateWithWork(_type, _team);
    // Published last, so a listener that reads the command finds both its XP and its team template
    // id filled in.
    _manager.Bus().Publish(EmployeesChangedMessage(shared_from_this()));
}

} // namespace mirelon::features
