/*
 * Pins the pure rules behind the calendar: which door is today's, what state a door is in and
 * which picture it shows.
 */
#include "guidance/events/CalendarDays.h"

#include <gtest/gtest.h>

namespace mirelon::guidance {
namespace {

constexpr std::int64_t Start = 1'900'000'000;

TEST(CalendarDaysTest, TodaysDoorChangesAtEachFull24HoursAfterTheStart) {
    const kernel::EpochTime start(Start);
    EXPECT_EQ(CalendarDay(start, kernel::EpochTime(Start)), 1);
    EXPECT_EQ(CalendarDay(start, kernel::EpochTime(Start + 86399)), 1) << "23:59:59 after the start";
    EXPECT_EQ(CalendarDay(start, kernel::EpochTime(Start + 86400)), 2) << "a second later";
    // 40 full days have passed and counting starts at 1, hence 41; the number of doors sets no
    // limit.
    EXPECT_EQ(CalendarDay(start, kernel::EpochTime(Start + 40 * 86400)), 41)
        << "it keeps growing past the end";
    // Integer division rounds toward zero, so -1 / 86400 + 1 would give 1. The time before the
    // start needs its own handling to yield 0.
    EXPECT_EQ(CalendarDay(start, kernel::EpochTime(Start - 1)), 0) << "before the start no door is today's";
}

TEST(CalendarDaysTest, DoorsAreOpenedWhenListedShutFromTodayOnAndMissedBefore) {
    const std::optional<std::vector<std::int32_t>> opened{{3}};
    struct Case {
        std::int32_t day;
        CalendarRewardStatus status;
        const char* picture;
    };
    // Today is day 3.
    for (const Case& c : {Case{2, CalendarRewardStatus::Locked, "BG_Circles_advent_calendar_dunkel"},
                          Case{3, CalendarRewardStatus::Opened, "BG_Circles_advent_calendar"},
                          Case{5, CalendarRewardStatus::Closed, "BG_Circles_advent_calendar"},
                          Case{24, CalendarRewardStatus::Closed, "advent_calendar_door_24"}}) {
        SCOPED_TRACE(c.day);
        // Being listed is what makes day 3 Opened; without a list the same day is Closed.
        const CalendarRewardStatus status = CalendarDoorStatus(c.day, 3, opened);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(CalendarDoorPicture(c.day, status), c.picture);
    }
    EXPECT_EQ(CalendarDoorStatus(3, 3, std::nullopt), CalendarRewardStatus::Closed)
        << "no list: nothing opened";
    // Door 24 keeps its own picture even when missed, where door 2 turns to the dark one.
    EXPECT_EQ(CalendarDoorPicture(24, CalendarRewardStatus::Locked), "advent_calendar_door_24");
}

} // namespace
} // namespace mirelon::guidance
