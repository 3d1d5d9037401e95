#pragma once

#include "park/records/EmployeeRecords.h"
#include "server/commands/Command.h"

#include <cstdint>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class IWasteCollection;
class VOBuilding;
struct VOEmployee;

// The XP of one collected unit of waste: the game constant "xp_per_collected_waste", truncated;
// 0 without the constant.
std::int32_t XpPerCollectedWaste(const kernel::IGameConstants* constants);

// What both waste commands claim for the employee: the work-log base (the gardener's command sends
// it too), the waste collected and the XP credited. The sweep's one item goes out as 1.0, a bin's
// units as a whole number.
template <class Amount> struct EmployeeWasteClaim {
    std::string EmployeeId;
    std::string WorkType;
    std::string TeamId;
    Amount CollectedWaste{};
    std::int32_t ClientXp = 0;
    template <class V> void Visit(V& v) {
        v("employee_instance_id", EmployeeId);
        v("work_type", WorkType);
        v("employee_team_instance_id", TeamId);
        v("collected_waste", CollectedWaste);
        v("client_xp", ClientXp);
    }
};

// A garbage man has swept up one item of dropped waste ("employeeCollectWaste"): the item leaves
// the park through the waste manager and the employee's "Waste" line gains one unit's XP;
// "waste_collected" grows by 1. The item lies on the client only and has no server id, so the
// payload names the employee (the work-log base the gardener's command sends too) and the claim:
// one item and its XP. Refused, changing nothing, for an employee without server or team id and
// for an item that has already been disposed of.
class EmployeeCollectWasteCommand : public server::Command<EmployeeCollectWasteCommand> {
public:
    static constexpr const char* WorkType = "Waste";
    static constexpr EmployeeWorkType LogType = EmployeeWorkType::Waste;
    static constexpr const char* StatisticName = "waste_collected";

    // All belong to the park and outlive the execution; constants may be null (no XP).
    EmployeeCollectWasteCommand(world::GameEntity& waste, VOEmployee& employee,
                                IWasteCollection& wasteManager, const kernel::IGameConstants* constants);

    std::string CommandName() const override { return "employeeCollectWaste"; }
    template <class V> void Visit(V& v) { _claim.Visit(v); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    world::GameEntity& _waste;
    VOEmployee& _employee;
    IWasteCollection& _wasteManager;
    const kernel::IGameConstants* _constants;
    EmployeeWasteClaim<double> _claim;
};

// A garbage man has emptied a full waste bin ("employeeCollectWasteBin"): the employee's
// "Wastebin" line gains the bin's units × one unit's XP (one emptying), "waste_collected" grows by
// the units and the bin is empty. Beside the bin's "instance_id" the payload names the employee
// and the claim, so that the server credits the same work log the client does (a later
// "grantEmployeeXP" is checked against it). Refused, changing nothing, for a bin or employee
// without server id, an employee without team and an empty bin.
class EmployeeCollectWasteBinCommand : public server::Command<EmployeeCollectWasteBinCommand> {
public:
    static constexpr const char* WorkType = "Wastebin";
    static constexpr EmployeeWorkType LogType = EmployeeWorkType::Wastebin;
    static constexpr const char* StatisticName = "waste_collected";

    // Both records belong to the park and outlive the execution; constants may be null (no XP).
    EmployeeCollectWasteBinCommand(VOBuilding& bin, VOEmployee& employee,
                                   const kernel::IGameConstants* constants);

    std::string CommandName() const override { return "employeeCollectWasteBin"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        _claim.Visit(v);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    VOBuilding& _bin;
    VOEmployee& _employee;
    const kernel::IGameConstants* _constants;
    std::string _instanceId;
    EmployeeWasteClaim<std::int32_t> _claim;
};

} // namespace mirelon::park
