#pragma once

namespace mirelon::kernel {

// The HUD as the back key sees it.
class IHudManager {
public:
    virtual ~IHudManager() = default;
    virtual bool FeedWidgetActive() const = 0;
};

} // namespace mirelon::kernel
