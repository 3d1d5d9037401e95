#pragma once

#include "server/commands/Command.h"
#include "server/seams/IAction.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {

class IUserManager;

// Grants today's calendar reward and queues "collectCalendarReward" (lazy). Refused, with a
// warning, when the player's state has nothing collectable. A null action (a day whose reward
// could not be read) grants nothing and sends empty parameters.
class CollectCalendarRewardCommand : public Command<CollectCalendarRewardCommand> {
public:
    explicit CollectCalendarRewardCommand(std::shared_ptr<IAction> action);

    std::string CommandName() const override { return "collectCalendarReward"; }

    template <class V> void Visit(V& v) { v("action_params", _actionParams); }

protected:
    CommandResult ValidateExecution() const override;
    void OnRefused(const CommandResult& result) override;
    void ExecuteCommand() override;

private:
    IUserManager* _userManager = nullptr;
    std::shared_ptr<IAction> _action;
    nlohmann::json _actionParams;
};

} // namespace mirelon::server
