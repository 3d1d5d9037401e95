/*
 * Opens calendar doors for the local player, free or paid, through one shared check and one shared
 * opening step. Both commands test the door with CheckDoor, and OpenCalendarDoor then records the
 * day, runs the reward action and fills _actionParams, which Visit hands out next to the event id
 * and the day. The two differ in their base class and in the code a refusal carries: 0 for the
 * free door, PaymentFailure::Invalid for the bought one.
 */
#include "guidance/events/CalendarCommands.h"

#include "kernel/services/ServiceLocator.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IAction.h"
#include "server/wallet/PaymentFailure.h"

#include <algorithm>
#include <utility>

namespace mirelon::guidance {

namespace {

server::IUserManager* Users() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<server::IUserManager>() : nullptr;
}

// A refusal of the paid form carries its payment failure code.
server::CommandResult CheckDoor(const server::IAction* action, std::int32_t day, const std::string& eventId,
                                std::int32_t code) {
    if (action == nullptr) {
        return server::CommandResult::Refused(
            "calendar door " + std::to_string(day) + " of " + eventId + " has no reward", code);
    }
    // Doors count from 1, so 0 and negative days are refused; there is no upper limit at this
    // point.
    if (day < 1) {
        return server::CommandResult::Refused(
            "calendar door " + std::to_string(day) + " of " + eventId + " is no day", code);
    }
    if (Users() == nullptr || Users()->User() == nullptr) {
        return server::CommandResult::Refused("no player record to open calendar door " + std::to_string(day),
                                              code);
    }
    return server::CommandResult::Passed();
}

} // namespace

bool OpenCalendarDoor(server::IUserManager* users, server::IAction* action, std::int32_t day,
                      std::vector<nlohmann::json>& actionParams) {
    server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr || action == nullptr) {
        return false;
    }
    std::vector<std::int32_t> days = user->EventCalendarDays();
    // With {1, 5} recorded, opening 5 leaves the list alone and opening 6 makes it {1, 5, 6}; the
    // action below runs either way.
    if (std::find(days.begin(), days.end(), day) == days.end()) {
        days.push_back(day);
        user->EventCalendarDays(std::move(days));
    }
    server::GlobalActionParams fresh;
    action->Execute(fresh);
    // Read after Execute, so that anything the action sets in its parameters while running is
    // included.
    actionParams.push_back(action->GetParams());
    return true;
}

RedeemCalendarEventReward::RedeemCalendarEventReward(std::shared_ptr<server::IAction> action,
                                                     std::string eventId, std::int32_t day)
    : _action(std::move(action)), _eventId(std::move(eventId)), _day(day) {}

server::CommandResult RedeemCalendarEventReward::ValidateExecution() const {
    return CheckDoor(_action.get(), _day, _eventId, 0);
}

void RedeemCalendarEventReward::ExecuteCommand() {
    OpenCalendarDoor(Users(), _action.get(), _day, _actionParams);
}

// The base gets a price object of its own, so the caller's price need not outlive the constructor.
BuyCalendarEventReward::BuyCalendarEventReward(std::shared_ptr<server::IAction> action, std::string eventId,
                                               std::int32_t day, const server::VOPrice& price,
                                               std::uint32_t amount)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), amount), _action(std::move(action)),
      _eventId(std::move(eventId)), _day(day) {}

server::CommandResult BuyCalendarEventReward::ValidatePaidCommand() const {
    return CheckDoor(_action.get(), _day, _eventId,
                     static_cast<std::int32_t>(server::PaymentFailure::Invalid));
}

void BuyCalendarEventReward::ExecutePaidCommand() {
    OpenCalendarDoor(Users(), _action.get(), _day, _actionParams);
}

} // namespace mirelon::guidance
