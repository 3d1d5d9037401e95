#pragma once

#include <string>

namespace mirelon::kernel {

// The tip popup (guidance area): queues the popup of the player's tip record with this id.
class IHelpNotification {
public:
    virtual ~IHelpNotification() = default;
    virtual void Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) = 0;
};

} // namespace mirelon::kernel
