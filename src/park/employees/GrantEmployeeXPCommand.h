#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <string>

namespace mirelon::park {

class EmployeeDataProvider;

// Collects the XP an employee's work has stored ("grantEmployeeXP"): every work-log line with at
// least 1 XP gives its XP, granted to the player from the employee's cell, and is reset (amount
// and XP 0); lines below 1 XP stay. Counts "xp_pins_collected". Refused for an employee without a
// server id.
class GrantEmployeeXPCommand : public server::Command<GrantEmployeeXPCommand> {
public:
    static constexpr const char* StatisticName = "xp_pins_collected";

    // The provider belongs to the employee's entity and outlives the execution.
    explicit GrantEmployeeXPCommand(EmployeeDataProvider& provider);

    std::string CommandName() const override { return "grantEmployeeXP"; }
    std::int32_t GrantedXp() const { return _clientXp; }

    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("employee_team_id", _teamId);
        v("client_xp", _clientXp);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    EmployeeDataProvider& _provider;
    std::string _instanceId;
    std::string _teamId;
    std::int32_t _clientXp = 0;
};

} // namespace mirelon::park
