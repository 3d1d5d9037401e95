#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace mirelon::platform {

// Ticks of 100 ns, the resolution the game's times are written in.
using ClockTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using UtcTime = std::chrono::time_point<std::chrono::system_clock, ClockTicks>;

// Wall clocks and a monotonic stopwatch. Local times are the UTC instant shifted by the local
// offset in force at that instant, i.e. what a local wall clock reads.
class Clock {
public:
    virtual ~Clock() = default;

    virtual UtcTime UtcNow() const = 0;
    virtual UtcTime ToLocal(UtcTime utc) const = 0;
    UtcTime LocalNow() const { return ToLocal(UtcNow()); }
    // Milliseconds from an arbitrary start; never goes back, unaffected by changes of the wall clock.
    virtual std::int64_t StopwatchMs() const = 0;
};

// The machine's clocks.
class SystemClock final : public Clock {
public:
    UtcTime UtcNow() const override;
    UtcTime ToLocal(UtcTime utc) const override;
    std::int64_t StopwatchMs() const override;
};

// A clock that moves only when told, for tests. Advance moves the wall clock and the stopwatch
// together; SetUtc jumps the wall clock alone, as a user changing the phone's time would.
class ManualClock final : public Clock {
public:
    explicit ManualClock(UtcTime start = UtcTime{},
                         std::chrono::minutes localOffset = std::chrono::minutes{0})
        : _utc(start), _offset(localOffset) {}

    UtcTime UtcNow() const override { return _utc; }
    UtcTime ToLocal(UtcTime utc) const override { return utc + _offset; }
    std::int64_t StopwatchMs() const override { return _stopwatch.count(); }

    void Advance(ClockTicks by);
    void SetUtc(UtcTime utc) { _utc = utc; }

private:
    UtcTime _utc;
    std::chrono::minutes _offset;
    std::chrono::milliseconds _stopwatch{0};
    ClockTicks _stopwatchRemainder{0};
};

} // namespace mirelon::platform
