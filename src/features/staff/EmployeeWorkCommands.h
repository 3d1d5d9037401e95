#pragma once

#include "server/commands/Command.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/ScreenPoint.h"

#include <cstdint>
#include <string>

namespace mirelon::features {

class EmployeeManager;

// Collects the XP of one kind of employee ("grantEmployeeTypeXP"): every work-log line of that
// kind, in single hires or in teams of several, gives its XP, granted to the player from the
// spawn point (the collect button on the screen), and is reset. "employee_type" names the team
// template of the first such team that has work of the kind logged, or is empty.
class GrantEmployeeTypeXPCommand : public server::Command<GrantEmployeeTypeXPCommand> {
public:
    static constexpr const char* StatisticName = "xp_pins_collected";

    GrantEmployeeTypeXPCommand(EmployeeManager& manager, server::EmployeeType type,
                               server::ScreenPoint spawnPosition, bool team);

    std::string CommandName() const override { return "grantEmployeeTypeXP"; }
    std::int32_t GrantedXp() const { return _clientXp; }
    template <class V> void Visit(V& v) {
        v("employee_type", _employeeType);
        v("client_xp", _clientXp);
    }

protected:
    void ExecuteCommand() override;

private:
    EmployeeManager& _manager;
    server::EmployeeType _type;
    server::ScreenPoint _spawnPosition;
    bool _team;
    std::string _employeeType;
    std::int32_t _clientXp = 0;
};

} // namespace mirelon::features
