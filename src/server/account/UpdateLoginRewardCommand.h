#pragma once

#include "kernel/values/DateUtils.h"
#include "server/commands/AbstractCommand.h"

#include <string>

namespace mirelon::server {

// Tells the server the client's time after a resume, so that it can count the days away (lazy).
class UpdateLoginRewardCommand : public AbstractCommand {
public:
    // currentTime: the server-corrected now when the command is made.
    explicit UpdateLoginRewardCommand(kernel::UtcTime currentTime) : _currentTime(currentTime) {}

    std::string CommandName() const override { return "updateLoginReward"; }

protected:
    void ExecuteCommand() override {}
    void AddTransferData(nlohmann::json& data) override;

private:
    kernel::UtcTime _currentTime;
};

} // namespace mirelon::server
