#pragma once

namespace mirelon::kernel {

class IUpdater;

// A service ticked once a frame by the updater.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    // Hands over the updater; most implementations add themselves to it here.
    virtual void SetUpdater(IUpdater* updater) = 0;
    // One tick; dtime is the frame's duration in seconds. False asks to be removed.
    virtual bool TimedUpdate(float dtime, bool calledFromBackground) = 0;
};

} // namespace mirelon::kernel
