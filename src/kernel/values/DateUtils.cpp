/*
 * Reads the clock, converts between Unix times and date-times, and writes dates and durations as
 * text. A reading starts at the injected UTC clock, has the client-server difference or a given
 * offset subtracted, and for local time gains the local UTC offset. While a HeldClockReadings
 * lives on a thread, the first UTC reading and the first server difference of each clock are kept
 * and reused, so calculations within the scope agree. Dates are formatted by splitting them into
 * calendar fields and then walking the pattern; durations are first rounded up to whole seconds.
 */
#include "kernel/values/DateUtils.h"

#include "kernel/values/EpochTime.h"
#include "kernel/values/HeldClockReadings.h"
#include "kernel/values/InvariantCulture.h"

#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mirelon::kernel {

namespace {

// TimeSpan counts in ticks of 100 ns, so 10,000 of them make a millisecond.
constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// 0001-01-01T00:00:00 and 9999-12-31T23:59:59.9999999, the range of a date-time.
constexpr std::int64_t kMinSeconds = -62'135'596'800;
// The first second of the year 10000, so the last accepted value is 253,402,300,799. Multiplied by
// the ticks per second, the whole range still fits in 64 bits.
constexpr std::int64_t kMaxSecondsExclusive = 253'402'300'800;
// Durations beyond this (about 31 million years) are clamped before they are split into units.
constexpr double kMaxDurationSeconds = 1e15;

std::int64_t CeilWholeSeconds(double time) {
    // Written as a negated comparison because every comparison with NaN is false; "time <= 0"
    // would let NaN through to the cast.
    if (!(time > 0)) {
        return 0; // negative and NaN durations show as 0
    }
    // Rounding up keeps a countdown from showing zero early: 0.2 s left shows as 1. The cap comes
    // before the cast because converting a double that does not fit, such as infinity, is
    // undefined.
    return static_cast<std::int64_t>(std::ceil(std::min(time, kMaxDurationSeconds)));
}

UtcTime SystemUtcNow() {
    return std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now());
}

TimeSpan SystemLocalUtcOffset() {
    // The offset is the one in force at this moment, daylight saving included. If the conversion
    // fails, local time falls back to UTC.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return TimeSpan::zero();
    }
    return std::chrono::seconds(local.tm_gmtoff);
}

// A value of 5 with offset -4 and unit 'h' gives "05<size=-4>h</size> ". The trailing space
// separates it from the next unit, and TimeSpanString trims the last one.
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

// The readings of the clocks read on this thread while a HeldClockReadings lives, one entry per
// clock. A clock is known by its address, which no other clock can take while the scope lives
// (a game tick neither makes nor destroys one).
struct HeldReading {
    const DateUtils* clock;
    std::optional<UtcTime> utcNow;
    std::optional<TimeSpan> serverDiff;
};
struct HeldReadings {
    // Counts nested scopes, so that an inner scope ending does not drop readings the outer one
    // still relies on.
    int depth = 0;
    std::vector<HeldReading> readings;
};
// Being per thread, a scope has no effect on clocks read from other threads, and no lock is
// needed.
thread_local HeldReadings t_held;

// Returns null when no scope is open, which tells callers to read the clock directly. Otherwise it
// finds or adds the clock's entry. The pointer holds only until another entry is added, since the
// vector may then move its elements.
HeldReading* HeldFor(const DateUtils* clock) {
    if (t_held.depth == 0) {
        return nullptr;
    }
    for (HeldReading& reading : t_held.readings) {
        if (reading.clock == clock) {
            return &reading;
        }
    }
    return &t_held.readings.emplace_back(HeldReading{clock, std::nullopt, std::nullopt});
}

UtcTime ReadPhoneUtcNow(const DateUtils* clock, const DateUtils::UtcClock& utcNow) {
    HeldReading* held = HeldFor(clock);
    if (held == nullptr) {
        return utcNow();
    }
    // Only the first read in the scope calls the clock; later ones return the same instant,
    // however much time has passed.
    if (!held->utcNow) {
        held->utcNow = utcNow();
    }
    return *held->utcNow;
}

} // namespace

HeldClockReadings::HeldClockReadings() {
    ++t_held.depth;
}

HeldClockReadings::~HeldClockReadings() {
    // Only the end of the outermost scope forgets the readings; the next scope then reads the
    // clocks afresh.
    if (--t_held.depth == 0) {
        t_held.readings.clear();
    }
}

DateUtils::DateUtils() : DateUtils(SystemUtcNow, SystemLocalUtcOffset) {}

DateUtils::DateUtils(UtcClock utcNow, OffsetSource localUtcOffset)
    : _utcNow(std::move(utcNow)), _localUtcOffset(std::move(localUtcOffset)) {}

void DateUtils::SetClientServerTimeDiffProvider(OffsetSource clientServerTimeDiff) {
    _clientServerTimeDiff = std::move(clientServerTimeDiff);
}

TimeSpan DateUtils::ClientServerTimeDiff() const {
    // Tested before the held entry is touched, so this zero is never stored and a provider set
    // later in the same scope takes effect at once.
    if (!_clientServerTimeDiff) {
        return TimeSpan::zero();
    }
    HeldReading* held = HeldFor(this);
    if (held == nullptr) {
        return _clientServerTimeDiff();
    }
    if (!held->serverDiff) {
        held->serverDiff = _clientServerTimeDiff();
    }
    return *held->serverDiff;
}

std::int64_t DateUtils::GetMirelonUtcUnixTicks() const {
    return GetUtcUnixTicks(ClientServerTimeDiff());
}

std::int64_t DateUtils::GetUtcUnixTicks(TimeSpan offset) const {
    // Despite the name, the result is in milliseconds: 100 ns ticks divided by 10,000.
    return DateTimeUtcNow(offset).time_since_epoch().count() / kTicksPerMillisecond;
}

UtcTime DateUtils::MirelonDateTimeUtcNow() const {
    return DateTimeUtcNow(ClientServerTimeDiff());
}

UtcTime DateUtils::DateTimeUtcNow(TimeSpan offset) const {
    // The offset is how far the phone runs ahead, so it is subtracted: a phone reading 12:00:05
    // with an offset of 5 s gives 12:00:00.
    return ReadPhoneUtcNow(this, _utcNow) - offset;
}

std::int64_t DateUtils::GetMirelonLocalUnixTicks() const {
    return GetLocalUnixTicks(ClientServerTimeDiff());
}

std::int64_t DateUtils::GetLocalUnixTicks(TimeSpan offset) const {
    // Counts wall-clock milliseconds, not a true Unix instant: at UTC+2 it is 7,200,000 above the
    // UTC value.
    return DateTimeLocalNow(offset).time_since_epoch().count() / kTicksPerMillisecond;
}

LocalTime DateUtils::MirelonDateTimeLocalNow() const {
    return DateTimeLocalNow(ClientServerTimeDiff());
}

LocalTime DateUtils::DateTimeLocalNow(TimeSpan offset) const {
    // The local offset is not among the held readings; it is asked for on every call, even inside
    // a scope.
    return LocalTime((ReadPhoneUtcNow(this, _utcNow) - offset + _localUtcOffset()).time_since_epoch());
}

std::int64_t DateUtils::GetRemainingSeconds(UtcTime date, TimeSpan offset) const {
    // Division truncates toward zero, so 1.9 s left gives 1, and 0 covers anything less than a
    // second before or after the date.
    return (date - DateTimeUtcNow(offset)).count() / kTicksPerSecond;
}

bool DateUtils::DateEqualsToday(const EpochTime& time, TimeSpan offset) const {
    using std::chrono::days;
    // Both sides are cut to UTC days, so "today" changes at midnight UTC, not at the player's
    // local midnight.
    return std::chrono::floor<days>(time.DateTime()) == std::chrono::floor<days>(DateTimeUtcNow(offset));
}

UtcTime DateUtils::FromUnixTime(std::int64_t seconds) {
    // The range check must come before the multiplication below, because it is what keeps the tick
    // count from overflowing.
    if (seconds < kMinSeconds || seconds >= kMaxSecondsExclusive) {
        throw std::out_of_range("Unix time " + InvariantCulture::ToText(seconds) +
                                " is outside the date range");
    }
    return UtcTime(TimeSpan(seconds * kTicksPerSecond));
}

UtcTime DateUtils::FromMongoDate(double milliseconds) {
    // The range holds for the rounded millisecond, which is what is kept: x.5 just below the
    // upper end rounds into the year 10000, x.4 just below the lower end rounds back into it.
    // The coarse bound keeps llround within 64 bits.
    constexpr double kCoarseBound = 1e15;
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= kCoarseBound) {
        throw std::out_of_range("Unix milliseconds outside the date range");
    }
    // Halves round away from zero: 1.5 becomes 2 and -1.5 becomes -2. ToUnixTime rounds its halves
    // differently.
    const std::int64_t rounded = std::llround(milliseconds);
    if (rounded < kMinSeconds * 1000 || rounded >= kMaxSecondsExclusive * 1000) {
        throw std::out_of_range("Unix milliseconds outside the date range");
    }
    return UtcTime(TimeSpan(rounded * kTicksPerMillisecond));
}

std::int64_t DateUtils::ToUnixTime(UtcTime date) {
    std::int64_t ticks = date.time_since_epoch().count();
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    // C++ division truncates toward zero, so a date before 1970 can leave a negative rest.
    // Borrowing a second brings it into 0 up to one second: -0.5 s becomes -1 s plus 0.5 s.
    if (rest < 0) {
        --seconds;
        rest += kTicksPerSecond;
    }
    // Rounds to the nearest second, with halves going to the even one: 2.5 gives 2, 3.5 gives 4,
    // and -0.5 gives 0.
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
    // Counts the units written so far. Units that are neither Always nor Never use it to keep the
    // text to the two largest: 90,061 s gives 01d 01h and leaves out the minute and the second.
    int shown = 0;
    bool daysShown = false;
    if (days != TimeUnitVisibility::Never && (dayCount >= 1 || days == TimeUnitVisibility::Always)) {
        AppendUnit(text, dayCount, sizeOffset, 'd');
        ++shown;
        daysShown = true;
    }
    // Once days are shown, hours follow even when zero, so exactly one day reads 01d 00h.
    if (hours != TimeUnitVisibility::Never &&
        (hourCount > 0 || daysShown || hours == TimeUnitVisibility::Always)) {
        AppendUnit(text, hourCount, sizeOffset, 'h');
        ++shown;
    }
    // After exactly one larger unit, minutes appear even when zero: 3,605 s reads 01h 00m. Always
    // bypasses the two-unit limit.
    if (minutes == TimeUnitVisibility::Always ||
        (minutes != TimeUnitVisibility::Never && shown <= 1 && (minuteCount >= 1 || shown == 1))) {
        AppendUnit(text, minuteCount, sizeOffset, 'm');
        ++shown;
    }
    // The test for n == 0 gives a finished countdown 00s instead of an empty text, provided
    // nothing larger is shown.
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
    // Hours are not wrapped into days: 90,061 s gives "25:01:01".
    return Clock({n / 3'600, n / 60 % 60, n % 60});
}

std::string DateUtils::TimeStringWithoutHours(double seconds) {
    std::int64_t n = CeilWholeSeconds(seconds);
    // Whole hours are dropped, not carried into the minutes: 3,605 s gives "00:05".
    return Clock({n / 60 % 60, n % 60});
}

std::string DateUtils::TimeStringWithoutSeconds(double seconds) {
    std::int64_t n = CeilWholeSeconds(seconds);
    // Leftover seconds are cut off, not rounded: 119 s gives "00:01".
    return Clock({n / 3'600, n / 60 % 60});
}

namespace {

struct DateFields {
    int year = 1;
    unsigned month = 1;
    unsigned day = 1;
    unsigned weekday = 0; // 0 is Sunday
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t ticks = 0; // 100 ns within the second
};

template <class TimePoint> DateFields SplitDate(TimePoint date) {
    using namespace std::chrono;
    // floor goes down even before 1970, so the time since midnight is never negative: one tick
    // before the epoch is 1969-12-31 with 23:59:59 and 9,999,999 ticks.
    const auto dayStart = floor<days>(date);
    const year_month_day ymd{dayStart};
    const auto sinceMidnight = (date - dayStart).count();
    DateFields fields;
    fields.year = static_cast<int>(ymd.year());
    fields.month = static_cast<unsigned>(ymd.month());
    fields.day = static_cast<unsigned>(ymd.day());
    fields.weekday = weekday{dayStart}.c_encoding();
    fields.hour = sinceMidnight / (3'600 * kTicksPerSecond);
    fields.minute = sinceMidnight / (60 * kTicksPerSecond) % 60;
    fields.second = sinceMidnight / kTicksPerSecond % 60;
    fields.ticks = sinceMidnight % kTicksPerSecond;
    return fields;
}

// Indexed by month minus one. The short form is the first three letters, so both name tables must
// keep names for which that holds.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Starts with Sunday to match the weekday number that c_encoding returns.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The invariant culture's standard patterns.
std::string_view StandardPattern(char letter) {
    switch (letter) {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 'M':
    case 'm':
        return "MMMM dd";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'Y':
    case 'y':
        return "yyyy MMMM";
    default:
        throw std::invalid_argument(std::string("FormatDate: unknown standard format \"") + letter + "\"");
    }
}

std::string Padded(std::int64_t value, std::size_t width) {
    std::string digits = InvariantCulture::ToText(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

std::string FormatFields(const DateFields& f, std::string_view format, bool isUtc) {
    // A format of one character is always looked up as a standard pattern: "d" means "MM/dd/yyyy",
    // whereas "%d" is the bare day number.
    if (format.size() == 1) {
        format = StandardPattern(format[0]);
    }
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        std::size_t run = 1;
        // Measures how often the character repeats, since the length of the run selects the form:
        // "M" is 3, "MM" 03, "MMM" Mar and "MMMM" March.
        while (i + run < format.size() && format[i + run] == c) {
            ++run;
        }
        switch (c) {
        case 'y':
            // One or two letters keep the last two digits of the year: 2005 gives "5" for "y" and
            // "05" for "yy". Longer runs pad the full year.
            out += run <= 2 ? Padded(f.year % 100, run) : Padded(f.year, run);
            break;
        case 'M':
            out += run <= 2   ? Padded(f.month, run)
                   : run == 3 ? std::string(kMonthNames[f.month - 1], 3)
                              : std::string(kMonthNames[f.month - 1]);
            break;
        case 'd':
            out += run <= 2   ? Padded(f.day, run)
                   : run == 3 ? std::string(kDayNames[f.weekday], 3)
                              : std::string(kDayNames[f.weekday]);
            break;
        case 'H':
            out += Padded(f.hour, std::min<std::size_t>(run, 2));
            break;
        case 'h':
            // On the 12-hour clock, both midnight and noon show as 12, and 13 shows as 1.
            out += Padded(f.hour % 12 == 0 ? 12 : f.hour % 12, std::min<std::size_t>(run, 2));
            break;
        case 'm':
            out += Padded(f.minute, std::min<std::size_t>(run, 2));
            break;
        case 's':
            out += Padded(f.second, std::min<std::size_t>(run, 2));
            break;
        case 't':
            out += run == 1 ? (f.hour < 12 ? "A" : "P") : (f.hour < 12 ? "AM" : "PM");
            break;
        case 'g':
            out += "A.D.";
            break;
        case 'f':
        case 'F': {
            if (run > 7) {
                throw std::invalid_argument("FormatDate: at most seven fraction digits");
            }
            // Padding to seven digits first keeps the leading zeros: 50,000 ticks become
            // "0050000", and "fff" takes "005". Further digits are cut, not rounded.
            std::string digits = Padded(f.ticks, 7).substr(0, run);
            if (c == 'F') {
                while (!digits.empty() && digits.back() == '0') {
                    digits.pop_back();
                }
                if (digits.empty() && !out.empty() && out.back() == '.') {
                    out.pop_back(); // "ss.FFF" of a whole second shows no bare point
                }
            }
            out += digits;
            break;
        }
        case 'z':
        case 'K':
            if (!isUtc) {
                throw std::invalid_argument("FormatDate: a local date has no known UTC offset");
            }
            out += c == 'K' ? "Z" : run == 1 ? "+0" : run == 2 ? "+00" : "+00:00";
            break;
        case '\'':
        case '"': {
            // Text between matching quotes is copied as it stands, so letters in it are not read
            // as specifiers. The position is set past the closing quote, and continue skips the
            // usual advance by the run length.
            const std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) {
                throw std::invalid_argument("FormatDate: unclosed quote in the format");
            }
            out += format.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        case '\\':
            if (i + 1 >= format.size()) {
                throw std::invalid_argument("FormatDate: the format ends in an escape");
            }
            out += format[i + 1];
            i += 2;
            continue;
        case '%':
            i += 1; // makes a lone specifier ("%d") custom instead of standard
            continue;
        default:
            // Any other character, such as "/" or ":", stands for itself and is repeated as often
            // as it occurs.
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace

std::string DateUtils::FormatDate(UtcTime date, std::string_view format) {
    return FormatFields(SplitDate(date), format, true);
}

std::string DateUtils::FormatDate(LocalTime date, std::string_view format) {
    return FormatFields(SplitDate(date), format, false);
}

} // namespace mirelon::kernel
