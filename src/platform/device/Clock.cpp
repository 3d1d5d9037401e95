/*
 * Reads the system's wall and steady clocks for SystemClock, and steps ManualClock's wall clock
 * and stopwatch together.
 */
#include "platform/device/Clock.h"

#include "platform/core/Log.h"

#include <ctime>

namespace mirelon::platform {

UtcTime SystemClock::UtcNow() const {
    return std::chrono::time_point_cast<ClockTicks>(std::chrono::system_clock::now());
}

UtcTime SystemClock::ToLocal(UtcTime utc) const {
    // Rounds down also before 1970, where a cast would round toward zero: -0.5 s becomes -1 s.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(utc);
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(seconds));
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        return utc;
    }
    // The offset is added to the unrounded instant, which keeps its sub-second ticks.
    return utc + std::chrono::seconds{local.tm_gmtoff};
}

std::int64_t SystemClock::StopwatchMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ManualClock::Advance(ClockTicks by) {
    if (by < ClockTicks::zero()) {
        EngineLog::Error(
            "ManualClock: cannot advance by a negative span; use SetUtc to move the wall clock back");
        return;
    }
    _utc += by;
    // Keep sub-millisecond steps so that many small advances add up on the stopwatch too.
    _stopwatchRemainder += by;
    // Two advances of 6,000 ticks (0.6 ms) give 0 ms, then 1 ms with 2,000 ticks left over.
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(_stopwatchRemainder);
    _stopwatch += whole;
    _stopwatchRemainder -= whole;
}

} // namespace mirelon::platform
