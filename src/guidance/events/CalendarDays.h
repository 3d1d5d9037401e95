#pragma once

#include "kernel/values/EpochTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {

// A door of the event calendar: a past day not opened can be bought (Locked), today's and later
// days are shut (Closed), an opened day shows its reward (Opened).
enum class CalendarRewardStatus : std::int32_t { Locked = 0, Closed = 1, Opened = 2 };

// Today's door: floor((now − start) / 86400) + 1; the first 24 hours are day 1, and the number
// keeps growing past the end.
std::int32_t CalendarDay(kernel::EpochTime start, kernel::EpochTime now);

// Opened when the player's opened days hold it (none: no day opened yet), else Closed from today
// on and Locked before.
CalendarRewardStatus CalendarDoorStatus(std::int32_t day, std::int32_t today,
                                        const std::optional<std::vector<std::int32_t>>& openedDays);

// The door's background picture: the days 6, 24, 25, 26 and 31 have pictures of their own, the
// others light circles when shut and dark ones when missed.
std::string CalendarDoorPicture(std::int32_t day, CalendarRewardStatus status);

} // namespace mirelon::guidance
