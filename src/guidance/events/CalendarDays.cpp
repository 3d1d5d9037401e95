/*
 * Works out from plain values which door is today's, what state a door is in and which picture it
 * gets; it reads no clock and keeps no state.
 */
#include "guidance/events/CalendarDays.h"

#include <algorithm>

namespace mirelon::guidance {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// Division rounding toward minus infinity, so the seconds before the start are day 0 and below.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    // C++ division truncates toward zero: -1 / 86400 is 0 with remainder -1, so it is lowered to
    // -1 and CalendarDay gives day 0.
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

std::int32_t CalendarDay(kernel::EpochTime start, kernel::EpochTime now) {
    return static_cast<std::int32_t>(FloorDiv(now.ToLong() - start.ToLong(), SecondsPerDay) + 1);
}

CalendarRewardStatus CalendarDoorStatus(std::int32_t day, std::int32_t today,
                                        const std::optional<std::vector<std::int32_t>>& openedDays) {
    // Tested first, so an opened day stays Opened whatever today is; on day 5, an unopened door 5
    // is Closed and door 4 Locked.
    if (openedDays.has_value() &&
        std::find(openedDays->begin(), openedDays->end(), day) != openedDays->end()) {
        return CalendarRewardStatus::Opened;
    }
    return day >= today ? CalendarRewardStatus::Closed : CalendarRewardStatus::Locked;
}

std::string CalendarDoorPicture(std::int32_t day, CalendarRewardStatus status) {
    // These days ignore the status: their picture is the same when missed.
    if (day == 6 || day == 24 || day == 25 || day == 26 || day == 31) {
        return "advent_calendar_door_" + std::to_string(day);
    }
    return status == CalendarRewardStatus::Locked ? "BG_Circles_advent_calendar_dunkel"
                                                  : "BG_Circles_advent_calendar";
}

} // namespace mirelon::guidance
