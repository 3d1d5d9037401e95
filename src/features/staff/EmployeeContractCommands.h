#pragma once

#include "features/staff/StaffVouchers.h"
#include "kernel/values/MongoId.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
class IProductManager;
}
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::park {
class VOBuilding;
class VOEmployeeTeamTemplate;
struct VOEmployeeSlot;
struct VOEmployeeTeam;
} // namespace mirelon::park

namespace mirelon::features {

class EmployeeManager;

inline constexpr const char* AllEmployeesDaysHired = "all_employees_days_hired";

// Hires a team into a slot of the employee building ("hireEmployee", paid). A slot that already
// holds a team renews that team's contract (its members without a character are spawned again);
// otherwise a new team with fresh ids joins the own park's record, its members appear at the
// building and EmployeeHiredMessage follows.
class HireEmployeeRequest : public server::BasePaymentRequest<HireEmployeeRequest> {
public:
    HireEmployeeRequest(EmployeeManager& manager, const park::VOEmployeeSlot& slot,
                        const park::VOEmployeeTeamTemplate& templ, const server::VOPrice& price,
                        std::int32_t days);

    std::string CommandName() const override { return "hireEmployee"; }
    template <class V> void Visit(V& v) {
        v("building_instance_id", _buildingId);
        v("slot_instance_id", _slotId);
        v("template_id", _templateId);
        v("days", _days);
        if (_newTeam) {
            v("forced_team_id", _forcedTeamId);
            v("forced_employee_ids", _forcedEmployeeIds);
        }
    }

    // Asks the player with the payment confirmation; onConfirmed runs on its yes button.
    void AskForConfirmation(const std::string& title, const std::string& content, const std::string& icon,
                            const std::string& confirmText, std::function<void()> onConfirmed);

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    EmployeeManager& _manager;
    std::string _slotId;
    std::string _templateId;
    std::vector<std::string> _members;
    std::int32_t _days;
    std::string _buildingId;
    bool _newTeam = false;
    std::string _forcedTeamId;
    std::vector<std::string> _forcedEmployeeIds;
    std::shared_ptr<world::GameEntity> _hired;
};

// Hires a team into a slot of the employee building for free with a voucher from the warehouse
// ("hireFreeEmployee"), for the voucher's days. A slot that already holds a team renews that
// team's contract and spawns nobody; otherwise a new team with fresh ids joins the own park's
// record and appears at the building, and EmployeeHiredMessage follows. The voucher stack loses
// one unit. Refused, changing nothing, without a usable slot, a known template the voucher hires,
// or a unit of the voucher.
class HireFreeEmployeeCommand : public server::Command<HireFreeEmployeeCommand> {
public:
    // products takes the used unit; without it (logged) the stack keeps it.
    HireFreeEmployeeCommand(EmployeeManager& manager, const park::VOEmployeeSlot& slot,
                            const park::VOEmployeeTeamTemplate& templ, StaffVoucher voucher,
                            server::IProductManager* products);

    std::string CommandName() const override { return "hireFreeEmployee"; }
    template <class V> void Visit(V& v) {
        v("building_instance_id", _buildingId);
        v("slot_instance_id", _slotId);
        v("template_id", _templateId);
        v("user_product_id", _userProductId);
        v("client_time", _clientTime);
        if (_newTeam) {
            v("forced_team_id", _forcedTeamId);
            v("forced_employee_ids", _forcedEmployeeIds);
        }
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    EmployeeManager& _manager;
    std::string _slotId;
    std::string _templateId;
    std::vector<std::string> _members;
    StaffVoucher _voucher;
    server::IProductManager* _products;
    std::string _buildingId;
    std::string _userProductId;
    std::int64_t _clientTime = 0;
    bool _newTeam = false;
    std::string _forcedTeamId;
    std::vector<std::string> _forcedEmployeeIds;
    std::shared_ptr<world::GameEntity> _hired;
};

// Extends one team's contract ("extendEmployeeContract", paid); a contract that has run out
// starts again from now.
class ExtendEmployeeContractRequest : public server::BasePaymentRequest<ExtendEmployeeContractRequest> {
public:
    ExtendEmployeeContractRequest(EmployeeManager& manager, park::VOEmployeeTeam& team,
                                  const server::VOPrice& price, std::int32_t days);

    std::string CommandName() const override { return "extendEmployeeContract"; }
    template <class V> void Visit(V& v) {
        v("employee_team_instance_id", _teamId);
        v("days", _days);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void OnFail(server::PaymentFailure failure) override;

private:
    EmployeeManager& _manager;
    std::string _teamId;
    std::int32_t _days;
};

// Extends several teams at once ("extendAllEmployeeContracts", paid).
class ExtendAllEmployeeContractsRequest
    : public server::BasePaymentRequest<ExtendAllEmployeeContractsRequest> {
public:
    ExtendAllEmployeeContractsRequest(EmployeeManager& manager,
                                      const std::vector<park::VOEmployeeTeam*>& teams,
                                      const server::VOPrice& price, std::int32_t days);

    std::string CommandName() const override { return "extendAllEmployeeContracts"; }
    template <class V> void Visit(V& v) {
        v("employee_team_instance_ids", _teamIds);
        v("days", _days);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void OnFail(server::PaymentFailure failure) override;

private:
    EmployeeManager& _manager;
    std::vector<std::string> _teamIds;
    std::int32_t _days;
};

// Fires a team ("fireEmployee"): its slot is freed and its characters leave the park.
class FireEmployeeCommand : public server::Command<FireEmployeeCommand> {
public:
    FireEmployeeCommand(EmployeeManager& manager, park::VOEmployeeTeam& team);

    std::string CommandName() const override { return "fireEmployee"; }
    template <class V> void Visit(V& v) { v("instance_id", _teamId); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    EmployeeManager& _manager;
    std::string _teamId;
};

// Reports a contract that has run out ("expireEmployee"); the team's flag is set so it is
// reported once.
class ExpireEmployeeCommand : public server::Command<ExpireEmployeeCommand> {
public:
    ExpireEmployeeCommand(EmployeeManager& manager, park::VOEmployeeTeam& team);

    std::string CommandName() const override { return "expireEmployee"; }
    template <class V> void Visit(V& v) { v("instance_id", _teamId); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    EmployeeManager& _manager;
    std::string _teamId;
};

// Buys a locked slot of the employee building ("buyEmployeeSlot", paid).
class BuyEmployeeSlotRequest : public server::BasePaymentRequest<BuyEmployeeSlotRequest> {
public:
    BuyEmployeeSlotRequest(EmployeeManager& manager, const park::VOEmployeeSlot& slot,
                           const server::VOPrice& price);

    std::string CommandName() const override { return "buyEmployeeSlot"; }
    template <class V> void Visit(V& v) {
        v("building_instance_id", _buildingId);
        v("slot_instance_id", _slotId);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    EmployeeManager& _manager;
    std::string _slotId;
    std::string _buildingId;
};

} // namespace mirelon::features
