#pragma once

#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
class IAction;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::guidance {

// What opening a door does, bought or not: the day joins the player's opened days (once) and the
// door's action runs with fresh global parameters, its parameters kept for the server. False, with
// nothing changed, without a player record or an action.
bool OpenCalendarDoor(server::IUserManager* users, server::IAction* action, std::int32_t day,
                      std::vector<nlohmann::json>& actionParams);

// Opens today's door for free ("redeemCalendarEventReward").
class RedeemCalendarEventReward : public server::Command<RedeemCalendarEventReward> {
public:
    RedeemCalendarEventReward(std::shared_ptr<server::IAction> action, std::string eventId, std::int32_t day);

    std::string CommandName() const override { return "redeemCalendarEventReward"; }
    template <class V> void Visit(V& v) {
        v("event_id", _eventId);
        v("day", _day);
        v("action_params", _actionParams);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    std::shared_ptr<server::IAction> _action;
    std::string _eventId;
    std::int32_t _day;
    std::vector<nlohmann::json> _actionParams;
};

// Buys a missed door ("buyCalendarEventReward") for the server's buy option.
class BuyCalendarEventReward : public server::BasePaymentRequest<BuyCalendarEventReward> {
public:
    BuyCalendarEventReward(std::shared_ptr<server::IAction> action, std::string eventId, std::int32_t day,
                           const server::VOPrice& price, std::uint32_t amount);

    std::string CommandName() const override { return "buyCalendarEventReward"; }
    template <class V> void Visit(V& v) {
        v("event_id", _eventId);
        v("day", _day);
        v("action_params", _actionParams);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    std::shared_ptr<server::IAction> _action;
    std::string _eventId;
    std::int32_t _day;
    std::vector<nlohmann::json> _actionParams;
};

} // namespace mirelon::guidance
