#pragma once

#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "server/commands/Command.h"

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {

// Tells the server the client's time after a resume, so that it can count the days away (lazy).
class UpdateLoginRewardCommand : public Command<UpdateLoginRewardCommand> {
public:
    // currentTime: the server-corrected now when the command is made.
    explicit UpdateLoginRewardCommand(kernel::UtcTime currentTime) : _currentTime(currentTime) {}

    std::string CommandName() const override { return "updateLoginReward"; }

    template <class V> void Visit(V& v) { v("client_time", _currentTime, UnixTimeForm()); }

protected:
    void ExecuteCommand() override {}

private:
    // The converter form of a writer field: the time as the server's unix-time value.
    struct UnixTimeForm {
        void Write(nlohmann::json& j, kernel::UtcTime time) const {
            j = kernel::DateTimeFromUnixConverter::WriteJson(time);
        }
    };

    kernel::UtcTime _currentTime;
};

} // namespace mirelon::server
