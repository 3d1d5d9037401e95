#pragma once

#include "kernel/values/EpochTime.h"
#include "platform/core/Subscription.h"

#include <memory>

namespace mirelon::platform {
class IFrameLoop;
}

namespace mirelon::kernel {

// Runs the time animations of EpochTime::TweenTo on the frame loop's end-of-frame hook and keeps
// the flag that one is running. An object, not a static flag, so tests and reloads start clean.
class EpochTimeTweens {
public:
    explicit EpochTimeTweens(platform::IFrameLoop& loop);
    EpochTimeTweens(const EpochTimeTweens&) = delete;
    EpochTimeTweens& operator=(const EpochTimeTweens&) = delete;

    // Raised while at least one animation runs.
    bool EpochTimeTweening() const { return *_running > 0; }

private:
    friend class EpochTime;
    platform::Subscription Start(EpochTime& time, const EpochTime& toTime);

    platform::IFrameLoop& _loop;
    std::shared_ptr<int> _running = std::make_shared<int>(0);
};

} // namespace mirelon::kernel
