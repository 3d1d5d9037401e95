#pragma once

namespace mirelon::kernel {

// What the frame driver needs of the device: the back key (the escape key code, on which the
// phone's back button arrives) and ending the app.
class IApplicationHost {
public:
    virtual ~IApplicationHost() = default;
    // The back key was released during the current frame.
    virtual bool BackKeyReleased() const = 0;
    virtual void Quit() = 0;
};

} // namespace mirelon::kernel
