#pragma once

#include "kernel/values/DateUtils.h"

#include <compare>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace mirelon::platform {
class Subscription;
}

namespace mirelon::kernel {

class EpochTimeTweens;

// A mutable UTC instant; on the wire Unix seconds. Operations that need "now" take the game clock
// (DateUtils), so that every comparison with now uses the server-corrected time.
class EpochTime {
public:
    // Unix seconds; std::out_of_range outside the years 1 to 9999.
    explicit EpochTime(std::int64_t epochTime);
    explicit EpochTime(UtcTime time) : _time(time) {}
    // Floating Unix milliseconds, rounded to the nearest millisecond.
    static EpochTime FromMilliSeconds(double milliSeconds);

    // Server-corrected now in whole seconds.
    static EpochTime NOW(const DateUtils& clock);
    static EpochTime FromDelta(std::int64_t deltaSeconds, const DateUtils& clock);

    UtcTime DateTime() const { return _time; }
    std::int64_t ToLong() const;

    std::int64_t GetRemainingSecondsWithNegatives(const DateUtils& clock) const;
    std::int64_t GetRemainingSeconds(const DateUtils& clock) const;
    // Seconds until the first 60-second simulation tick strictly after this time;
    // timeSinceLastTick is the park simulator's time since its last tick.
    std::int64_t GetRemainingSecondsToSimTickAfter(const DateUtils& clock, float timeSinceLastTick) const;
    // Once true, stays true (later clock corrections cannot bring a passed time back).
    bool isPast(const DateUtils& clock);

    EpochTime& Add(TimeSpan timeSpan);
    EpochTime& Add(double seconds);
    EpochTime& Subtract(TimeSpan timeSpan);

    // Animates this time toward toTime: at the end of each frame it moves 12 % of the remaining
    // whole-second distance, until less than one second remains (it does not snap to toTime).
    // tweens.EpochTimeTweening() is raised meanwhile. This time must outlive the returned token;
    // disposing of the token stops the animation (include "kernel/values/EpochTimeTweens.h").
    [[nodiscard]] platform::Subscription TweenTo(const EpochTime& toTime, EpochTimeTweens& tweens);

    // The difference in seconds.
    friend double operator-(const EpochTime& time1, const EpochTime& time2);
    friend bool operator==(const EpochTime& a, const EpochTime& b) { return a._time == b._time; }
    friend std::strong_ordering operator<=>(const EpochTime& a, const EpochTime& b) {
        return a._time <=> b._time;
    }

    // A JSON integer, a numeric string, a float (a tie rounds to even) or {"$numberLong": "<ms>"};
    // nullopt for null, booleans, arrays and strings that are no integer. Throws
    // platform::json::JsonError for a "$numberLong" that is not text and for times outside the
    // date range.
    static std::optional<EpochTime> FromJson(const nlohmann::json& json);
    static std::optional<EpochTime> FromJson(const nlohmann::ordered_json& json);
    // The integer and number-text forms of FromJson, for readers that hold the value itself.
    static EpochTime FromJsonInteger(std::int64_t seconds);
    static EpochTime FromJsonInteger(std::uint64_t seconds);
    static std::optional<EpochTime> FromJsonText(std::string_view text);
    // The value of an extended form's "$numberLong" text (no number counts as 0).
    static EpochTime FromJsonMilliseconds(std::string_view text);
    // Unix seconds as a JSON integer.
    nlohmann::json ToJson() const;

private:
    UtcTime _time;
    bool _isPast = false;
};

// Plain date-time fields on the wire: Unix seconds as a JSON integer or an integer string.
struct DateTimeFromUnixConverter {
    // nullopt for any other token and for unparseable strings; JsonError outside the date range.
    static std::optional<UtcTime> ReadJson(const nlohmann::json& json);
    static nlohmann::json WriteJson(UtcTime time);
};

} // namespace mirelon::kernel
