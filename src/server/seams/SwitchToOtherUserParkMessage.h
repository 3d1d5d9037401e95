#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace mirelon::server {

// The player switches to another player's park (published by the friends subsystem); the command
// batch sends its queue on it, the park instances show that park.
class SwitchToOtherUserParkMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
    // instanceType: the park model's InstanceType as its number (Friend 1, Applicant 2,
    // GuildMember 3).
    SwitchToOtherUserParkMessage(kernel::SenderRef sender, std::string userId, std::int32_t instanceType,
                                 std::function<void()> callback = {})
        : MessageBase(std::move(sender)), _userId(std::move(userId)), _instanceType(instanceType),
          _callback(std::move(callback)) {}

    const std::string& UserId() const { return _userId; }
    std::int32_t InstanceTyp() const { return _instanceType; }
    const std::function<void()>& Callback() const { return _callback; }

private:
    std::string _userId;
    std::int32_t _instanceType = 1;
    std::function<void()> _callback;
};

} // namespace mirelon::server
