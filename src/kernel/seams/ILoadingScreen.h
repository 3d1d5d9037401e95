#pragma once

namespace mirelon::kernel {

// The game's loading screen as the scene root drives it (the UI layer builds it).
class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    virtual bool IsVisible() const = 0;
    // Shown again with the spinning wheel, until HideLoadingScreenMessage.
    virtual void ParkSwitchLoadingScreen() = 0;
    // Shown again with the bar counting from zero, for the login that follows.
    virtual void SessionReloadLoadingScreen() = 0;
};

} // namespace mirelon::kernel
