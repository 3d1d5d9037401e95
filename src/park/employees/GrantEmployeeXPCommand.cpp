/*
 * Turns an employee's stored work XP into player XP. ValidateExecution turns away an employee
 * without a usable id; ExecuteCommand then fills the fields that Visit names for the payload,
 * empties the work log, grants the XP and raises the statistic.
 */
#include "park/employees/GrantEmployeeXPCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/WorkLog.h"
#include "park/objects/PlacementSeams.h"
#include "server/account/IStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::park {

GrantEmployeeXPCommand::GrantEmployeeXPCommand(EmployeeDataProvider& provider) : _provider(provider) {}

server::CommandResult GrantEmployeeXPCommand::ValidateExecution() const {
    if (_provider.Data().Id.IsNull() || _provider.Data().Id.ToString().empty()) {
        return server::CommandResult::Refused("the employee has no server id");
    }
    return server::CommandResult::Passed();
}

void GrantEmployeeXPCommand::ExecuteCommand() {
    VOEmployee& employee = _provider.Data();
    _instanceId = employee.Id.ToString();
    _teamId = employee.EmployeeTeamId;
    // Taking the XP also resets the lines it came from, so from here on the sum lives only in this
    // local.
    const std::int64_t xp = TakeCollectedXp(employee.WorkLog);
    // Several 32-bit lines can add up past 32 bits, so the sum is capped: 3,000,000,000 becomes
    // 2,147,483,647.
    _clientXp =
        static_cast<std::int32_t>(std::min<std::int64_t>(xp, std::numeric_limits<std::int32_t>::max()));
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    // Without a grant service, or with 0 XP, the log is still emptied and the statistic still
    // counts.
    if (auto* grant = locator != nullptr ? locator->GetService<IPlacementXpGrant>() : nullptr;
        grant != nullptr && _clientXp > 0) {
        const world::GameEntity* owner = _provider.Owner();
        const world::ISpatialModule* spatial = owner != nullptr ? owner->Spatial() : nullptr;
        grant->GrantXp(_clientXp, spatial != nullptr ? spatial->GetCell() : world::Cell());
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(StatisticName, 1);
    }
}

} // namespace mirelon::park
