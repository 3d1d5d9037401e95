#pragma once

#include <string>

namespace mirelon::kernel {

// The popup queue as the back key and the park's reward offers see it.
class IPopupManager {
public:
    virtual ~IPopupManager() = default;
    virtual bool IsAnyPopupActive(bool ignoreOverlaylessPopups) const = 0;
    // True when the earliest added open popup (not the topmost) has that class.
    virtual bool CheckIfPopupOfTypeIsOpen(const std::string& type) const = 0;
};

} // namespace mirelon::kernel
