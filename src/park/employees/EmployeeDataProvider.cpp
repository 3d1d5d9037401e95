/*
 * Drives what an employee shows in the park. On each simulation update of the player's own park it
 * first checks the team's contract, then shows or hides the XP pin according to the work log.
 * Tapping that pin or dragging the collect pin over the employee leads to the same collection
 * routine. The found team and the expiry flag are remembered between updates.
 */
#include "park/employees/EmployeeDataProvider.h"

#include "kernel/messages/Navigate.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "park/employees/EmployeeSeams.h"
#include "park/employees/GrantEmployeeXPCommand.h"
#include "park/employees/WorkLog.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"

#include <memory>
#include <utility>

namespace mirelon::park {

world::PinConfig EmployeeDataProvider::MakeXpPin() {
    world::PinConfig pin("xp", world::PinBaseType::EmployeeCollectXpPin);
    pin.IconName = "xp_big";
    pin.Depth = 0;
    pin.PixelOffsetY = 100;
    return pin;
}

EmployeeDataProvider::EmployeeDataProvider(const VOEmployeeTemplate& templ, VOEmployee& data,
                                           const IEmployeeTeams& teams, world::GameEntityType kind,
                                           bool isOwnPark, Services services)
    : _template(templ), _data(data), _teams(teams), _kind(std::move(kind)), _isOwnPark(isOwnPark),
      _services(services) {
    _xpPin.RemoveOnClick = true;
}

// Searches by comparing the team id as text and keeps the first match. Once found, the pointer is
// reused without another search, so the team record must stay alive and a later change of the team
// id is not noticed.
const VOEmployeeTeam* EmployeeDataProvider::EmployeeTeam() {
    if (_employeeTeam == nullptr) {
        for (const VOEmployeeTeam* team : _teams.EmployeeTeams()) {
            if (team != nullptr && team->Id.ToString() == _data.EmployeeTeamId) {
                _employeeTeam = team;
                break;
            }
        }
    }
    return _employeeTeam;
}

void EmployeeDataProvider::CommitPinAction(world::PinConfig& pin) {
    // The pin is recognised by its address, so a copy with equal settings would not collect
    // anything.
    if (&pin == &_xpPin) {
        CollectEmployeeXp();
    }
}

void EmployeeDataProvider::HandleDragOver(const void* draggedObject) {
    if (_services.DraggedPins != nullptr && _services.DraggedPins->IsCollectXpPin(draggedObject)) {
        CollectEmployeeXp();
    }
}

void EmployeeDataProvider::AdvanceSimulation(world::ParkState&) {}

void EmployeeDataProvider::UpdateSimulation() {
    if (!_isOwnPark) {
        return;
    }
    CheckContractExpiry();
    RefreshXpPin();
}

void EmployeeDataProvider::CheckContractExpiry() {
    if (_expiredWindowOpened || _services.Clock == nullptr) {
        return;
    }
    const VOEmployeeTeam* team = EmployeeTeam();
    // A team without a contract time does not expire. With 1 second left the contract still runs;
    // 0 or a negative remainder counts as expired.
    if (team == nullptr || !team->ContractTime ||
        team->ContractTime->GetRemainingSeconds(*_services.Clock) >= 1) {
        return;
    }
    // Set before the window checks, so this provider does not try again even when one of them
    // returns early.
    _expiredWindowOpened = true;
    // Every employee of the team tries on the same tick; the window is requested once.
    if (_services.Navigator != nullptr && _services.Navigator->CurrentBaseWindowType() == ExpiredWindow) {
        return;
    }
    // A client without the window's template would only fail the request.
    if (_services.Navigator != nullptr && !_services.Navigator->HasWindowType(ExpiredWindow)) {
        platform::EngineLog::Info(std::string("[Employee] the contract ran out; no ") + ExpiredWindow +
                                  " to show");
        return;
    }
    // Covers a request that is queued but not yet open, which the current-window test above cannot
    // see.
    if (_services.WindowRequests != nullptr && _services.WindowRequests->IsWindowRequested(ExpiredWindow)) {
        return;
    }
    if (_services.Bus != nullptr) {
        const kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
        _services.Bus->Publish(
            kernel::Navigate(_sender, ExpiredWindow, kernel::NavigateAction::Show, options));
    }
}

void EmployeeDataProvider::RefreshXpPin() {
    world::GameEntity* owner = Owner();
    world::PinModule* pins = owner != nullptr ? owner->GetModule<world::PinModule>() : nullptr;
    if (pins == nullptr) {
        return;
    }
    // The best single line decides, not the sum: lines of 9 and 4 XP hide the pin, one of 10 shows
    // it.
    if (MaxCollectedXp(_data.WorkLog) >= XpPinThreshold) {
        pins->ShowPin(_xpPin);
    } else {
        pins->HidePin(_xpPin);
    }
}

void EmployeeDataProvider::CollectEmployeeXp() {
    // The sound plays before the command runs, whatever the command's outcome.
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound("scoring_point", server::SoundType::SFX);
    }
    std::make_shared<GrantEmployeeXPCommand>(*this)->Execute();
}

} // namespace mirelon::park
