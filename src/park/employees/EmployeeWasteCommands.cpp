/*
 * Credits employees for collecting loose waste or emptying a bin. Both commands validate first,
 * then fill a claim for the server, add the XP to the employee's work log and count a statistic,
 * and only at the end remove the waste or reset the bin. The XP rate comes from a game constant
 * that is reduced to a non-negative whole number, so a bad constant cannot take XP away.
 */
#include "park/employees/EmployeeWasteCommands.h"

#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "park/employees/EmployeeSeams.h"
#include "park/employees/WorkLog.h"
#include "park/records/VOParkObject.h"
#include "server/account/IStatistics.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirelon::park {

namespace {

constexpr const char* kXpConstant = kernel::constkeys::XpPerCollectedWaste;

bool HasId(const kernel::MongoId& id) {
    return !id.IsNull() && !id.ToString().empty();
}

// The work-log base every employee command names; refused without it, as the server could not
// credit anybody.
server::CommandResult CheckEmployee(const VOEmployee& employee) {
    if (!HasId(employee.Id)) {
        return server::CommandResult::Refused("the employee has no server id");
    }
    if (employee.EmployeeTeamId.empty()) {
        return server::CommandResult::Refused("the employee has no team");
    }
    return server::CommandResult::Passed();
}

// The claim names the employee and its team as the server credits them.
template <class Amount>
void Claim(EmployeeWasteClaim<Amount>& claim, const VOEmployee& employee, const char* workType,
           Amount collected, std::int32_t xp) {
    claim.EmployeeId = employee.Id.ToString();
    claim.WorkType = workType;
    claim.TeamId = employee.EmployeeTeamId;
    claim.CollectedWaste = collected;
    claim.ClientXp = xp;
}

// Takes 64 bits so that the product can be formed without overflow before it is cut to the 32-bit
// range.
std::int32_t ClampedXp(std::int64_t xp) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(xp, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// A missing constant source or constant means 0 XP; the collection itself still goes ahead.
std::int32_t XpPerCollectedWaste(const kernel::IGameConstants* constants) {
    if (constants == nullptr || !constants->HasConstant(kXpConstant)) {
        return 0;
    }
    // Fractions are cut off, not rounded: 2.9 gives 2.
    const double xp = std::trunc(static_cast<double>(constants->GetNumber(kXpConstant)));
    // NaN would pass through the clamp and make the integer cast undefined. Infinity also ends
    // here, as 0 and not as the maximum.
    if (!std::isfinite(xp)) {
        return 0;
    }
    // Clamping before the cast keeps it defined: -3 gives 0, and a huge value gives the largest
    // 32-bit integer.
    return static_cast<std::int32_t>(std::clamp(xp, 0.0, double{std::numeric_limits<std::int32_t>::max()}));
}

EmployeeCollectWasteCommand::EmployeeCollectWasteCommand(world::GameEntity& waste, VOEmployee& employee,
                                                         IWasteCollection& wasteManager,
                                                         const kernel::IGameConstants* constants)
    : _waste(waste), _employee(employee), _wasteManager(wasteManager), _constants(constants) {
    _claim.CollectedWaste = 1.0;
}

server::CommandResult EmployeeCollectWasteCommand::ValidateExecution() const {
    if (server::CommandResult employee = CheckEmployee(_employee); !employee.Ok()) {
        return employee;
    }
    // Disposed waste has lost its render module: somebody collected it first.
    if (_waste.Renderer() == nullptr) {
        return server::CommandResult::Refused("the waste has already been collected");
    }
    return server::CommandResult::Passed();
}

void EmployeeCollectWasteCommand::ExecuteCommand() {
    Claim(_claim, _employee, WorkType, 1.0, XpPerCollectedWaste(_constants));
    // Uses the XP stored in the claim, so the log and the server request carry the same amount.
    AddWork(_employee.WorkLog, LogType, _claim.ClientXp, 1);
    if (_statistics != nullptr) {
        _statistics->IncrementStat(StatisticName, 1);
    }
    // Removal comes last, once the claim, log and statistic are written; validation refuses waste
    // that has no renderer left.
    _wasteManager.CollectWaste(_waste);
}

EmployeeCollectWasteBinCommand::EmployeeCollectWasteBinCommand(VOBuilding& bin, VOEmployee& employee,
                                                               const kernel::IGameConstants* constants)
    : _bin(bin), _employee(employee), _constants(constants) {}

server::CommandResult EmployeeCollectWasteBinCommand::ValidateExecution() const {
    if (!HasId(_bin.InstanceId)) {
        return server::CommandResult::Refused("the bin has no server id");
    }
    if (server::CommandResult employee = CheckEmployee(_employee); !employee.Ok()) {
        return employee;
    }
    // Guarantees that execution works with at least one unit.
    if (_bin.CurrentWaste < 1) {
        return server::CommandResult::Refused("the bin is empty");
    }
    return server::CommandResult::Passed();
}

void EmployeeCollectWasteBinCommand::ExecuteCommand() {
    _instanceId = _bin.InstanceId.ToString();
    // Read before the bin is reset below, because the claim, the XP and the statistic all depend
    // on it.
    const std::int32_t units = _bin.CurrentWaste;
    // Seven units at 2 XP give 14. One factor is widened first, so 100000 units at 50000 XP reach
    // the clamp as 5000000000 and not as an overflowed value.
    Claim(_claim, _employee, WorkType, units,
          ClampedXp(std::int64_t{units} * XpPerCollectedWaste(_constants)));
    // Emptying a bin is one piece of work however full it was: with seven units the log counts 1
    // while the statistic rises by 7.
    AddWork(_employee.WorkLog, LogType, _claim.ClientXp, 1);
    if (_statistics != nullptr) {
        _statistics->IncrementStat(StatisticName, static_cast<float>(units));
    }
    _bin.CurrentWaste = 0;
}

} // namespace mirelon::park
