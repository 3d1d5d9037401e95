/*
 * Follows errors from the log to their three outcomes: a report in the sink, a popup on the bus
 * and a request to end the game. The fixture offers the bus, the error logger and the texts
 * through the service locator and records popups and terminations as they are published. Some
 * tests call the error logger directly, others go through the engine log or Logger with a started
 * LogHandler in between. The last test covers the game constants, whose table arrives by a
 * callback that the test fires itself.
 */
#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/GameConstants.h"
#include "kernel/services/LogHandler.h"
#include "kernel/services/Logger.h"
#include "kernel/services/MessageBus.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingErrorSink.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mirelon::testing {
namespace {

// Returns the key itself when there is no text for it. The error logger then falls back to its
// built-in description, so a test chooses between the two simply by filling the map or leaving it
// empty.
struct MapLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        const auto it = texts.find(std::string(key));
        return it != texts.end() ? it->second : std::string(key);
    }
    std::map<std::string, std::string> texts;
};

// The constructor body runs after all members are built, so it can hand out pointers to members
// declared below the locator. The tokens are declared last and therefore destroyed first, before
// the vectors that the subscribed lambdas write to.
class ErrorReportTest : public ::testing::Test {
protected:
    ErrorReportTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::ErrorLogger>(&errorLogger);
        locator.Provide<kernel::ILoca>(&loca);
        // The cast is unchecked, so every popup published in these tests must carry
        // ErrorNotificationData.
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back(static_cast<const kernel::ErrorNotificationData&>(*m.Data()).DescriptionText);
        });
        terminateToken =
            bus.Subscribe<kernel::TerminateGameMessage>([this](const kernel::TerminateGameMessage& m) {
                // A termination without an error is recorded as a default WebErrorInfo, so the
                // vector's size still counts every request.
                terminations.push_back(m.Error().value_or(kernel::WebErrorInfo{}));
            });
    }

    FakeServiceLocator locator;
    kernel::MessageBus bus;
    RecordingErrorSink sink;
    kernel::ErrorLogger errorLogger{sink};
    MapLoca loca;
    std::vector<std::string> popups;
    std::vector<kernel::WebErrorInfo> terminations;
    kernel::MessageSubscriptionToken popupToken;
    kernel::MessageSubscriptionToken terminateToken;
};

// Errors and warnings are counted separately: the fourth error is dropped, yet all fourteen
// warnings still fit. The limit holds for reports only, as the fourth error still shows its popup.
TEST_F(ErrorReportTest, OnlyTheFirstThreeErrorsAndFourteenWarningsOfARunAreReported) {
    for (int i = 1; i <= 4; ++i) {
        errorLogger.LogError(platform::LogType::Error, "error " + std::to_string(i), "");
    }
    for (int i = 1; i <= 15; ++i) {
        errorLogger.LogError(platform::LogType::Warning, "warning " + std::to_string(i), "");
    }
    EXPECT_EQ(popups.size(), 4u); // every error shows its popup, warnings none
    ASSERT_EQ(sink.reports.size(), 3u + 14u);
    // The earliest reports are the ones kept, so the last of each kind is number 3 and number 14.
    EXPECT_EQ(sink.reports[2].error, "error 3");
    EXPECT_EQ(sink.reports.back().error, "warning 14");

    // The reset clears both counters, so one more error and one more warning get through: 17 + 2 =
    // 19.
    errorLogger.ResetErrorCount(); // a reload with de-initialisation
    errorLogger.LogError(platform::LogType::Error, "after reload", "");
    errorLogger.LogError(platform::LogType::Warning, "warning after reload", "");
    EXPECT_EQ(sink.reports.size(), 19u);
    // Plain log lines and asserts are not reported even with room left in both counters.
    errorLogger.LogError(platform::LogType::Log, "not reported", "");
    errorLogger.LogError(platform::LogType::Assert, "not reported", "");
    EXPECT_EQ(sink.reports.size(), 19u);
}

TEST_F(ErrorReportTest, ReportsCarryNoCredential) {
    // Made only of hex digits, just like the 24-character object id below that must stay readable.
    const std::string deviceId(128, 'a');
    // A registered secret is masked wherever it occurs in a text, here in the middle of a
    // sentence.
    errorLogger.AddSecret("hunter2-password");
    errorLogger.LogError(platform::LogType::Warning,
                         "GAMESTART - app starts loading for device id: " + deviceId, "");
    errorLogger.LogError(platform::LogType::Warning,
                         "login with hunter2-password failed for 5f1a2b3c4d5e6f7a8b9c0d1e", "");
    ASSERT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(sink.reports[0].error, "GAMESTART - app starts loading for device id: ***");
    // Object ids (24 hex characters) are no credential and stay.
    EXPECT_EQ(sink.reports[1].error, "login with *** failed for 5f1a2b3c4d5e6f7a8b9c0d1e");
}

TEST_F(ErrorReportTest, PopupDescriptionIsLocalisedOrBuiltIn) {
    // In a development build the popup's detail is the stack trace, not the logged message.
    errorLogger.SetDevelopmentBuild(true);
    errorLogger.LogError(platform::LogType::Error, "log", "the stack");
    loca.texts["popup_error_desc"] = "Something failed: $error$";
    errorLogger.LogError(platform::LogType::Error, "log", "the stack");
    errorLogger.SetDevelopmentBuild(false);
    errorLogger.LogError(platform::LogType::Error, "log", "the stack");
    ASSERT_EQ(popups.size(), 3u);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the text and leaves the detail after it open.
    EXPECT_EQ(popups[0].rfind("An error occurred. Please close the game and restart it.", 0), 0u);
    // The $error$ mark in the localised text is replaced by the detail; in a release build it is
    // replaced by nothing, which leaves the trailing space seen below.
    EXPECT_EQ(popups[1], "Something failed: the stack");
    EXPECT_EQ(popups[2], "Something failed: "); // release builds show no detail
}

TEST_F(ErrorReportTest, AnUncaughtExceptionIsReportedOnceAndAsksForARestart) {
    kernel::GameLog gameLog;
    kernel::LogHandler handler(gameLog);
    handler.Start();
    platform::EngineLog::Write(platform::LogType::Exception, "boom [0x00000] detail", "at Frame()");
    // The same exception twice in a row, as a failing frame would write it, must give one report
    // and one restart request.
    platform::EngineLog::Write(platform::LogType::Exception, "boom [0x00000] detail", "at Frame()");
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].type, platform::LogType::Exception);
    // The report joins message and stack with a space and ends with two line breaks.
    EXPECT_EQ(sink.reports[0].stacktrace, "boom [0x00000] detail at Frame()\n\n");
    ASSERT_EQ(terminations.size(), 1u);
    EXPECT_EQ(terminations[0].Code, -4);
    // Another text in between re-arms the first one.
    platform::EngineLog::Write(platform::LogType::Exception, "other", "");
    platform::EngineLog::Write(platform::LogType::Exception, "boom [0x00000] detail", "at Frame()");
    // Only the latest text is remembered: the first "boom" counts, its repeat does not, then
    // "other" and the returning "boom" make two more.
    EXPECT_EQ(terminations.size(), 3u);
}

TEST_F(ErrorReportTest, GameLogDoesNothingWithoutAHandlerAndAnErrorLineOpensThePopup) {
    kernel::GameLog gameLog;
    locator.Provide<kernel::GameLog>(&gameLog);
    // The game log is available here but no handler has been started on it, so even an error line
    // leads to no popup.
    kernel::Logger::Log("before the handler", kernel::LogLevel::Error);
    EXPECT_TRUE(popups.empty());

    kernel::LogHandler handler(gameLog);
    handler.Start();
    LogCapture capture;
    // The log line holds the message and then each parameter on a line of its own, while the popup
    // shows a general text without them.
    kernel::Logger::Log(kernel::WebError("call failed", 7, {"first", "2"}));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], "An error occurred. Please reload the game.");
    EXPECT_TRUE(capture.Contains("call failed\nfirst\n2\n"));
    kernel::Logger::Log("just a line", kernel::LogLevel::Warning);
    EXPECT_EQ(popups.size(), 1u);
}

// Constants by the kind of each JSON value, parsed with the invariant culture.
struct TableSource : kernel::IGameConstantsSource {
    // Keeps only the completion callback, so the test decides when the table arrives and what it
    // holds. The error callback is dropped and both subscriptions are empty.
    std::pair<platform::Subscription, platform::Subscription>
    AttachGameConstantsTable(std::function<void(const kernel::GetGameConstantsTableResponse&)> onComplete,
                             std::function<void(const kernel::WebError&)>) override {
        complete = std::move(onComplete);
        return {};
    }
    void GetGameConstantsTable() override { ++requests; }
    std::function<void(const kernel::GetGameConstantsTableResponse&)> complete;
    int requests = 0;
};

TEST_F(ErrorReportTest, GameConstantsByKindAndAfterReload) {
    using Kind = kernel::GameConstantValue::Kind;
    TableSource source;
    kernel::GameConstants constants(source, bus);
    locator.Provide<kernel::IGameConstants>(&constants);
    EXPECT_FALSE(kernel::Const::Has("a"));
    // Reading before the table has arrived throws instead of yielding zero.
    EXPECT_THROW(kernel::Const::Get("a"), std::out_of_range);

    constants.Initialize();
    ASSERT_EQ(source.requests, 1);
    kernel::GetGameConstantsTableResponse table;
    // The text "2" and the padded " 1.25 " parse as numbers, while "x" and "1,5" do not and stay
    // texts. Entries of kind Other become 0.
    table.entries = {{"a", {Kind::Integer, 3, ""}},      {"b", {Kind::Float, 1.5, ""}},
                     {"c", {Kind::String, 0, "2"}},      {"d", {Kind::String, 0, "x"}},
                     {"e", {Kind::Other, 0, ""}},        {"f", {Kind::Other, 0, ""}},
                     {"g", {Kind::String, 0, " 1.25 "}}, {"h", {Kind::String, 0, "1,5"}}};
    source.complete(table);
    EXPECT_TRUE(constants.IsInitialized());
    const std::vector<std::pair<const char*, float>> numbers{{"a", 3.0f}, {"b", 1.5f}, {"c", 2.0f},
                                                             {"e", 0.0f}, {"f", 0.0f}, {"g", 1.25f}};
    for (const auto& [key, value] : numbers) {
        EXPECT_EQ(kernel::Const::Get(key), value) << key;
    }
    EXPECT_EQ(kernel::Const::GetString("d"), "x");
    // A string that parses goes to the numbers alone, so "c" is not found among the texts.
    EXPECT_FALSE(kernel::Const::HasString("c"));
    EXPECT_EQ(kernel::Const::GetString("h"), "1,5"); // no group separators: stays a text
    // The message has to be checked too, hence the catch by hand. FAIL returns from the test, so
    // the checks below are skipped if nothing is thrown.
    try {
        kernel::Const::Get("missing_key");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Game Constant not found missing_key");
    }

    constants.DeInitialize();
    EXPECT_FALSE(kernel::Const::Has("a"));
    EXPECT_THROW(kernel::Const::Get("a"), std::out_of_range);
    EXPECT_EQ(kernel::Const::GetString("d"), "x"); // the text table survives until the next one
}

} // namespace
} // namespace mirelon::testing
