/*
 * Checks the time types against a clock the tests control: reading and writing times as JSON,
 * server-corrected time, date range limits, display texts and animated time changes. The current
 * time comes from a phone clock callback minus a client-server difference callback, so changing
 * two fixture fields moves each result derived from them. Rounding is a recurring theme, because
 * some conversions truncate, some round up, some round ties to even and others round ties away
 * from zero. The tween tests need a frame loop stepped by hand, as time moves there only when a
 * frame ends.
 */
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/EpochTimeTweens.h"
#include "kernel/values/HeldClockReadings.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::kernel {
namespace {

using namespace std::chrono_literals;
using Vis = DateUtils::TimeUnitVisibility;

// A tick is 100 ns, so 1.5 s becomes 15,000,000 ticks. Around 1.6e9 s the product is about 1.6e16,
// where neighbouring doubles lie 2 ticks apart: whole seconds stay exact there, but single ticks
// must be added separately as a TimeSpan.
UtcTime AtSeconds(double seconds) {
    return UtcTime(TimeSpan(std::llround(seconds * 1e7)));
}

// A phone clock the test moves by hand, with a settable clock correction.
struct ClockFixture : ::testing::Test {
    UtcTime phoneNow = AtSeconds(1'600'000'000);
    TimeSpan diff{0};
    TimeSpan localOffset = 2h;
    // The callbacks capture the fixture and read its fields on each call, so a test moves time by
    // assigning to phoneNow, diff or localOffset after the clock is built.
    DateUtils clock{[this] { return phoneNow; }, [this] { return localOffset; }};

    ClockFixture() {
        clock.SetClientServerTimeDiffProvider([this] { return diff; });
    }
};

// Carries a time as an optional record member, so a value that holds no time can read as an empty
// optional.
struct TimeBox {
    std::optional<EpochTime> value;
    template <class V> void Visit(V& v) { v("value", value); }
};

// Carries times as plain list items, which have no empty state, so a value without a time must be
// an error here.
struct TimesBox {
    std::vector<EpochTime> value;
    template <class V> void Visit(V& v) { v("value", value); }
};

TEST(EpochTimeJson, ReadsEveryWireForm) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> seconds;
    };
    // Plain numbers and texts are seconds, whereas $numberLong holds milliseconds: "1000" there is
    // second 1. An object whose $numberLong is absent, null or not numeric gives the epoch, 0,
    // while a boolean, an array or an unreadable text gives no time.
    const std::vector<Case> cases = {
        {"1600000000", 1600000000},
        {"-5", -5},
        {"\"1600000000\"", 1600000000},
        {"\" +1600000000 \"", 1600000000},
        {"\"-5\"", -5},
        {"1600000000.4", 1600000000},
        {"1600000000.5", 1600000000}, // a tie goes to the even second
        {"1600000001.5", 1600000002},
        {"-0.5", 0},
        {R"({"$numberLong": "1600000000000"})", 1600000000},
        {R"({"$numberLong": "1600000000400.6"})", 1600000000},
        {R"({"$numberLong": "not a number"})", 0},
        {R"({"$numberLong": null})", 0},
        {R"({"other": 5})", 0},
        {R"({"a": 1, "$numberLong": "1000", "z": true})", 1},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[1600000000]", std::nullopt},
        {"\"16e8\"", std::nullopt},
        {"\"1600000000x\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"0001600000000\"", 1600000000},
        {"\"99999999999999999999\"", std::nullopt}, // beyond 64 bits: no time, no wrapped value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto time = EpochTime::FromJson(nlohmann::json::parse(c.json));
        // Must be an ASSERT, since the next check dereferences the time whenever seconds are
        // expected.
        ASSERT_EQ(time.has_value(), c.seconds.has_value());
        if (c.seconds) {
            EXPECT_EQ(time->ToLong(), *c.seconds);
        }
        // A record member read straight from the document or the text gives the same, and so
        // does a list item, which must hold a time.
        const std::string member = std::string(R"({"value":)") + c.json + "}";
        const auto read = platform::json::ReadText<TimeBox>(member).value;
        // Both sides are reduced to optional seconds, so that "no time" compares equal to "no
        // time" without dereferencing an empty value.
        EXPECT_EQ(read ? std::optional(read->ToLong()) : std::nullopt, c.seconds);
        const platform::json::TextDocument document(member);
        TimeBox inPlace;
        platform::json::ReadFrom(document.Root(), inPlace);
        EXPECT_EQ(inPlace.value ? std::optional(inPlace.value->ToLong()) : std::nullopt, c.seconds);
        const std::string list = std::string(R"({"value":[)") + c.json + "]}";
        if (c.seconds) {
            const auto items = platform::json::ReadText<TimesBox>(list).value;
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].ToLong(), *c.seconds);
        } else {
            EXPECT_THROW(platform::json::ReadText<TimesBox>(list), platform::json::JsonError);
        }
    }
}

TEST(EpochTimeJson, ExtendedFormKeepsMilliseconds) {
    auto time = EpochTime::FromJson(nlohmann::json::parse(R"({"$numberLong": "1600000000250"})"));
    ASSERT_TRUE(time);
    // Compares the full instant because ToLong gives whole seconds and would hide the loss of the
    // 250 ms.
    EXPECT_EQ(time->DateTime(), AtSeconds(1600000000) + 250ms);
}

TEST(EpochTimeJson, RejectsMalformedValuesWithAClearError) {
    // A $numberLong that is not a text or null throws, as does a number outside the supported
    // dates. The text of eighteen nines fits 64 bits and so is a number, but far too late a date,
    // hence an error. The twenty-digit text in the table of readable forms does not fit and counts
    // as no time instead.
    const std::vector<const char*> cases = {
        R"({"$numberLong": 1600000000000})",
        R"({"$numberLong": {"x": "1"}})",
        R"({"$numberLong": ["1"]})",
        R"({"$numberLong": "1e300"})",
        "1e300",
        "99999999999999999",
        "18446744073709551615",
        "\"-99999999999999\"",
        "\"999999999999999999\"",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_THROW(EpochTime::FromJson(nlohmann::json::parse(json)), platform::json::JsonError);
        EXPECT_THROW(platform::json::ReadText<TimeBox>(std::string(R"({"value":)") + json + "}"),
                     platform::json::JsonError);
    }
}

TEST(EpochTimeJson, WritesUnixSecondsAsAnInteger) {
    struct Case {
        double milliseconds;
        std::int64_t seconds;
    };
    // Exact halves go to the even second: 1600000000.5 falls to ...000 and 1600000001.5 rises to
    // ...002. For negative times, -1.5 becomes -2.
    for (const auto& c : std::vector<Case>{{1600000000000, 1600000000},
                                           {1600000000499, 1600000000},
                                           {1600000000500, 1600000000},
                                           {1600000001500, 1600000002},
                                           {-1500, -2}}) {
        SCOPED_TRACE(c.milliseconds);
        nlohmann::json json = EpochTime::FromMilliSeconds(c.milliseconds).ToJson();
        EXPECT_TRUE(json.is_number_integer());
        EXPECT_EQ(json.get<std::int64_t>(), c.seconds);
    }
    EXPECT_EQ(EpochTime(1600000000).ToJson().dump(), "1600000000");
}

TEST(DateTimeFromUnixConverter, ReadsIntegersAndIntegerText) {
    EXPECT_EQ(DateTimeFromUnixConverter::ReadJson(nlohmann::json(1600000000)), AtSeconds(1600000000));
    EXPECT_EQ(DateTimeFromUnixConverter::ReadJson(nlohmann::json("1600000000")), AtSeconds(1600000000));
    EXPECT_EQ(DateTimeFromUnixConverter::ReadJson(nlohmann::json("soon")), std::nullopt);
    // Stricter than EpochTime's own reading, which rounds a fraction: here 1.5 gives no time. An
    // integer outside the date range still throws.
    EXPECT_EQ(DateTimeFromUnixConverter::ReadJson(nlohmann::json(1.5)), std::nullopt);
    EXPECT_EQ(DateTimeFromUnixConverter::ReadJson(nlohmann::json(nullptr)), std::nullopt);
    EXPECT_THROW(DateTimeFromUnixConverter::ReadJson(nlohmann::json(99999999999999999)),
                 platform::json::JsonError);
    EXPECT_EQ(DateTimeFromUnixConverter::WriteJson(AtSeconds(1600000000)).dump(), "1600000000");
}

TEST_F(ClockFixture, ServerCorrectedNowSubtractsTheClockDifference) {
    diff = 30s; // the phone runs 30 s ahead of the server
    // The difference is phone time minus server time, so it is subtracted. The negative difference
    // further down therefore moves the time forward by 90 s.
    EXPECT_EQ(EpochTime::NOW(clock).ToLong(), 1'600'000'000 - 30);
    EXPECT_EQ(clock.GetMirelonUtcUnixTicks(), (1'600'000'000LL - 30) * 1000);
    EXPECT_EQ(clock.MirelonDateTimeUtcNow(), phoneNow - 30s);
    EXPECT_EQ(EpochTime::FromDelta(100, clock).ToLong(), 1'600'000'000 - 30 + 100);

    diff = -90s; // a new player record: the server is ahead
    EXPECT_EQ(EpochTime::NOW(clock).ToLong(), 1'600'000'000 + 90);
    // The two-hour local offset, 7200 s, is added on top of the corrected time, and the result is
    // in milliseconds.
    EXPECT_EQ(clock.GetMirelonLocalUnixTicks(), (1'600'000'000LL + 90 + 7200) * 1000);
}

TEST_F(ClockFixture, NowIsWholeSecondsAndMillisecondsTruncate) {
    // Sets the phone one tick short of the next second, at 999.9999 ms. Rounding anywhere would
    // show up as 1,600,000,001 s.
    phoneNow = AtSeconds(1'600'000'000) + 999ms + TimeSpan(9'999);
    EXPECT_EQ(clock.GetMirelonUtcUnixTicks(), 1'600'000'000'999LL);
    EXPECT_EQ(EpochTime::NOW(clock).DateTime(), AtSeconds(1'600'000'000));
}

TEST_F(ClockFixture, RemainingSecondsTruncateTowardZeroAndClampAtZero) {
    EpochTime future(AtSeconds(1'600'000'010.9));
    EpochTime past(AtSeconds(1'599'999'989.1));
    // The distances are 10.9 and -10.9 s. Both lose their fraction toward zero, so the past one
    // gives -10 and not -11, and the plain version then raises it to 0.
    EXPECT_EQ(future.GetRemainingSeconds(clock), 10);
    EXPECT_EQ(past.GetRemainingSecondsWithNegatives(clock), -10);
    EXPECT_EQ(past.GetRemainingSeconds(clock), 0);
    // A difference of 20 s puts the corrected time 20 s earlier, so 30.9 s remain, shown as 30.
    diff = 20s;
    EXPECT_EQ(future.GetRemainingSeconds(clock), 30);
}

TEST_F(ClockFixture, HeldReadingsRepeatTheFirstReadingOfEachClockUntilTheOutermostScopeEnds) {
    int phoneReads = 0;
    int diffReads = 0;
    // Counts how often each source is really read, since equal results alone would not show that a
    // held value was used.
    DateUtils counted{[&] {
                          ++phoneReads;
                          return phoneNow;
                      },
                      [this] { return localOffset; }};
    counted.SetClientServerTimeDiffProvider([&] {
        ++diffReads;
        return diff;
    });
    const EpochTime due(1'600'000'010);
    {
        // Creating the scope reads nothing. The first query on a clock takes the reading, which
        // then stands for that clock on this thread until the outermost scope ends.
        const HeldClockReadings held;
        EXPECT_EQ(due.GetRemainingSeconds(counted), 10);
        phoneNow += 4s;
        diff = 2s;
        // Live sources would give 10 - 4 + 2 = 8 here, so 10 shows that the phone reading and the
        // difference are both held.
        EXPECT_EQ(due.GetRemainingSeconds(counted), 10) << "the tick's first instant stands";
        EXPECT_EQ(counted.GetMirelonLocalUnixTicks(), (1'600'000'000LL + 7200) * 1000);
        // The other clock is held on its own, at its own first reading (after the move).
        EXPECT_EQ(due.GetRemainingSeconds(clock), 8);
        {
            const HeldClockReadings inner;
            phoneNow += 1s;
            EXPECT_EQ(due.GetRemainingSeconds(counted), 10);
        }
        EXPECT_EQ(due.GetRemainingSeconds(counted), 10) << "an inner scope's end releases nothing";
        // Another thread reads the live clock.
        std::int64_t elsewhere = 0;
        // The hold belongs to the creating thread, so this one sees the phone 5 s later and the
        // difference of 2 s: 10 - 5 + 2 = 7. Joining at once keeps the read inside the scope and
        // makes the counters safe to compare afterwards.
        std::thread([&] { elsewhere = due.GetRemainingSecondsWithNegatives(counted); }).join();
        EXPECT_EQ(elsewhere, 10 - 5 + 2);
    }
    EXPECT_EQ(phoneReads, 2); // the held one and the other thread's
    EXPECT_EQ(diffReads, 2);
    EXPECT_EQ(due.GetRemainingSeconds(counted), 7) << "after the scope the clock is live again";
    EXPECT_EQ(phoneReads, 3);
}

TEST_F(ClockFixture, IsPastLatchesAgainstLaterCorrections) {
    EpochTime time(1'600'000'005);
    EXPECT_FALSE(time.isPast(clock));
    phoneNow += 10s;
    // A true answer is stored in the object, so asking changes its state and later answers no
    // longer depend on the clock.
    EXPECT_TRUE(time.isPast(clock));
    diff = 100s; // now lies before the time again
    EXPECT_TRUE(time.isPast(clock));
    // With the correction of 100 s the time now lies 95 s ahead. A fresh object for the same
    // instant has no stored answer and says so.
    EXPECT_FALSE(EpochTime(1'600'000'005).isPast(clock));
}

TEST_F(ClockFixture, SimulationTickIsTheFirstTickStrictlyAfterTheTime) {
    struct Case {
        std::int64_t remaining;
        float sinceLastTick;
        std::int64_t expected;
    };
    // Ticks fall at 60k - d seconds from now.
    for (const auto& c : std::vector<Case>{
             {100, 15.0f, 105}, {45, 15.0f, 105}, {44, 15.0f, 45}, {100, 15.5f, 104}, {0, 0.0f, 60}}) {
        SCOPED_TRACE(c.remaining);
        EpochTime time(1'600'000'000 + c.remaining);
        EXPECT_EQ(time.GetRemainingSecondsToSimTickAfter(clock, c.sinceLastTick), c.expected);
    }
}

TEST_F(ClockFixture, DateEqualsTodayComparesUtcCalendarDays) {
    phoneNow = AtSeconds(86'400.0 * 18'000 + 10); // 00:00:10 UTC
    // The difference is passed in as an argument here, separate from the fixture's own. The time
    // tested is the last second of the phone's current UTC day, and the next check uses the second
    // just before that day.
    EXPECT_TRUE(clock.DateEqualsToday(EpochTime(86'400LL * 18'000 + 86'399), TimeSpan(0)));
    EXPECT_FALSE(clock.DateEqualsToday(EpochTime(86'400LL * 18'000 - 1), TimeSpan(0)));
    // With the server 20 s behind, its today is still yesterday.
    EXPECT_TRUE(clock.DateEqualsToday(EpochTime(86'400LL * 18'000 - 1), 20s));
}

TEST(EpochTime, ArithmeticMovesTheInstantInPlace) {
    EpochTime start(1000);
    EpochTime time = start;
    // Each call returns the same object, so the chain adds 1.5 + 30 - 1 = 30.5 s to time, while
    // the copy in start stays at 1000.
    time.Add(1.5).Add(TimeSpan(30s)).Subtract(TimeSpan(1s));
    EXPECT_DOUBLE_EQ(time - start, 30.5);
    EXPECT_LT(start, time);
    EXPECT_NE(start, time);
    EXPECT_EQ(time.ToLong(), 1030); // 1030.5 rounds to even
    // This is the first second of the year 10000, one past the last supported second. The next
    // line reaches the same instant by adding, so arithmetic is range-checked as well as
    // construction.
    EXPECT_THROW(EpochTime(253'402'300'800), std::out_of_range);
    EXPECT_THROW(EpochTime(253'402'300'799).Add(1.0), std::out_of_range);
    EXPECT_THROW(EpochTime(0).Add(1e300), std::out_of_range);
}

TEST(DateUtils, FromMongoDateRoundsToTheMillisecondBeforeCheckingTheRange) {
    constexpr std::int64_t kFirstMs = -62'135'596'800'000; // 0001-01-01T00:00:00
    constexpr std::int64_t kLastMs = 253'402'300'799'999;  // 9999-12-31T23:59:59.999
    struct Case {
        double milliseconds;
        std::optional<std::int64_t> expectedMs; // nullopt: refused
    };
    // Rounding comes first, so a value 0.4 ms before the first instant still lands on it and is
    // accepted. At 0.5 ms before, the tie goes away from zero to ...801 and is refused. Ties to
    // even would have accepted it. NaN and infinities must also end in the range error.
    for (const auto& c : std::vector<Case>{
             {1.5, 2},
             {-1.5, -2},
             {1600000000123.4, 1'600'000'000'123},
             {-62135596800000.4, kFirstMs},
             {-62135596800000.5, std::nullopt},
             {-62135596800001.0, std::nullopt},
             {253402300799999.4, kLastMs},
             {253402300799999.5, std::nullopt},
             {std::nan(""), std::nullopt},
             {INFINITY, std::nullopt},
             {-1e300, std::nullopt},
         }) {
        SCOPED_TRACE(c.milliseconds);
        if (!c.expectedMs) {
            EXPECT_THROW(DateUtils::FromMongoDate(c.milliseconds), std::out_of_range);
            continue;
        }
        // The stored count is in 100 ns ticks, 10,000 to the millisecond.
        EXPECT_EQ(DateUtils::FromMongoDate(c.milliseconds).time_since_epoch().count(),
                  *c.expectedMs * 10'000);
    }
}

TEST(DateUtils, ToUnixTimeRoundsHalfToEven) {
    struct Case {
        double seconds;
        std::int64_t expected;
    };
    // Ties go to the even second, so 0.5 and 2.5 both drop while 1.5 rises. 2.5000001 is a single
    // tick past the tie and already gives 3.
    for (const auto& c : std::vector<Case>{
             {0.5, 0}, {1.5, 2}, {2.5, 2}, {2.5000001, 3}, {-0.5, 0}, {-1.5, -2}, {-1.4, -1}, {-2.6, -3}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DateUtils::ToUnixTime(AtSeconds(c.seconds)), c.expected);
    }
}

TEST(DateUtils, TimeSpanStringShowsTheLargestUnitAndTheOneBelow) {
    struct Case {
        double time;
        Vis seconds, minutes, hours, days;
        int sizeOffset;
        const char* expected;
    };
    const Vis A = Vis::Auto;
    // The time is rounded up to whole seconds before units are chosen, so 59.2 shows as one
    // minute, and negative times show as zero. Always makes a unit appear even at zero: on hours
    // it becomes the largest unit and pushes seconds out, on seconds it adds a third field. With
    // days set to Never, 90061 s shows 1 hour and 1 minute, without carrying the day into the
    // hours.
    const std::vector<Case> cases = {
        {0, A, A, A, A, -10, "00<size=-10>s</size>"},
        {-5, A, A, A, A, -10, "00<size=-10>s</size>"},
        {0.2, A, A, A, A, -10, "01<size=-10>s</size>"},
        {59.2, A, A, A, A, -10, "01<size=-10>m</size> 00<size=-10>s</size>"},
        {185, A, A, A, A, -10, "03<size=-10>m</size> 05<size=-10>s</size>"},
        {90061, A, A, A, A, -10, "01<size=-10>d</size> 01<size=-10>h</size>"},
        {86400 * 12 + 5, A, A, A, A, -10, "12<size=-10>d</size> 00<size=-10>h</size>"},
        {3600, A, A, A, A, -10, "01<size=-10>h</size> 00<size=-10>m</size>"},
        {65, A, A, Vis::Always, A, -10, "00<size=-10>h</size> 01<size=-10>m</size>"},
        {65, A, A, A, Vis::Always, -10, "00<size=-10>d</size> 00<size=-10>h</size>"},
        {3600, Vis::Always, A, A, A, -10, "01<size=-10>h</size> 00<size=-10>m</size> 00<size=-10>s</size>"},
        {90061, A, A, A, Vis::Never, -10, "01<size=-10>h</size> 01<size=-10>m</size>"},
        {3661, Vis::Never, Vis::Never, A, A, -10, "01<size=-10>h</size>"},
        {185, A, A, A, A, 4, "03<size=4>m</size> 05<size=4>s</size>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DateUtils::TimeSpanString(c.time, c.seconds, c.minutes, c.hours, c.days, c.sizeOffset),
                  c.expected);
    }
}

TEST(DateUtils, ClockTextsRoundUpAndPadEveryField) {
    EXPECT_EQ(DateUtils::timeString(0), "00:00:00");
    EXPECT_EQ(DateUtils::timeString(3661.2), "01:01:02");
    // Hours run past 24 instead of turning into days.
    EXPECT_EQ(DateUtils::timeString(90000), "25:00:00");
    // 3725 s is 1 h 2 min 5 s. The two shorter forms drop a field without folding it into the
    // next, so the hour is absent from "02:05".
    EXPECT_EQ(DateUtils::TimeStringWithoutHours(3725), "02:05");
    EXPECT_EQ(DateUtils::TimeStringWithoutSeconds(3725), "01:02");
    EXPECT_EQ(DateUtils::TwoDigits(7), "07");
    // Two digits is a minimum width, so longer numbers are not cut.
    EXPECT_EQ(DateUtils::TwoDigits(123), "123");
}

TEST(EpochTimeTween, MovesTwelvePercentOfTheWholeSecondsPerFrameUntilUnderASecond) {
    // Runs once upward and once downward, because truncating toward zero must treat both
    // directions alike.
    for (const double target : {1'010.0, 990.0}) {
        platform::FrameLoop loop;
        EpochTimeTweens tweens(loop);
        EpochTime time(1'000);
        const EpochTime to(static_cast<std::int64_t>(target));
        auto token = time.TweenTo(to, tweens);
        EXPECT_TRUE(tweens.EpochTimeTweening());
        EXPECT_EQ(time.ToLong(), 1'000) << "moves only at the end of a frame";

        loop.Step(0.016f);
        // The gap of 10 s shrinks by 12% of 10, which leaves 8.8.
        EXPECT_NEAR(to - time, (target - 1'000) * 0.88, 1e-6) << target;
        loop.Step(0.016f);
        const double afterTwo = (target - 1'000) * 0.88;
        // The second step takes 12% of the whole seconds in 8.8, that is 0.96, leaving 7.84. Using
        // 12% of the full gap would leave 7.744.
        EXPECT_NEAR(to - time, afterTwo - std::trunc(afterTwo) * 0.12, 1e-6) << target;

        int frames = 2;
        // The frame limit turns a tween that does not finish into a failed check instead of an
        // endless loop.
        while (tweens.EpochTimeTweening() && frames < 1'000) {
            loop.Step(0.016f);
            ++frames;
        }
        EXPECT_FALSE(tweens.EpochTimeTweening()) << target;
        const double left = to - time;
        EXPECT_LT(std::abs(left), 1.0) << target;
        // Below one second the whole-second part is 0, so no step could move the time any further
        // and a fraction of a second remains.
        EXPECT_GT(std::abs(left), 0.0) << "it stops short and does not snap";
        loop.Step(0.016f);
        EXPECT_EQ(to - time, left) << "finished tweens no longer move the time";
    }
}

TEST(EpochTimeTween, DisposingStopsItAndTheFlagCountsEveryRunningTween) {
    platform::FrameLoop loop;
    EpochTimeTweens tweens(loop);
    EpochTime first(0);
    EpochTime second(0);
    auto firstToken = first.TweenTo(EpochTime(100), tweens);
    {
        // The inner block limits the life of this token: its destruction stops the second tween
        // just as Dispose stops the first. Callers must therefore keep the token for as long as
        // the animation should run.
        auto secondToken = second.TweenTo(EpochTime(100), tweens);
        loop.Step(0.016f);
        firstToken.Dispose();
        EXPECT_TRUE(tweens.EpochTimeTweening()) << "the second still runs";
    }
    EXPECT_FALSE(tweens.EpochTimeTweening());
    const double stoppedAt = first - EpochTime(0);
    loop.Step(0.016f);
    EXPECT_EQ(first - EpochTime(0), stoppedAt);
    // One frame moved it by 12% of 100 s. The frame after its token was gone added nothing.
    EXPECT_EQ(second - EpochTime(0), 12.0);

    EpochTime near(50);
    auto nearToken = near.TweenTo(EpochTime(50), tweens);
    EXPECT_FALSE(tweens.EpochTimeTweening()) << "nothing to animate within a second";
}

TEST(DateUtils, FormatDateUsesTheInvariantCulture) {
    // Sunday 2020-09-13 12:26:40.0123456 UTC
    const UtcTime date = AtSeconds(1'600'000'000) + TimeSpan(123'456);
    struct Case {
        const char* format;
        const char* text;
    };
    // Fractions are cut, not rounded, by both f and F, and F also drops trailing zeros. A lone "d"
    // selects the standard short date, so the day number by itself needs "%d". Quoted or
    // backslashed letters are copied as text.
    const std::vector<Case> cases = {
        {"yyyy-MM-dd HH:mm:ss", "2020-09-13 12:26:40"},
        {"dddd, d MMMM yy", "Sunday, 13 September 20"},
        {"ddd MMM", "Sun Sep"},
        {"h:mm tt|t", "12:26 PM|P"},
        {"ss.fff|ss.FFFFFFF", "40.012|40.0123456"},
        {"'Day' d \\a\\t H\"h\"", "Day 13 at 12h"},
        {"%d", "13"},
        {"d", "09/13/2020"},
        {"s", "2020-09-13T12:26:40"},
        {"u", "2020-09-13 12:26:40Z"},
        {"zzz K", "+00:00 Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateUtils::FormatDate(date, c.format), c.text) << c.format;
    }
    // With no fraction to show, FFF also removes the point before it.
    EXPECT_EQ(DateUtils::FormatDate(AtSeconds(1'600'000'000), "HH:mm:ss.FFF"), "12:26:40");
    // Midnight is hour 12 on the twelve-hour clock, not 00.
    EXPECT_EQ(DateUtils::FormatDate(LocalTime(TimeSpan(0)), "yyyy-MM-dd hh tt"), "1970-01-01 12 AM");
    // These are an unknown letter, an unclosed quote, a backslash with nothing after it, and eight
    // fraction digits where ticks provide seven.
    for (const char* bad : {"Q", "'open", "mm\\", "ffffffff"}) {
        EXPECT_THROW(DateUtils::FormatDate(date, bad), std::invalid_argument) << bad;
    }
    // A LocalTime carries no offset from UTC, so "zzz" has nothing to print and is refused,
    // whereas a UtcTime gives +00:00.
    EXPECT_THROW(DateUtils::FormatDate(LocalTime(TimeSpan(0)), "zzz"), std::invalid_argument);
}

} // namespace
} // namespace mirelon::kernel
