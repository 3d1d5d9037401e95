#pragma once

#include "server/commands/AbstractCommand.h"
#include "server/seams/IAction.h"

#include <memory>
#include <string>

namespace mirelon::server {

class IUserManager;

// Grants today's calendar reward and queues "collectCalendarReward" (lazy). Refused, with a
// warning, when the player's state has nothing collectable.
class CollectCalendarRewardCommand : public AbstractCommand {
public:
    explicit CollectCalendarRewardCommand(std::shared_ptr<IAction> action);

    std::string CommandName() const override { return "collectCalendarReward"; }

protected:
    void ValidateExecution() override;
    void ExecuteCommand() override;
    void AddTransferData(nlohmann::json& data) override;

private:
    IUserManager* _userManager = nullptr;
    std::shared_ptr<IAction> _action;
};

} // namespace mirelon::server
