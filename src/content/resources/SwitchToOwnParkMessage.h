#pragma once

#include "kernel/messages/MessageBase.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::content {

// The player goes back to the own park from another player's, or to another park of their own
// (published by the friends subsystem and the park selection).
class SwitchToOwnParkMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
    // parkTemplateId: the park to show; none for the main park.
    SwitchToOwnParkMessage(kernel::SenderRef sender, std::function<void()> callback,
                           std::optional<std::string> parkTemplateId = std::nullopt,
                           float friendsWindowDelay = 0)
        : MessageBase(std::move(sender)), _callback(std::move(callback)),
          _parkTemplateId(std::move(parkTemplateId)), _friendsWindowDelay(friendsWindowDelay) {}

    const std::function<void()>& Callback() const { return _callback; }
    const std::optional<std::string>& ParkTemplateId() const { return _parkTemplateId; }
    float FriendsWindowDelay() const { return _friendsWindowDelay; }

private:
    std::function<void()> _callback;
    std::optional<std::string> _parkTemplateId;
    float _friendsWindowDelay = 0;
};

} // namespace mirelon::content
