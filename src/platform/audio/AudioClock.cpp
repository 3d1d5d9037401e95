/*
 * Holds no time of its own; each reading asks the frame loop.
 */
#include "platform/audio/AudioClock.h"

#include "platform/loop/IFrameLoop.h"

namespace mirelon::platform {

double FrameAudioClock::DspTime() const {
    return _loop.RealTimeSinceStartup();
}

} // namespace mirelon::platform
