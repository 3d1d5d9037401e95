/*
 * Checks the client's command line parser and whole client runs. The option tests go through
 * Parse, which hands back the options, the exit code and the text written to stderr, so a refusal
 * is judged by code 2 and by a message naming the option. The run tests call RunClient inside this
 * process, against a LocalServer with scripted replies or with the local option set, and then look
 * at the exit code, the captured log and the files written. Since the service locator outlives a
 * run, each run test resets it and removes its temporary folder at both ends.
 */
#include "app/ClientApp.h"

#include "app/ClientOptions.h"
#include "kernel/services/ServiceLocator.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/assets/PngReader.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace mirelon::app {
namespace {

struct Parsed {
    std::optional<ClientOptions> options;
    // Starts at a value no test expects, so a refusal that leaves it unset fails the comparison
    // with 2.
    int exitCode = -1;
    std::string errors;
};

Parsed Parse(std::vector<std::string> args) {
    Parsed parsed;
    ::testing::internal::CaptureStderr();
    parsed.options = ParseClientOptions(args, parsed.exitCode);
    // Ends the capture begun above; gtest allows one stderr capture at a time, so each call must
    // finish its own before the next begins.
    parsed.errors = ::testing::internal::GetCapturedStderr();
    return parsed;
}

// The two lists frame the limits: a speed of 0.001 or 1000 passes while 0.0001 and 1e9 do not, and
// a speed of exactly 0 is accepted although tiny values such as 4e-320 are refused.
TEST(ClientOptionsTest, RefusesTimesAndSpeedsTheFrameClockCannotUseWithAShortMessage) {
    const std::vector<std::vector<std::string>> refused = {
        {"--seconds", "nan"},   {"--seconds", "inf"},  {"--seconds", "-inf"}, {"--seconds", "-1"},
        {"--seconds", "1e300"}, {"--speed", "nan"},    {"--speed", "inf"},    {"--speed", "1e-300"},
        {"--speed", "4e-320"},  {"--speed", "0.0001"}, {"--speed", "1e9"},    {"--speed", "-2"},
        {"--speed", "fast"},    {"--seconds", ""},
    };
    for (const auto& values : refused) {
        SCOPED_TRACE(values[0] + " " + values[1]);
        std::vector<std::string> args = {"--local"};
        args.insert(args.end(), values.begin(), values.end());
        const Parsed parsed = Parse(args);
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_NE(parsed.errors.find(values[0]), std::string::npos) << parsed.errors;
        // A value such as 1e300 written out in fixed notation has 301 digits; a run of 12 digits
        // is taken as a sign of that and fails the test.
        EXPECT_FALSE(std::regex_search(parsed.errors, std::regex("[0-9]{12}"))) << parsed.errors;
    }

    const std::vector<std::pair<std::vector<std::string>, std::pair<double, double>>> accepted = {
        {{"--seconds", "0", "--speed", "0"}, {0.0, 0.0}},
        {{"--seconds", "1000000", "--speed", "0.001"}, {1e6, 0.001}},
        {{"--seconds", "2.5", "--speed", "1000"}, {2.5, 1000.0}},
    };
    for (const auto& [values, expected] : accepted) {
        std::vector<std::string> args = {"--local"};
        args.insert(args.end(), values.begin(), values.end());
        const Parsed parsed = Parse(args);
        ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
        EXPECT_EQ(parsed.options->seconds, expected.first);
        EXPECT_EQ(parsed.options->speed, expected.second);
    }
}

TEST(ClientOptionsTest, AMalformedEndpointExitsTwoNamingTheOption) {
    // Each address is paired with a part of the message it must produce. Some break two rules, and
    // the pair fixes which one is reported: the first lacks a scheme as well but must name the
    // space, and the entry with a carriage return also holds a space but must name the control
    // character.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"not a url", "space"},
        {"ftp://game.example/", "not http or https"},
        {"game.example", "http:// or https://"},
        {"http:///path", "no host"},
        {"http://game.example:99999/", "port \"99999\""},
        {"http://game.example:0/", "port \"0\""},
        {"http://game.example:/", "port \"\""},
        {"http://[::1/", "closing bracket"},
        {"http://[::1]x/", "after the IPv6 address"},
        {"http://game.example/\r\nX-Injected: 1", "control character"},
        {"http://game.example/\n", "control character"},
        {"http://user@game.example/", "user information"},
    };
    for (const auto& [url, reason] : refused) {
        SCOPED_TRACE(url);
        const Parsed parsed = Parse({"--endpoint", url});
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_NE(parsed.errors.find("--endpoint"), std::string::npos) << parsed.errors;
        EXPECT_NE(parsed.errors.find(reason), std::string::npos) << parsed.errors;
    }
    // These lie just inside the rules: an upper-case scheme, a bracketed IPv6 host, no path at
    // all, and 65535, the highest port.
    for (const std::string url : {"http://127.0.0.1:8080/", "https://game.example",
                                  "HTTP://[::1]:443/rpc?x=1", "http://game.example:65535/"}) {
        SCOPED_TRACE(url);
        const Parsed parsed = Parse({"--endpoint", url});
        ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
        // Kept exactly as typed: the scheme is not lowered and no trailing slash is added.
        EXPECT_EQ(parsed.options->endpoint, url);
    }
}

TEST(ClientOptionsTest, LaidOverFixturesNeedTheLocalServerAndAnExistingFolder) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    const Parsed local = Parse({"--local", "--fixtures-over", folder});
    ASSERT_TRUE(local.options.has_value()) << local.errors;
    EXPECT_EQ(local.options->fixturesOver, folder);
    // Each case breaks just one condition: the first has an existing folder but an endpoint
    // instead of --local, the second has --local but a folder that is not there.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--endpoint", "http://127.0.0.1:8080/", "--fixtures-over", folder},
          std::vector<std::string>{"--local", "--fixtures-over", folder + "/mirelon-no-such-folder"}}) {
        const Parsed parsed = Parse(args);
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_NE(parsed.errors.find("--fixtures-over"), std::string::npos) << parsed.errors;
    }
}

// A start whose park never comes (the park call fails) exits 1, as a termination does.
TEST(ClientAppTest, ARunWhoseParkNeverSpawnedExitsOne) {
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal below clears what an aborted run with the same id may have left.
    const auto folder =
        std::filesystem::temp_directory_path() / ("mirelon-app-nopark-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    kernel::ServiceLocator::ResetForTests();
    localserver::LocalServer server;
    localserver::RegisterGameHandlers(server.Rpc());
    // The call does get an answer, but a JSON-RPC error, so the failure tested is the park call's
    // own and not a lost connection.
    localserver::ScriptedReply refused;
    refused.body = R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"no such park"}})";
    // Overrides this one call on top of the registered game handlers, and does so before Start, so
    // the reply is in place when the client connects.
    server.Rpc().Script("park", "changeParkOfUser", refused);
    server.Start();

    ClientOptions options;
    options.endpoint = server.Url();
    options.seconds = 10;
    options.speed = 0;
    options.dataDir = folder.string();
    options.logLevel = LogLevel::Error;
    testing::LogCapture logs;
    EXPECT_EQ(RunClient(options), 1);
    // Exit code 1 would fit other failures too, such as an unwritable snapshot; the log line ties
    // it to the missing park.
    EXPECT_TRUE(logs.Contains("[Startup] the park never spawned")) << logs.Text();
    server.Stop();
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}

TEST(ClientOptionsTest, TheFrameRateSetsTheFrameStepAndIsAWholeNumberFrom1To1000) {
    // Without the option the step is that of 30 frames a second. The comparison is exact in float,
    // so 60 must give the float nearest to 1/60.
    const std::vector<std::pair<std::vector<std::string>, float>> accepted = {
        {{}, 1.0f / 30.0f},
        {{"--fps", "60"}, 1.0f / 60.0f},
        {{"--fps", "1"}, 1.0f},
        {{"--fps", "1000"}, 1.0f / 1000.0f},
    };
    for (const auto& [values, step] : accepted) {
        std::vector<std::string> args = {"--local"};
        args.insert(args.end(), values.begin(), values.end());
        const Parsed parsed = Parse(args);
        ASSERT_TRUE(parsed.options.has_value()) << parsed.errors;
        EXPECT_EQ(parsed.options->frameStep, step);
    }
    // 0 and 1001 lie just outside the range; the others are a negative, a fraction and text that
    // is no finite number. A rate of 0 would also leave no finite step, as the step is one divided
    // by the rate.
    for (const char* value : {"0", "-30", "2.5", "1001", "fast", "nan", ""}) {
        SCOPED_TRACE(value);
        const Parsed parsed = Parse({"--local", "--fps", value});
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_NE(parsed.errors.find("--fps"), std::string::npos) << parsed.errors;
    }
}

// Two runs that each raise a termination while starting: the error report the client sends
// first fails for good (the connection-problems popup shows; the start-up completes behind it and
// nothing reloads), and a server asking for a restart (the client reloads and starts again).
TEST(ClientAppTest, ARunEndingOnATerminationNoReloadRecoveredExitsNonZero) {
    struct Case {
        const char* name;
        std::string source, method;
        std::vector<localserver::ScriptedReply> replies;
        int exitCode;
        int starts; // "all cores initialized" lines
    };
    localserver::ScriptedReply down;
    down.status = 503;
    down.body = "down";
    localserver::ScriptedReply restart;
    restart.body =
        R"({"jsonrpc":"2.0","id":1,"result":{"exception":{"forceRestart":true,"code":-1,"message":"again"}}})";
    // The 503 is queued three times so the error report keeps failing; the restart request is
    // queued once, so the start after the reload can finish. Both cases expect one completed
    // start: in the second, the first attempt is broken off before its line is logged.
    const std::vector<Case> cases = {
        {"popup, no reload", "Util", "throwException", {down, down, down}, 1, 1},
        {"reload recovers", "user", "getTips", {restart}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share this folder name, so the removal below also keeps the second from
        // starting on data left by the first.
        const auto folder =
            std::filesystem::temp_directory_path() / ("mirelon-app-test-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        kernel::ServiceLocator::ResetForTests();
        localserver::LocalServer server;
        localserver::RegisterGameHandlers(server.Rpc());
        for (const auto& reply : c.replies) {
            server.Rpc().Script(c.source, c.method, reply);
        }
        server.Start();

        ClientOptions options;
        options.endpoint = server.Url();
        options.seconds = 20;
        options.speed = 0;
        options.dataDir = folder.string();
        options.logLevel = LogLevel::Error;
        testing::LogCapture logs;
        EXPECT_EQ(RunClient(options), c.exitCode);
        int starts = 0;
        for (const auto& entry : logs.entries) {
            // Counted rather than searched for, because a second completed start has to fail the
            // test as much as none.
            starts += entry.text.find("[Startup] all cores initialized") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(starts, c.starts);
        // Compared with the expected outcome, so each line must be present in one case and absent
        // in the other: exit 1 goes with the unrecovered termination, exit 0 with the reload.
        EXPECT_EQ(logs.Contains("which no reload recovered"), c.exitCode != 0);
        EXPECT_EQ(logs.Contains("[Game] reload, de-initialising: yes"), c.exitCode == 0);
        server.Stop();
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(folder);
    }
}

// The run ends while the cleaning cursor's drag still runs: the drag ends before the services go,
// and the client exits cleanly instead of announcing the drag's end on a gone bus.
TEST(ClientAppTest, ARunEndingDuringADragExitsCleanly) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("mirelon-app-drag-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    kernel::ServiceLocator::ResetForTests();
    ClientOptions options;
    options.local = true;
    options.seconds = 38; // the cleaning panel opens at about 34.5 s, its wipe starts at about 37 s
    options.speed = 0;
    options.dataDir = (folder / "data").string(); // the local server's state lies beside it
    options.input = std::string(MIRELON_DATA_DIR) + "/cleaning-tour.txt";
    options.logLevel = LogLevel::Error;
    testing::LogCapture logs;
    EXPECT_EQ(RunClient(options), 0);
    // These two checks guard the timing: at 38 s the panel must have opened and the wipe must not
    // be finished. If the tour's pace shifts past either point, the test fails here rather than
    // passing on a run that ended elsewhere.
    EXPECT_TRUE(logs.Contains("[Cleaning] panel open")) << "the drag never started";
    EXPECT_FALSE(logs.Contains("footprints wiped: cleanEnclosure")) << "the drag ended before the run";
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}

// A restart that ends once its start has settled shows what the server kept, before its own
// staff and visitors play on: it ends long before its limit, on the settled line.
TEST(ClientAppTest, ARunUntilSettledEndsOnceTheStartHasSettled) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("mirelon-app-settled-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    kernel::ServiceLocator::ResetForTests();
    ClientOptions options;
    options.local = true;
    options.seconds = 300; // the limit only
    options.speed = 0;
    options.untilSettled = true;
    options.dataDir = (folder / "data").string();
    options.logLevel = LogLevel::Info;
    testing::LogCapture logs;
    // A run that uses up its time can exit 0 too, as in the snapshot test, so the code alone does
    // not prove an early end; the settled line and the absence of the limit line do.
    EXPECT_EQ(RunClient(options), 0);
    EXPECT_TRUE(logs.Contains("[Startup] the start settled after")) << "the run never settled";
    EXPECT_TRUE(logs.Contains("the server answered the report"))
        << "settled before the first report's answer";
    EXPECT_FALSE(logs.Contains("stopping after 300 s")) << "the run went on to its limit";
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}

// The keys of the localisation's miss lines: "Loca-key '<key>' ..." for a key the table lacks.
std::set<std::string> MissingTexts(const testing::LogCapture& logs) {
    // Static, so the pattern is compiled once. Group 1 is the key between the quotes: a line with
    // "Loca-key 'abc' not cached" gives abc. Group 2 only lists the two wordings that count.
    static const std::regex miss("Loca-key '([^']*)' (not cached|was asked for while loading)");
    std::set<std::string> keys;
    for (const auto& entry : logs.entries) {
        std::smatch found;
        if (std::regex_search(entry.text, found, miss)) {
            keys.insert(found[1].str());
        }
    }
    return keys;
}

TEST(ClientSnapshotTest, ARunWritesAPictureOfTheScreenAndTheParkAndAnUnwritableFileFailsTheRun) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("mirelon-snapshot-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    kernel::ServiceLocator::ResetForTests();
    ClientOptions options;
    options.local = true;
    options.seconds = 15; // start-up slack on a loaded machine: replies take real time, frames do not
    options.speed = 0;
    options.dataDir = (folder / "data").string();
    options.logLevel = LogLevel::Error;
    options.snapshot = (folder / "screen.png").string();
    {
        testing::LogCapture run;
        EXPECT_EQ(RunClient(options), 0);
        // Every asset the start asks for by name is in the bundled catalogue (the loading screen's
        // ready sound was not).
        EXPECT_FALSE(run.Contains("Unknown resource")) << run.Text();
        // Every text the run looks up is in the bundled table (the news popup's button showed its
        // key): a miss is logged once per key, whether looked up while loading or after.
        EXPECT_EQ(MissingTexts(run), std::set<std::string>{});
    }
    ASSERT_TRUE(std::filesystem::exists(options.snapshot));
    std::ifstream in(options.snapshot, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Decoding the file checks that it is a readable PNG, not just that something was written.
    const auto picture = platform::ReadPng("screen", bytes.str());
    EXPECT_EQ(picture->Width(), 1080)
        << "one frame at the screen's size: the park with the interface over it";
    EXPECT_EQ(picture->Height(), 1920);

    kernel::ServiceLocator::ResetForTests();
    // Only the path differs from the run above: its parent folder does not exist and the client is
    // expected not to create it, so the failed write alone must turn the exit code into 1.
    options.snapshot = (folder / "missing-folder" / "screen.png").string();
    testing::LogCapture logs;
    EXPECT_EQ(RunClient(options), 1);
    EXPECT_TRUE(logs.Contains("snapshot: cannot write"));
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}

// The player's view at the end of a run: one sorted "path = value" line a field, read from the
// client's services; a file that cannot be written fails the run.
TEST(ClientStateOutTest, ARunWritesThePlayersViewSortedAndAnUnwritableFileFailsTheRun) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("mirelon-state-out-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    kernel::ServiceLocator::ResetForTests();
    ClientOptions options;
    options.local = true;
    options.seconds = 15; // start-up slack on a loaded machine, as for the snapshot
    options.speed = 0;
    options.dataDir = (folder / "data").string();
    options.logLevel = LogLevel::Error;
    options.stateOut = (folder / "view").string();
    EXPECT_EQ(RunClient(options), 0);

    std::ifstream in(options.stateOut);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // An empty file would pass this check as well; the lookups below are what show that the view
    // has content.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    const std::set<std::string> all(lines.begin(), lines.end());
    // The fixture player's record, as the client holds it.
    for (const std::string expected : {"/player/id = 5f1a2b3c4d5e6f7a8b9c0d1e", "/guild/role = Lead",
                                       "/balances/Premium = 40", "/guild/name = Raptor Rangers"}) {
        EXPECT_TRUE(all.count(expected)) << "missing " << expected;
    }
    // Only the presence of a line is checked here, whatever its value. "/friends" has no closing
    // slash, so it matches a line for the field itself as well as lines below it.
    for (const std::string prefix :
         {"/balances/Default = ", "/player/xp = ", "/player/park_level = ", "/warehouse/", "/tasks/",
          "/achievements/", "/park/buildings/", "/statistics/", "/friends"}) {
        // rfind with position 0 can match only at the start of the line, which makes this a
        // starts-with test.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }))
            << "no line under " << prefix;
    }

    kernel::ServiceLocator::ResetForTests();
    options.stateOut = (folder / "missing-folder" / "view").string();
    testing::LogCapture logs;
    EXPECT_EQ(RunClient(options), 1);
    EXPECT_TRUE(logs.Contains("state: cannot write"));
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace mirelon::app
