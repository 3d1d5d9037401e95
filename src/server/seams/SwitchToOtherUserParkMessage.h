#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace mirelon::server {

// The friend whose park is visited, as the friends subsystem hands it on (its own record type
// lies above this layer); readers there take their record back from it.
class IVisitedFriend {
public:
    virtual ~IVisitedFriend() = default;
    virtual std::string VisitedUserId() const = 0;
};

// The player switches to another player's park (published by the friends subsystem); the command
// batch sends its queue on it, the park instances show that park.
class SwitchToOtherUserParkMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
    // instanceType: the park model's InstanceType as its number (Friend 1, Applicant 2,
    // GuildMember 3).
    // friendRecord: none for guild visits.
    SwitchToOtherUserParkMessage(kernel::SenderRef sender, std::string userId, std::int32_t instanceType,
                                 std::function<void()> callback = {},
                                 std::shared_ptr<const IVisitedFriend> friendRecord = nullptr)
        : MessageBase(std::move(sender)), _userId(std::move(userId)), _instanceType(instanceType),
          _callback(std::move(callback)), _friend(std::move(friendRecord)) {}

    const std::string& UserId() const { return _userId; }
    std::int32_t InstanceTyp() const { return _instanceType; }
    const std::function<void()>& Callback() const { return _callback; }
    const std::shared_ptr<const IVisitedFriend>& Friend() const { return _friend; }

private:
    std::string _userId;
    std::int32_t _instanceType = 1;
    std::function<void()> _callback;
    std::shared_ptr<const IVisitedFriend> _friend;
};

} // namespace mirelon::server
