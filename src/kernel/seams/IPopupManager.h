#pragma once

namespace mirelon::kernel {

// The popup queue as the back key sees it.
class IPopupManager {
public:
    virtual ~IPopupManager() = default;
    virtual bool IsAnyPopupActive(bool ignoreOverlaylessPopups) const = 0;
};

} // namespace mirelon::kernel
