#pragma once

#include "park/records/EmployeeRecords.h"
#include "server/commands/Command.h"

#include <string>

namespace mirelon::park {

class DecorationDataProvider;
struct VOEmployee;

// A gardener has watered a thirsty plant ("employeeWaterPlant"): the plant's next water time is
// now + the template's water duration and the gardener's work log gains a watering with the
// template's watering XP. Refused, changing nothing, for a plant that does not need water or
// lacks a server id, and for an employee without one.
class EmployeeWaterPlantCommand : public server::Command<EmployeeWaterPlantCommand> {
public:
    static constexpr const char* WorkType = "Water";
    static constexpr EmployeeWorkType LogType = EmployeeWorkType::Water;

    // Both belong to the park and outlive the execution.
    EmployeeWaterPlantCommand(DecorationDataProvider& plant, VOEmployee& employee);

    std::string CommandName() const override { return "employeeWaterPlant"; }
    template <class V> void Visit(V& v) {
        v("employee_instance_id", _employeeId);
        v("work_type", _workType);
        v("employee_team_instance_id", _teamId);
        v("instance_id", _instanceId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    DecorationDataProvider& _plant;
    VOEmployee& _employee;
    std::string _employeeId;
    std::string _workType;
    std::string _teamId;
    std::string _instanceId;
};

} // namespace mirelon::park
