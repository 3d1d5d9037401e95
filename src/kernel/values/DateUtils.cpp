#include "kernel/values/DateUtils.h"

#include "kernel/values/EpochTime.h"
#include "kernel/values/InvariantCulture.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace mirelon::kernel {

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// 0001-01-01T00:00:00 and 9999-12-31T23:59:59.9999999, the range of a date-time.
constexpr std::int64_t kMinSeconds = -62'135'596'800;
constexpr std::int64_t kMaxSecondsExclusive = 253'402'300'800;
// Durations beyond this (about 31 million years) are clamped before they are split into units.
constexpr double kMaxDurationSeconds = 1e15;

std::int64_t CeilWholeSeconds(double time) {
    if (!(time > 0)) {
        return 0; // negative and NaN durations show as 0
    }
    return static_cast<std::int64_t>(std::ceil(std::min(time, kMaxDurationSeconds)));
}

UtcTime SystemUtcNow() { return std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now()); }

TimeSpan SystemLocalUtcOffset() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return TimeSpan::zero();
    }
    return std::chrono::seconds(local.tm_gmtoff);
}

void AppendUnit(std::string& text, std::int64_t value, int sizeOffset, char unit) {
    text += DateUtils::TwoDigits(value);
    text += "<size=";
    text += InvariantCulture::ToText(static_cast<std::int64_t>(sizeOffset));
    text += '>';
    text += unit;
    text += "</size> ";
}

std::string Clock(std::initializer_list<std::int64_t> fields) {
    std::string text;
    for (std::int64_t field : fields) {
        if (!text.empty()) {
            text += ':';
        }
        text += DateUtils::TwoDigits(field);
    }
    return text;
}

} // namespace

DateUtils::DateUtils() : DateUtils(SystemUtcNow, SystemLocalUtcOffset) {}

DateUtils::DateUtils(UtcClock utcNow, OffsetSource localUtcOffset)
    : _utcNow(std::move(utcNow)), _localUtcOffset(std::move(localUtcOffset)) {}

void DateUtils::SetClientServerTimeDiffProvider(OffsetSource clientServerTimeDiff) {
    _clientServerTimeDiff = std::move(clientServerTimeDiff);
}

TimeSpan DateUtils::ClientServerTimeDiff() const {
    return _clientServerTimeDiff ? _clientServerTimeDiff() : TimeSpan::zero();
}

std::int64_t DateUtils::GetMirelonUtcUnixTicks() const { return GetUtcUnixTicks(ClientServerTimeDiff()); }

std::int64_t DateUtils::GetUtcUnixTicks(TimeSpan offset) const {
    return DateTimeUtcNow(offset).time_since_epoch().count() / kTicksPerMillisecond;
}

UtcTime DateUtils::MirelonDateTimeUtcNow() const { return DateTimeUtcNow(ClientServerTimeDiff()); }

UtcTime DateUtils::DateTimeUtcNow(TimeSpan offset) const { return _utcNow() - offset; }

std::int64_t DateUtils::GetMirelonLocalUnixTicks() const { return GetLocalUnixTicks(ClientServerTimeDiff()); }

std::int64_t DateUtils::GetLocalUnixTicks(TimeSpan offset) const {
    return DateTimeLocalNow(offset).time_since_epoch().count() / kTicksPerMillisecond;
}

LocalTime DateUtils::MirelonDateTimeLocalNow() const { return DateTimeLocalNow(ClientServerTimeDiff()); }

LocalTime DateUtils::DateTimeLocalNow(TimeSpan offset) const {
    return LocalTime((_utcNow() - offset + _localUtcOffset()).time_since_epoch());
}

std::int64_t DateUtils::GetRemainingSeconds(UtcTime date, TimeSpan offset) const {
    return (date - DateTimeUtcNow(offset)).count() / kTicksPerSecond;
}

bool DateUtils::DateEqualsToday(const EpochTime& time, TimeSpan offset) const {
    using std::chrono::days;
    return std::chrono::floor<days>(time.DateTime()) == std::chrono::floor<days>(DateTimeUtcNow(offset));
}

UtcTime DateUtils::FromUnixTime(std::int64_t seconds) {
    if (seconds < kMinSeconds || seconds >= kMaxSecondsExclusive) {
        throw std::out_of_range("Unix time " + InvariantCulture::ToText(seconds) + " is outside the date range");
    }
    return UtcTime(TimeSpan(seconds * kTicksPerSecond));
}

UtcTime DateUtils::FromMongoDate(double milliseconds) {
    if (!std::isfinite(milliseconds) || milliseconds < static_cast<double>(kMinSeconds) * 1000.0 ||
        milliseconds >= static_cast<double>(kMaxSecondsExclusive) * 1000.0) {
        throw std::out_of_range("Unix milliseconds outside the date range");
    }
    return UtcTime(TimeSpan(std::llround(milliseconds) * kTicksPerMillisecond));
}

std::int64_t DateUtils::ToUnixTime(UtcTime date) {
    std::int64_t ticks = date.time_since_epoch().count();
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    if (rest < 0) {
        --seconds;
        rest += kTicksPerSecond;
    }
    if (rest * 2 > kTicksPerSecond || (rest * 2 == kTicksPerSecond && seconds % 2 != 0)) {
        ++seconds;
    }
    return seconds;
}

std::string DateUtils::TwoDigits(std::int64_t number) {
    return number < 10 ? "0" + InvariantCulture::ToText(number) : InvariantCulture::ToText(number);
}

std::string DateUtils::TimeSpanString(double time, TimeUnitVisibility seconds, TimeUnitVisibility minutes,
                                      TimeUnitVisibility hours, TimeUnitVisibility days, int sizeOffset) {
    const std::int64_t n = CeilWholeSeconds(time);
    const std::int64_t dayCount = n / 86'400;
    const std::int64_t hourCount = n / 3'600 % 24;
    const std::int64_t minuteCount = n / 60 % 60;
    const std::int64_t secondCount = n % 60;

    std::string text;
    int shown = 0;
    bool daysShown = false;
    if (days != TimeUnitVisibility::Never && (dayCount >= 1 || days == TimeUnitVisibility::Always)) {
        AppendUnit(text, dayCount, sizeOffset, 'd');
        ++shown;
        daysShown = true;
    }
    if (hours != TimeUnitVisibility::Never && (hourCount > 0 || daysShown || hours == TimeUnitVisibility::Always)) {
        AppendUnit(text, hourCount, sizeOffset, 'h');
        ++shown;
    }
    if (minutes == TimeUnitVisibility::Always ||
        (minutes != TimeUnitVisibility::Never && shown <= 1 && (minuteCount >= 1 || shown == 1))) {
        AppendUnit(text, minuteCount, sizeOffset, 'm');
        ++shown;
    }
    if (seconds == TimeUnitVisibility::Always ||
        (seconds != TimeUnitVisibility::Never && shown <= 1 && (secondCount >= 1 || n == 0 || shown == 1))) {
        AppendUnit(text, secondCount, sizeOffset, 's');
        ++shown;
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string DateUtils::timeString(double seconds) {
    std::int64_t n = CeilWholeSeconds(seconds);
    return Clock({n / 3'600, n / 60 % 60, n % 60});
}

std::string DateUtils::TimeStringWithoutHours(double seconds) {
    std::int64_t n = CeilWholeSeconds(seconds);
    return Clock({n / 60 % 60, n % 60});
}

std::string DateUtils::TimeStringWithoutSeconds(double seconds) {
    std::int64_t n = CeilWholeSeconds(seconds);
    return Clock({n / 3'600, n / 60 % 60});
}

} // namespace mirelon::kernel
