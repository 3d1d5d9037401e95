/*
 * Checks that a gardener may water a plant, then copies the ids the request carries and changes
 * the plant record and the gardener's work log. Validation has to pass first, because execution
 * dereferences the plant's clock without testing it again.
 */
#include "park/decorations/EmployeeWaterPlantCommand.h"

#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/employees/WorkLog.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"

namespace mirelon::park {

namespace {

// An id that is set but prints as an empty string counts as missing too.
bool HasId(const kernel::MongoId& id) {
    return !id.IsNull() && !id.ToString().empty();
}

} // namespace

EmployeeWaterPlantCommand::EmployeeWaterPlantCommand(DecorationDataProvider& plant, VOEmployee& employee)
    : _plant(plant), _employee(employee) {}

server::CommandResult EmployeeWaterPlantCommand::ValidateExecution() const {
    if (!HasId(_plant.Data().InstanceId)) {
        return server::CommandResult::Refused("the plant has no server id");
    }
    if (!HasId(_employee.Id)) {
        return server::CommandResult::Refused("the gardener has no server id");
    }
    // The clock is tested first, so NeedsWater is asked only when one exists.
    if (_plant.Clock() == nullptr || !_plant.NeedsWater()) {
        return server::CommandResult::Refused("the plant does not need water");
    }
    return server::CommandResult::Passed();
}

void EmployeeWaterPlantCommand::ExecuteCommand() {
    _employeeId = _employee.Id.ToString();
    _workType = WorkType;
    _teamId = _employee.EmployeeTeamId;
    _instanceId = _plant.Data().InstanceId.ToString();
    _plant.Data().WaterTime = kernel::EpochTime::FromDelta(_plant.Template().water_duration, *_plant.Clock());
    AddWork(_employee.WorkLog, LogType, _plant.Template().water_xp, 1);
}

} // namespace mirelon::park
