/*
 * Checks the platform layer's clocks, the device facts built from settings and the app's lifecycle
 * events. A manual clock is moved by hand, while the system clock is held between two readings of
 * the standard one. The DeviceInfo tests pass a string map to FromSettings and compare the
 * resulting fields, with a log capture counting the errors raised on the way. The lifecycle test
 * writes three event sources into one list, so their order relative to each other is checked too.
 * TZ is process-wide state, so the test that changes it does so inside a scope that restores it.
 */
#include "platform/device/AppLifecycle.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceInfo.h"
#include "support/LogCapture.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using namespace std::chrono_literals;
using mirelon::testing::LogCapture;
using platform::ClockTicks;
using platform::DeviceInfo;
using platform::InternetReachability;
using platform::UtcTime;

namespace {

using Settings = std::map<std::string, std::string, std::less<>>;

UtcTime At(std::int64_t unixSeconds) {
    return UtcTime{std::chrono::seconds{unixSeconds}};
}

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // it once setenv has replaced the variable.
        if (const char* old = std::getenv("TZ")) {
            _old = old;
        }
        setenv("TZ", tz, 1);
        // The C library caches the zone, so tzset is needed after each change of TZ, here and in
        // the destructor.
        tzset();
    }
    ~ScopedTimeZone() {
        // An empty optional means TZ was not set at all, which differs from being set to an empty
        // string, so that case removes the variable.
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> _old;
};

} // namespace

TEST(ManualClock, AdvanceMovesWallClockAndStopwatchButSetUtcMovesOnlyTheWallClock) {
    platform::ManualClock clock(At(1'700'000'000), 120min);
    clock.Advance(ClockTicks{5'000}); // 0.5 ms: below the stopwatch's unit
    // One tick is 100 ns, so the two advances of 5,000 ticks add up to 1 ms and the stopwatch
    // reaches 1 + 1500 = 1501. If each advance were rounded down to whole milliseconds, it would
    // read 1500.
    clock.Advance(ClockTicks{5'000});
    clock.Advance(1500ms);
    EXPECT_EQ(clock.StopwatchMs(), 1501);
    EXPECT_EQ(clock.UtcNow(), At(1'700'000'001) + 501ms);
    EXPECT_EQ(clock.LocalNow() - clock.UtcNow(), 2h);

    // The wall clock jumps back by 100,000,000 seconds here; elapsed time must not follow it.
    clock.SetUtc(At(1'600'000'000));
    EXPECT_EQ(clock.UtcNow(), At(1'600'000'000));
    EXPECT_EQ(clock.StopwatchMs(), 1501);
}

TEST(ManualClock, NegativeAdvanceIsRefused) {
    LogCapture log;
    platform::ManualClock clock(At(100));
    clock.Advance(-1s);
    EXPECT_EQ(clock.UtcNow(), At(100));
    EXPECT_EQ(clock.StopwatchMs(), 0);
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
}

TEST(SystemClock, UtcHasTickResolutionAndLocalFollowsTheTimeZone) {
    platform::SystemClock clock;
    const auto before = std::chrono::system_clock::now();
    const UtcTime now = clock.UtcNow();
    const auto after = std::chrono::system_clock::now();
    // UtcNow counts in 100 ns ticks, which can be coarser than the standard clock. Rounding the
    // lower bound down and the upper bound up keeps a correctly truncated reading inside the
    // range.
    EXPECT_GE(now, std::chrono::floor<ClockTicks>(before));
    EXPECT_LE(now, std::chrono::ceil<ClockTicks>(after));

    {
        ScopedTimeZone tz("XYZ-3"); // three hours east of UTC, no daylight saving
        EXPECT_EQ(clock.ToLocal(At(1'700'000'000)) - At(1'700'000'000), 3h);
    }
    const auto first = clock.StopwatchMs();
    // Two readings may fall in the same millisecond, so equality has to pass.
    EXPECT_GE(clock.StopwatchMs(), first);
}

TEST(DeviceInfo, SettingsPinEveryFact) {
    const Settings settings{
        {"device.id", "abc-123"},       {"device.model", "Pixel Test"},     {"device.os", "Android OS 14"},
        {"device.platform", "Android"}, {"app.version", "3.2.1"},           {"device.language", "German"},
        {"device.memory_mb", "4096"},   {"device.reachability", "carrier"}, {"app.development", "true"},
        {"store.name", "TestStore"},    {"device.region", "USA"},
    };
    const DeviceInfo info = DeviceInfo::FromSettings(settings);
    EXPECT_EQ(info.regionCode, "usa");
    EXPECT_EQ(info.uniqueIdentifier, "abc-123");
    EXPECT_EQ(info.model, "Pixel Test");
    EXPECT_EQ(info.operatingSystem, "Android OS 14");
    EXPECT_EQ(info.platform, "Android");
    // No device.phone setting is given, so the flag follows from the platform name Android.
    EXPECT_TRUE(info.isPhonePlatform);
    EXPECT_EQ(info.appVersion, "3.2.1");
    EXPECT_EQ(info.systemLanguage, "German");
    EXPECT_EQ(info.systemMemoryMb, 4096);
    EXPECT_EQ(info.internetReachability, InternetReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(info.developmentBuild);
    EXPECT_EQ(info.storeName, "TestStore");
}

TEST(DeviceInfo, DefaultsDescribeAHeadlessDesktop) {
    const DeviceInfo info = DeviceInfo::FromSettings({});
    EXPECT_EQ(info.platform, "LinuxPlayer");
    EXPECT_FALSE(info.isPhonePlatform);
    EXPECT_FALSE(info.developmentBuild);
    // The operating system and memory size depend on the machine running the test, so only their
    // presence is checked.
    EXPECT_FALSE(info.operatingSystem.empty());
    EXPECT_GT(info.systemMemoryMb, 0);
    EXPECT_EQ(info.internetReachability, InternetReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(info.uniqueIdentifier.empty());
}

TEST(DeviceInfo, DefaultIdentifierIsStablePerDataFolder) {
    const auto a1 = DeviceInfo::FromSettings({{"data.folder", "/data/a"}}).uniqueIdentifier;
    const auto a2 = DeviceInfo::FromSettings({{"data.folder", "/data/a"}}).uniqueIdentifier;
    const auto b = DeviceInfo::FromSettings({{"data.folder", "/data/b"}}).uniqueIdentifier;
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, b);
}

TEST(DeviceInfo, BadValuesAreReportedAndKeepTheDefault) {
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"device.memory_mb", "lots"},
        {"device.memory_mb", "-5"},
        {"device.memory_mb", "12x"},
        {"device.reachability", "wifi"},
        {"app.development", "yes"},
        {"device.phone", "maybe"},
        {"device.id", ""},
        {"device.region", "us"},
        {"device.region", "u1a"},
    };
    // The default identifier depends on data.folder, so the defaults and each case use the same
    // folder; otherwise the identifier comparison would fail for an unrelated reason.
    const DeviceInfo defaults = DeviceInfo::FromSettings({{"data.folder", "/f"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        LogCapture log;
        const DeviceInfo info = DeviceInfo::FromSettings({{"data.folder", "/f"}, {c.key, c.value}});
        EXPECT_TRUE(log.Contains(c.key));
        // One bad value gives one error that names its key, and no other field is disturbed.
        // Partly numeric text such as "12x" counts as bad rather than as 12.
        EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
        EXPECT_EQ(info.systemMemoryMb, defaults.systemMemoryMb);
        EXPECT_EQ(info.internetReachability, defaults.internetReachability);
        EXPECT_EQ(info.developmentBuild, defaults.developmentBuild);
        EXPECT_EQ(info.isPhonePlatform, defaults.isPhonePlatform);
        EXPECT_EQ(info.uniqueIdentifier, defaults.uniqueIdentifier);
        EXPECT_EQ(info.regionCode, defaults.regionCode);
    }
}

TEST(AppLifecycle, RaisesPauseFocusAndQuitOnce) {
    platform::AppLifecycle app;
    std::vector<std::string> seen;
    auto pause = app.PauseChanged().Subscribe([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    auto focus = app.FocusChanged().Subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    auto quit = app.Quitting().Subscribe([&] { seen.push_back("quit"); });

    app.SetFocused(false);
    app.SetPaused(true);
    app.SetPaused(false);
    app.SetFocused(true);
    app.RequestQuit();
    // The second request must not add another "quit", and keeping the screen awake raises none of
    // the three events.
    app.RequestQuit();
    app.SetKeepScreenAwake(true);

    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_TRUE(app.KeepScreenAwake());
    EXPECT_FALSE(app.IsPaused());
    EXPECT_TRUE(app.HasFocus());
}
