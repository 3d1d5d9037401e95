/*
 * Turns JSON values, Unix seconds and clock readings into a UTC instant and does range-checked
 * arithmetic on it. The JSON readers pick a path by token type and end in the seconds constructor
 * or in FromMilliSeconds, where DateUtils converts the number. Those paths run inside
 * RangeChecked, so a date out of range surfaces as JsonError, while direct construction and
 * arithmetic let std::out_of_range through. Methods that depend on now receive the clock as an
 * argument and read it on each call.
 */
#include "kernel/values/EpochTime.h"

#include "kernel/values/InvariantCulture.h"
#include "kernel/values/JsonTokens.h"
#include "platform/json/JsonError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace mirelon::kernel {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

// 0001-01-01T00:00:00 and 9999-12-31T23:59:59.9999999, the range of a date-time.
constexpr std::int64_t kMinTicks = -62'135'596'800 * kTicksPerSecond;
// The first tick of year 10000. Both bounds stay below about 2.6e18 in size, well within int64.
constexpr std::int64_t kMaxTicksExclusive = 253'402'300'800 * kTicksPerSecond;

UtcTime Checked(std::int64_t ticks) {
    if (ticks < kMinTicks || ticks >= kMaxTicksExclusive) {
        throw std::out_of_range("time arithmetic outside the date range");
    }
    return UtcTime(TimeSpan(ticks));
}

// Also adds plain seconds for FromDelta. The builtin reports overflow, where a plain signed
// addition would be undefined behaviour.
std::int64_t AddTicks(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw std::out_of_range("time arithmetic outside the date range");
    }
    return sum;
}

template <class Fn> auto RangeChecked(Fn&& fn) {
    try {
        return fn();
    } catch (const std::out_of_range& e) {
        throw platform::json::JsonError(e.what());
    }
}

// A value held as unsigned must be read as such: fetched as int64, one above the int64 maximum
// would turn negative before the range check.
std::optional<EpochTime> FromIntegerJson(const auto& json) {
    if (json.is_number_unsigned()) {
        return EpochTime::FromJsonInteger(json.template get<std::uint64_t>());
    }
    return EpochTime::FromJsonInteger(json.template get<std::int64_t>());
}

template <class Json> std::optional<EpochTime> ReadEpochTime(const Json& json) {
    if (json.is_string()) {
        return EpochTime::FromJsonText(json.template get_ref<const std::string&>());
    }
    if (json.is_number_integer()) {
        return FromIntegerJson(json);
    }
    if (json.is_number_float()) {
        double rounded = std::nearbyint(json.template get<double>()); // default mode: a tie to even
        // Written as a negated "less than" so that NaN fails too. The limit lies just under the
        // int64 maximum of about 9.22e18, which keeps the cast below defined.
        if (!(std::fabs(rounded) < 9.2e18)) {
            throw platform::json::JsonError("time " + json.dump() + " is outside the date range");
        }
        return RangeChecked([&] { return EpochTime(static_cast<std::int64_t>(rounded)); });
    }
    if (!json.is_object()) {
        return std::nullopt;
    }
    // The extended form {"$numberLong": "<milliseconds>"}: the last such value counts.
    std::string milliseconds;
    std::string lastProperty;
    auto visit = [&](detail::JsonToken token, const Json& value, const std::string& key) {
        if (token == detail::JsonToken::PropertyName) {
            lastProperty = key;
            return true;
        }
        bool startsValue = token == detail::JsonToken::Value || token == detail::JsonToken::StartObject ||
                           token == detail::JsonToken::StartArray;
        // A null under the key is skipped, so an earlier text stays in force.
        if (!startsValue || lastProperty != "$numberLong" || value.is_null()) {
            return true;
        }
        // An object or array under the key is refused at its start token, just as a number is.
        if (token != detail::JsonToken::Value || !value.is_string()) {
            throw platform::json::JsonError("\"$numberLong\" must be text, not " +
                                            std::string(value.type_name()));
        }
        milliseconds = value.template get_ref<const std::string&>();
        return true;
    };
    detail::WalkJsonTokens(json, visit);
    return EpochTime::FromJsonMilliseconds(milliseconds);
}

} // namespace

EpochTime::EpochTime(std::int64_t epochTime) : _time(DateUtils::FromUnixTime(epochTime)) {}

EpochTime EpochTime::FromJsonInteger(std::int64_t seconds) {
    return RangeChecked([&] { return EpochTime(seconds); });
}

EpochTime EpochTime::FromJsonInteger(std::uint64_t seconds) {
    // Without this check the cast would wrap: 18446744073709551615 would become -1, a valid time
    // one second before the epoch.
    if (seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw platform::json::JsonError("time " + std::to_string(seconds) + " is outside the date range");
    }
    return FromJsonInteger(static_cast<std::int64_t>(seconds));
}

EpochTime EpochTime::FromJsonMilliseconds(std::string_view text) {
    const double milliseconds = InvariantCulture::ParseDouble(text).value_or(0.0);
    return RangeChecked([&] { return FromMilliSeconds(milliseconds); });
}

std::optional<EpochTime> EpochTime::FromJsonText(std::string_view text) {
    // Plain decimal digits, the usual form, are read in place (eighteen cannot overflow); any other
    // text takes the invariant parse.
    if (!text.empty() && text.size() <= 18) {
        std::int64_t seconds = 0;
        bool plain = true;
        for (const char c : text) {
            // Characters below '0' wrap to huge unsigned values, so the single comparison rejects
            // both sides of the digit range. A minus sign therefore leads to the invariant parse.
            const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
            if (digit > 9) {
                plain = false;
                break;
            }
            seconds = seconds * 10 + static_cast<std::int64_t>(digit);
        }
        if (plain) {
            return FromJsonInteger(seconds);
        }
    }
    const auto seconds = InvariantCulture::ParseInt64(text);
    if (!seconds) {
        return std::nullopt;
    }
    return FromJsonInteger(*seconds);
}

EpochTime EpochTime::FromMilliSeconds(double milliSeconds) {
    return EpochTime(DateUtils::FromMongoDate(milliSeconds));
}

EpochTime EpochTime::NOW(const DateUtils& clock) {
    // Integer division drops the fraction: 1999 ms gives second 1.
    return EpochTime(clock.GetMirelonUtcUnixTicks() / 1000);
}

EpochTime EpochTime::FromDelta(std::int64_t deltaSeconds, const DateUtils& clock) {
    return EpochTime(AddTicks(deltaSeconds, clock.GetMirelonUtcUnixTicks() / 1000));
}

std::int64_t EpochTime::ToLong() const {
    return DateUtils::ToUnixTime(_time);
}

std::int64_t EpochTime::GetRemainingSecondsWithNegatives(const DateUtils& clock) const {
    // The clock subtracts the difference from the phone's time. With a phone 5 s ahead of the
    // server, now moves back 5 s and 5 s more remain.
    return clock.GetRemainingSeconds(_time, clock.ClientServerTimeDiff());
}

std::int64_t EpochTime::GetRemainingSeconds(const DateUtils& clock) const {
    return std::max<std::int64_t>(0, GetRemainingSecondsWithNegatives(clock));
}

std::int64_t EpochTime::GetRemainingSecondsToSimTickAfter(const DateUtils& clock,
                                                          float timeSinceLastTick) const {
    // Single precision on purpose: the server-side timers were tuned against this rounding.
    const float remaining = static_cast<float>(GetRemainingSecondsWithNegatives(clock));
    const float d = timeSinceLastTick;
    // Ticks fall at 60k - d seconds from now. With d = 10 and remaining = 30, floor(100 / 60) * 60
    // - 10 gives 50; with remaining = 50 it gives 110, since a tick at exactly that time does not
    // count.
    const float next = std::floor((d + remaining + 60.0f) / 60.0f) * 60.0f - d;
    return static_cast<std::int64_t>(next);
}

bool EpochTime::isPast(const DateUtils& clock) {
    if (!_isPast) {
        // Now is cut to whole seconds and the comparison is strict, so a time at second 1000 is
        // past only once the clock reads 1001.
        _isPast = _time < NOW(clock)._time;
    }
    return _isPast;
}

EpochTime& EpochTime::Add(TimeSpan timeSpan) {
    // The checks run before the assignment, so a throw leaves the time unchanged.
    _time = Checked(AddTicks(_time.time_since_epoch().count(), timeSpan.count()));
    return *this;
}

EpochTime& EpochTime::Add(double seconds) {
    double ticks = seconds * static_cast<double>(kTicksPerSecond);
    // Rejects NaN, infinities and sizes that llround could not return as int64.
    if (!(std::fabs(ticks) < 9.2e18)) {
        throw std::out_of_range("time arithmetic outside the date range");
    }
    return Add(TimeSpan(std::llround(ticks)));
}

EpochTime& EpochTime::Subtract(TimeSpan timeSpan) {
    // The int64 minimum has no positive counterpart, so negating it would overflow.
    if (timeSpan.count() == std::numeric_limits<std::int64_t>::min()) {
        throw std::out_of_range("time arithmetic outside the date range");
    }
    return Add(-timeSpan);
}

double operator-(const EpochTime& time1, const EpochTime& time2) {
    // Dividing as double keeps fractions: 15,000,000 ticks give 1.5.
    return static_cast<double>((time1._time - time2._time).count()) / static_cast<double>(kTicksPerSecond);
}

std::optional<EpochTime> EpochTime::FromJson(const nlohmann::json& json) {
    return ReadEpochTime(json);
}
std::optional<EpochTime> EpochTime::FromJson(const nlohmann::ordered_json& json) {
    return ReadEpochTime(json);
}

nlohmann::json EpochTime::ToJson() const {
    return nlohmann::json(ToLong());
}

std::optional<UtcTime> DateTimeFromUnixConverter::ReadJson(const nlohmann::json& json) {
    if (json.is_string()) {
        auto seconds = InvariantCulture::ParseInt64(json.get_ref<const std::string&>());
        if (!seconds) {
            return std::nullopt;
        }
        return RangeChecked([&] { return DateUtils::FromUnixTime(*seconds); });
    }
    if (json.is_number_integer()) {
        // The dereference needs no check: FromIntegerJson returns a value or throws.
        return FromIntegerJson(json)->DateTime();
    }
    return std::nullopt;
}

nlohmann::json DateTimeFromUnixConverter::WriteJson(UtcTime time) {
    return nlohmann::json(DateUtils::ToUnixTime(time));
}

} // namespace mirelon::kernel
