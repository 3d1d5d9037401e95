#pragma once

#include <string>

namespace mirelon::ui {

// The tip popup (guidance area), which the park's warnings open too: queues the popup of the player's tip
// record with this id.
class IHelpNotification {
public:
    virtual ~IHelpNotification() = default;
    virtual void Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) = 0;
};

} // namespace mirelon::ui
