/*
 * Carries out the staff contract actions on the own park's record: hiring, renewing, extending,
 * firing, expiring and unlocking a slot. The constructors keep ids as strings, and validation and
 * execution both look the records up again through the manager. Execution dereferences what it
 * finds without a check, so validation must have passed and the record must not change in between.
 * The manager is held by reference and has to outlive the command. Ids and flags set during
 * execution are what Visit and the messages use afterwards.
 */
#include "features/staff/EmployeeContractCommands.h"

#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/account/IStatistics.h"
#include "server/seams/IProductManager.h"
#include "server/seams/IStorePaymentManager.h"

#include <memory>
#include <utility>

namespace mirelon::features {

namespace {

using server::CommandResult;

// Compares ids in their string form. The result points into the building's own slot list, so
// writing through it changes the park record, and it must not be kept once that list can change.
// Null stands for both a missing building and an unknown slot.
park::VOEmployeeSlot* FindSlot(park::VOBuilding* building, const std::string& slotId) {
    if (building == nullptr) {
        return nullptr;
    }
    for (park::VOEmployeeSlot& slot : building->EmployeeSlots) {
        if (slot.Id.ToString() == slotId) {
            return &slot;
        }
    }
    return nullptr;
}

// now + days; an end in the past (or none) restarts from now.
void Prolong(park::VOEmployeeTeam& team, std::int64_t now, std::int32_t days) {
    // Widened before multiplying: with 86,400 seconds in a day, a 32-bit product would overflow
    // from 24,856 days on.
    const std::int64_t length = std::int64_t{days} * EmployeeManager::SecondsPerDay;
    // A running contract is lengthened from its end, so paid time is not lost: with now at 1000
    // and an end at 5000 the new days count from 5000, with an end at 900 they count from 1000.
    // The test also keeps ContractTime from being read when there is no end.
    const std::int64_t from = team.RemainingSeconds(now) < 1 ? now : team.ContractTime->ToLong();
    team.ContractTime = kernel::EpochTime(from + length);
    // A new end is a running contract again; the server's next park data agrees.
    team.Expired = false;
}

void CountDaysHired(server::IStatistics* statistics, std::int64_t days) {
    // Statistics are optional; without them the contract change still stands.
    if (statistics != nullptr) {
        statistics->IncrementStat(AllEmployeesDaysHired, static_cast<float>(days));
    }
}

// A short premium balance opens the store; every other failure takes the standard path.
bool OpenedStoreFor(server::PaymentFailure failure) {
    if (failure != server::PaymentFailure::BalancePremium) {
        return false;
    }
    // Without a locator or a store the answer is false, so the caller's OnFail falls back to the
    // base handling and the failure is not swallowed.
    auto* locator = kernel::ServiceLocator::Instance();
    auto* store = locator != nullptr ? locator->GetService<server::IStorePaymentManager>() : nullptr;
    if (store == nullptr) {
        return false;
    }
    store->OpenPaymentWindow();
    return true;
}

// A new team of the template with fresh ids, ending at end, into the slot of the own park's record;
// its members appear at the building. The ids go out as the forced ids.
std::shared_ptr<world::GameEntity> HireNewTeam(EmployeeManager& manager, park::VOEmployeeSlot& slot,
                                               const std::string& templateId,
                                               const std::vector<std::string>& members, std::int64_t end,
                                               std::string& forcedTeamId,
                                               std::vector<std::string>& forcedEmployeeIds) {
    auto team = std::make_unique<park::VOEmployeeTeam>();
    // Ids() is used unchecked here; CheckHire refuses a hire without an id source.
    team->Id = manager.Ids()->CreateNew();
    team->EmployeesTeamId = templateId;
    team->ContractTime = kernel::EpochTime(end);
    for (const std::string& member : members) {
        park::VOEmployee employee;
        employee.Id = manager.Ids()->CreateNew();
        employee.employee_id = member;
        // The id is noted before the employee is moved away. The forced ids come out in the order
        // of members, one for each.
        forcedEmployeeIds.push_back(employee.Id.ToString());
        team->Employees.push_back(std::move(employee));
    }
    // Has to be read before the team is moved into the manager, since the pointer is null
    // afterwards.
    forcedTeamId = team->Id.ToString();
    park::VOEmployeeTeam& added = *manager.AddHiredTeam(std::move(team));
    // Links the slot to the team. The next hire into this slot finds the team by this id and
    // renews it.
    slot.EmployeeTeamId = forcedTeamId;
    return manager.SpawnEmployeeTeam(added, true);
}

// The checks both hires share: a clock and ids, an unlocked slot of the employee building, a
// known team template.
CommandResult CheckHire(const EmployeeManager& manager, park::VOBuilding* building, const std::string& slotId,
                        const std::string& templateId) {
    // The id source is required even when the hire turns out to be a renewal, which creates no
    // ids.
    if (manager.Clock() == nullptr || manager.Ids() == nullptr) {
        return CommandResult::Refused("no clock or id source for a hire");
    }
    if (building == nullptr) {
        return CommandResult::Refused("the park has no employee building");
    }
    const park::VOEmployeeSlot* slot = FindSlot(building, slotId);
    // A slot that already holds a team passes, because hiring into it is a renewal.
    if (slot == nullptr || !slot->Unlocked) {
        return CommandResult::Refused("slot " + slotId + " is not an unlocked slot of the employee building");
    }
    if (manager.FindTeamTemplate(templateId) == nullptr) {
        return CommandResult::Refused("no team template " + templateId);
    }
    return CommandResult::Passed();
}

} // namespace

// Copies what it needs from the slot, template and price, so these only have to live through the
// constructor.
HireEmployeeRequest::HireEmployeeRequest(EmployeeManager& manager, const park::VOEmployeeSlot& slot,
                                         const park::VOEmployeeTeamTemplate& templ,
                                         const server::VOPrice& price, std::int32_t days)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _manager(manager),
      _slotId(slot.Id.ToString()), _templateId(templ.Id), _members(templ.Employees), _days(days) {}

// The day count is checked first, then the checks shared with the voucher hire. The slot is looked
// up again at this point, so one that has vanished since construction is refused.
CommandResult HireEmployeeRequest::ValidatePaidCommand() const {
    if (_days < 1) {
        return CommandResult::Refused("a contract lasts at least one day");
    }
    return CheckHire(_manager, _manager.EmployeeBuildingRecord(), _slotId, _templateId);
}

void HireEmployeeRequest::AskForConfirmation(const std::string& title, const std::string& content,
                                             const std::string& icon, const std::string& confirmText,
                                             std::function<void()> onConfirmed) {
    ShowConfirmationPopup(title, content, std::move(onConfirmed), icon, icon, "", nullptr, confirmText, false,
                          false, "", "", true);
}

void HireEmployeeRequest::ExecutePaidCommand() {
    park::VOBuilding* building = _manager.EmployeeBuildingRecord();
    park::VOEmployeeSlot* slot = FindSlot(building, _slotId);
    // Empty until now, so Visit has the building's id only after execution.
    _buildingId = building->InstanceId.ToString();
    const std::int64_t now = _manager.NowSeconds();
    // An empty slot id, or an id the manager no longer knows, leads to a new team, whose id then
    // replaces the old one in the slot.
    if (park::VOEmployeeTeam* renewed =
            slot->EmployeeTeamId.empty() ? nullptr : _manager.FindTeam(slot->EmployeeTeamId)) {
        // Counts from now and not from the old end, unlike Prolong: renewing for 7 days with 3
        // left gives 7 days, not 10.
        renewed->ContractTime = kernel::EpochTime(now + std::int64_t{_days} * EmployeeManager::SecondsPerDay);
        renewed->Expired = false;
        _manager.RespawnMissingMembers(*renewed);
    } else {
        // Makes Visit include the forced ids and PublishExecutionMessages announce the hire. On a
        // renewal both are left out.
        _newTeam = true;
        _hired = HireNewTeam(_manager, *slot, _templateId, _members,
                             now + std::int64_t{_days} * EmployeeManager::SecondsPerDay, _forcedTeamId,
                             _forcedEmployeeIds);
    }
    // Renewals count as well as new teams, by contract days and not by the number of members.
    CountDaysHired(_statistics, _days);
}

void HireEmployeeRequest::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    if (_newTeam) {
        // shared_from_this needs the command to be owned by a shared_ptr. The hire is announced
        // before the general change message, and _hired is what spawning the team returned.
        _messageBus->Publish(EmployeeHiredMessage(shared_from_this(), _hired));
    }
    _messageBus->Publish(EmployeesChangedMessage(shared_from_this()));
}

// Takes the voucher by value, so its count, template and duration are those of the moment the
// command was built.
HireFreeEmployeeCommand::HireFreeEmployeeCommand(EmployeeManager& manager, const park::VOEmployeeSlot& slot,
                                                 const park::VOEmployeeTeamTemplate& templ,
                                                 StaffVoucher voucher, server::IProductManager* products)
    : _manager(manager), _slotId(slot.Id.ToString()), _templateId(templ.Id), _members(templ.Employees),
      _voucher(std::move(voucher)), _products(products) {}

CommandResult HireFreeEmployeeCommand::ValidateExecution() const {
    if (_voucher.Count < 1) {
        return CommandResult::Refused("the voucher stack " + _voucher.StackId.ToString() + " is empty");
    }
    // The voucher has to name the very template being hired and grant at least one day; the length
    // comes from the voucher alone.
    if (_voucher.TeamTemplateId != _templateId || _voucher.HireDuration < 1) {
        return CommandResult::Refused("the voucher does not hire " + _templateId);
    }
    return CheckHire(_manager, _manager.EmployeeBuildingRecord(), _slotId, _templateId);
}

void HireFreeEmployeeCommand::ExecuteCommand() {
    park::VOBuilding* building = _manager.EmployeeBuildingRecord();
    park::VOEmployeeSlot* slot = FindSlot(building, _slotId);
    _buildingId = building->InstanceId.ToString();
    _userProductId = _voucher.StackId.ToString();
    const std::int64_t now = _manager.NowSeconds();
    // The same reading of the clock gives both the reported time and the contract's end, so the
    // two differ by exactly the voucher's days.
    _clientTime = now;
    const std::int64_t end = now + std::int64_t{_voucher.HireDuration} * EmployeeManager::SecondsPerDay;
    // Same choice as in the paid hire: a known team in the slot gets a new end counted from now,
    // otherwise a new team is created.
    if (park::VOEmployeeTeam* renewed =
            slot->EmployeeTeamId.empty() ? nullptr : _manager.FindTeam(slot->EmployeeTeamId)) {
        renewed->ContractTime = kernel::EpochTime(end);
        renewed->Expired = false;
    } else {
        _newTeam = true;
        _hired = HireNewTeam(_manager, *slot, _templateId, _members, end, _forcedTeamId, _forcedEmployeeIds);
    }
    // One unit is used for a renewal as well as for a new team. This comes after the hire, and a
    // missing warehouse does not undo it.
    if (_products != nullptr) {
        _products->RemoveWarehouseProduct(_voucher.StackId, 1, false);
    } else {
        kernel::Logger::Log("[Staff] no warehouse: voucher " + _userProductId + " keeps its unit",
                            kernel::LogLevel::Warning);
    }
    CountDaysHired(_statistics, _voucher.HireDuration);
    kernel::Logger::Log("[Staff] hired " + _templateId + " with voucher " + _userProductId + " for " +
                            std::to_string(_voucher.HireDuration) + " days",
                        kernel::LogLevel::Log);
}

void HireFreeEmployeeCommand::PublishExecutionMessages() {
    // Without a bus nobody is told, but the park record has already changed.
    if (_messageBus == nullptr) {
        return;
    }
    if (_newTeam) {
        _messageBus->Publish(EmployeeHiredMessage(shared_from_this(), _hired));
    }
    _messageBus->Publish(EmployeesChangedMessage(shared_from_this()));
}

// Keeps the team's id and not the reference, so a team that is gone by the time of validation is
// noticed.
ExtendEmployeeContractRequest::ExtendEmployeeContractRequest(EmployeeManager& manager,
                                                             park::VOEmployeeTeam& team,
                                                             const server::VOPrice& price, std::int32_t days)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _manager(manager),
      _teamId(team.Id.ToString()), _days(days) {}

CommandResult ExtendEmployeeContractRequest::ValidatePaidCommand() const {
    if (_days < 1) {
        return CommandResult::Refused("a contract lasts at least one day");
    }
    if (_manager.FindTeam(_teamId) == nullptr) {
        return CommandResult::Refused("no hired team " + _teamId);
    }
    return CommandResult::Passed();
}

// The new days are added to the time left, by Prolong, which also clears the expired flag.
void ExtendEmployeeContractRequest::ExecutePaidCommand() {
    Prolong(*_manager.FindTeam(_teamId), _manager.NowSeconds(), _days);
    CountDaysHired(_statistics, _days);
    if (_messageBus != nullptr) {
        _messageBus->Publish(EmployeesChangedMessage(shared_from_this()));
    }
}

// Once the store has opened, the base handling is skipped, so the player gets one reaction to the
// failure and not two.
void ExtendEmployeeContractRequest::OnFail(server::PaymentFailure failure) {
    if (!OpenedStoreFor(failure)) {
        BasePaymentRequest::OnFail(failure);
    }
}

ExtendAllEmployeeContractsRequest::ExtendAllEmployeeContractsRequest(
    EmployeeManager& manager, const std::vector<park::VOEmployeeTeam*>& teams, const server::VOPrice& price,
    std::int32_t days)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _manager(manager), _days(days) {
    // Null entries are dropped. If nothing remains, validation refuses the request. Repeated teams
    // are kept, and each entry is prolonged and counted.
    for (const park::VOEmployeeTeam* team : teams) {
        if (team != nullptr) {
            _teamIds.push_back(team->Id.ToString());
        }
    }
}

CommandResult ExtendAllEmployeeContractsRequest::ValidatePaidCommand() const {
    if (_days < 1 || _teamIds.empty()) {
        return CommandResult::Refused("nothing to extend");
    }
    // One unknown team refuses the whole request, so the price is not taken for a part of the
    // teams.
    for (const std::string& id : _teamIds) {
        if (_manager.FindTeam(id) == nullptr) {
            return CommandResult::Refused("no hired team " + id);
        }
    }
    return CommandResult::Passed();
}

void ExtendAllEmployeeContractsRequest::ExecutePaidCommand() {
    // Read once, so contracts that have run out restart from the same moment and get the same end.
    const std::int64_t now = _manager.NowSeconds();
    for (const std::string& id : _teamIds) {
        Prolong(*_manager.FindTeam(id), now, _days);
    }
    // Counts days per team: 3 teams for 7 days add 21.
    CountDaysHired(_statistics, std::int64_t{_days} * static_cast<std::int64_t>(_teamIds.size()));
    if (_messageBus != nullptr) {
        _messageBus->Publish(EmployeesChangedMessage(shared_from_this()));
    }
}

void ExtendAllEmployeeContractsRequest::OnFail(server::PaymentFailure failure) {
    if (!OpenedStoreFor(failure)) {
        BasePaymentRequest::OnFail(failure);
    }
}

FireEmployeeCommand::FireEmployeeCommand(EmployeeManager& manager, park::VOEmployeeTeam& team)
    : _manager(manager), _teamId(team.Id.ToString()) {}

// A team that was already fired is no longer found, so a second command for it is refused.
CommandResult FireEmployeeCommand::ValidateExecution() const {
    return _manager.FindTeam(_teamId) != nullptr ? CommandResult::Passed()
                                                 : CommandResult::Refused("no hired team " + _teamId);
}

void FireEmployeeCommand::ExecuteCommand() {
    // The change message follows the removal, so listeners that read the record see it without the
    // team.
    _manager.RemoveEmployee(*_manager.FindTeam(_teamId));
    if (_messageBus != nullptr) {
        _messageBus->Publish(EmployeesChangedMessage(shared_from_this()));
    }
}

ExpireEmployeeCommand::ExpireEmployeeCommand(EmployeeManager& manager, park::VOEmployeeTeam& team)
    : _manager(manager), _teamId(team.Id.ToString()) {}

CommandResult ExpireEmployeeCommand::ValidateExecution() const {
    const park::VOEmployeeTeam* team = _manager.FindTeam(_teamId);
    if (team == nullptr) {
        return CommandResult::Refused("no hired team " + _teamId);
    }
    // The flag blocks a second report of the same contract. Extending or renewing the team clears
    // it, so the end of the next contract can be reported again.
    if (team->Expired) {
        return CommandResult::Refused("team " + _teamId + " has already been reported");
    }
    return CommandResult::Passed();
}

void ExpireEmployeeCommand::ExecuteCommand() {
    park::VOEmployeeTeam& team = *_manager.FindTeam(_teamId);
    // Only marks the team; it is not removed here, so it can still be extended or fired
    // afterwards.
    team.Expired = true;
    kernel::Logger::Log("[Staff] contract of team " + _teamId + " (" + team.EmployeesTeamId + ") has run out",
                        kernel::LogLevel::Log);
    if (_messageBus != nullptr) {
        _messageBus->Publish(EmployeesChangedMessage(shared_from_this()));
    }
}

BuyEmployeeSlotRequest::BuyEmployeeSlotRequest(EmployeeManager& manager, const park::VOEmployeeSlot& slot,
                                               const server::VOPrice& price)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _manager(manager),
      _slotId(slot.Id.ToString()) {}

// Refusing an unlocked slot keeps the player from paying twice for it. A missing building is
// reported as an unknown slot, since FindSlot returns null for both.
CommandResult BuyEmployeeSlotRequest::ValidatePaidCommand() const {
    const park::VOEmployeeSlot* slot = FindSlot(_manager.EmployeeBuildingRecord(), _slotId);
    if (slot == nullptr) {
        return CommandResult::Refused("slot " + _slotId + " is not a slot of the employee building");
    }
    if (slot->Unlocked) {
        return CommandResult::Refused("slot " + _slotId + " is already unlocked");
    }
    return CommandResult::Passed();
}

void BuyEmployeeSlotRequest::ExecutePaidCommand() {
    park::VOBuilding* building = _manager.EmployeeBuildingRecord();
    _buildingId = building->InstanceId.ToString();
    // From here on CheckHire accepts the slot for a hire.
    FindSlot(building, _slotId)->Unlocked = true;
}

} // namespace mirelon::features
