#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mirelon::kernel {

class EpochTime;

// 100 ns ticks, the resolution of every game time.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// A UTC instant counted from the Unix epoch.
using UtcTime = std::chrono::sys_time<TimeSpan>;
// A wall-clock reading of the phone's time zone; a distinct type so that it can never be taken
// for a UTC instant by accident.
using LocalTime = std::chrono::local_time<TimeSpan>;

// The game's clock: the phone's UTC time corrected by the player service's ClientServerTimeDiff
// (phone time minus server time), plus the pure date and duration helpers.
class DateUtils {
public:
    enum class TimeUnitVisibility { Auto = 0, Always = 1, Never = 2 };

    using UtcClock = std::function<UtcTime()>;
    using OffsetSource = std::function<TimeSpan()>;

    // Reads the system clock and the system time zone.
    DateUtils();
    // utcNow: the phone's UTC clock; localUtcOffset: local wall time minus UTC at this moment.
    DateUtils(UtcClock utcNow, OffsetSource localUtcOffset);

    // The player service installs its ClientServerTimeDiff here; until then the difference is 0.
    // The source is read on every call, so a new player record takes effect at once.
    void SetClientServerTimeDiffProvider(OffsetSource clientServerTimeDiff);
    TimeSpan ClientServerTimeDiff() const;

    // Server-corrected now in Unix milliseconds.
    std::int64_t GetMirelonUtcUnixTicks() const;
    // (phone UTC now - offset) in Unix milliseconds, truncated toward zero.
    std::int64_t GetUtcUnixTicks(TimeSpan offset) const;
    UtcTime MirelonDateTimeUtcNow() const;
    UtcTime DateTimeUtcNow(TimeSpan offset) const;

    std::int64_t GetMirelonLocalUnixTicks() const;
    std::int64_t GetLocalUnixTicks(TimeSpan offset) const;
    LocalTime MirelonDateTimeLocalNow() const;
    LocalTime DateTimeLocalNow(TimeSpan offset) const;

    // (date - (phone UTC now - offset)) in whole seconds, truncated toward zero.
    std::int64_t GetRemainingSeconds(UtcTime date, TimeSpan offset) const;
    // True when the UTC calendar day of time equals that of (phone UTC now - offset).
    bool DateEqualsToday(const EpochTime& time, TimeSpan offset) const;

    // Throw std::out_of_range outside the years 1 to 9999.
    static UtcTime FromUnixTime(std::int64_t seconds);
    // Rounded to the nearest millisecond.
    static UtcTime FromMongoDate(double milliseconds);
    // Rounded to the nearest whole second, a tie to the even number.
    static std::int64_t ToUnixTime(UtcTime date);

    static std::string TwoDigits(std::int64_t number);
    // The duration text of timers: the largest non-zero unit and the one below it, each unit
    // letter in a rich-text size tag of sizeOffset, e.g. 03<size=-10>m</size> 05<size=-10>s</size>.
    static std::string TimeSpanString(double time, TimeUnitVisibility seconds, TimeUnitVisibility minutes,
                                      TimeUnitVisibility hours, TimeUnitVisibility days, int sizeOffset);
    // Clock-style texts; fractional seconds round up.
    static std::string timeString(double seconds);               // hh:mm:ss, hours not wrapped
    static std::string TimeStringWithoutHours(double seconds);   // mm:ss, minutes within the hour
    static std::string TimeStringWithoutSeconds(double seconds); // hh:mm

    // A date written with a custom format text ("yyyy-MM-dd HH:mm:ss", "dddd, dd MMMM",
    // "hh:mm tt", quoted literals '...' and "...", \ escapes, %d for a lone specifier) or one
    // standard letter (d D f F g G M m s t T u Y y), always in the invariant culture: English
    // names, Gregorian calendar, never the device locale. z and K write the UTC offset of a UTC
    // date ("+00", "+00:00", "Z"); for a local date they throw, as its offset is unknown.
    // std::invalid_argument for an unknown standard letter, an unclosed quote, a trailing \ or
    // a run of more than seven f.
    static std::string FormatDate(UtcTime date, std::string_view format);
    static std::string FormatDate(LocalTime date, std::string_view format);

private:
    UtcClock _utcNow;
    OffsetSource _localUtcOffset;
    OffsetSource _clientServerTimeDiff;
};

} // namespace mirelon::kernel
