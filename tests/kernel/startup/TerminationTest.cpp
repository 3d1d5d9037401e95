/*
 * Checks the decision on what the player sees when the game has to stop: a plain reload, a notice
 * or an error popup, with its title, text and button. Decide packs an error type, an optional
 * server error and the context into one call of DecideTermination, and the tests look at the
 * outcome it returns. Absent time is settled first, then certain server codes, and only then does
 * the error type choose the popup. Texts come from the localisation if it has them, otherwise from
 * fallbacks.
 */
#include "kernel/seams/ILoca.h"
#include "kernel/startup/GameTermination.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace mirelon::kernel {
namespace {

// Answers the key itself for a missing text, as the localisation does.
struct TableLoca : ILoca {
    std::string Get(std::string_view key) const override {
        // The map is keyed by std::string and its default comparison can't look up a string_view,
        // hence the temporary string.
        const auto it = texts.find(std::string(key));
        return it != texts.end() ? it->second : std::string(key);
    }
    std::map<std::string, std::string> texts;
};

struct Sender {
    // Gives the message a shared object to name as its sender. It is owned here, so it lives until
    // the Sender goes out of scope.
    std::shared_ptr<int> self = std::make_shared<int>(0);
};

// The defaults describe the plainest case: no localisation, a release build and support ID "S-1".
// A test passes only what it varies. The localisation is a bare pointer, so the caller must keep
// it alive during the call.
TerminationOutcome Decide(TerminateError type, std::optional<WebErrorInfo> error, const ILoca* loca = nullptr,
                          bool development = false, std::string supportId = "S-1") {
    Sender sender;
    return DecideTermination(TerminateGameMessage(sender.self, type, std::move(error)),
                             TerminationContext{loca, development, std::move(supportId)});
}

// Error type x server code, release build, no localised texts.
TEST(TerminationTest, OutcomeByErrorTypeAndServerCode) {
    using A = TerminationAction;
    using B = TerminationButton;
    struct Case {
        TerminateError type;
        std::optional<int> code;
        A action;
        const char* title;
        const char* text;
        B button;
    };
    // Codes 0 and 7 are not special and leave the choice to the error type. Codes -3 and 1 give
    // the maintenance notice, and -4 and -2 the unavailable notice, each with its own text. Some
    // fallbacks are English sentences and others are the text key itself, so a changed fallback
    // has to be changed here too. The banned text is two pieces joined without a space, "This
    // account was banned." and "Support ID: S-1".
    const Case cases[] = {
        {TerminateError::UncaughtException, std::nullopt, A::ErrorPopup, "general_error",
         "error_main_global_error_text", B::ReloadWithDeinit},
        {TerminateError::UncaughtException, 0, A::ErrorPopup, "general_error", "error_main_global_error_text",
         B::ReloadWithDeinit},
        {TerminateError::CriticalCommunicationFault, std::nullopt, A::ErrorPopup, "Connection problems",
         "No connection to server. Check if there is an active connection to the internet and try again.",
         B::ReloadWithoutDeinit},
        {TerminateError::CriticalCommunicationTimeout, std::nullopt, A::ErrorPopup, "Connection problems",
         "Unstable connection to server. Check if there is an active and stable connection to the internet "
         "and try "
         "again.",
         B::ReloadWithoutDeinit},
        {TerminateError::ForceRestart, 7, A::ErrorPopup, "Oh no, an Error!",
         "An error occurred. Please reload the game.", B::ReloadWithDeinit},
        {TerminateError::WrongCredentials, std::nullopt, A::ErrorPopup, "Incorrect Data",
         "There's no account with this info. Please try entering the data again.", B::ReloadWithDeinit},
        {TerminateError::SteamClientNotRunning, std::nullopt, A::ErrorPopup,
         "popup_steamclient_not_running_title", "popup_steamclient_not_running_content", B::ReloadWithDeinit},
        {TerminateError::AccountBanned, std::nullopt, A::ErrorPopup, "Account Banned",
         "This account was banned.Support ID: S-1", B::OpenSupportLink},
        // Server codes override the type.
        {TerminateError::ForceRestart, -3, A::MaintenanceNotice, "Active maintenance",
         "Server currently not available. Please come back later!", B::ReloadWithDeinit},
        {TerminateError::CriticalCommunicationTimeout, 1, A::MaintenanceNotice, "Active maintenance",
         "Server currently not available. Please come back later!", B::ReloadWithoutDeinit},
        {TerminateError::UncaughtException, -4, A::UnavailableNotice, "popup_app_restart_requested_title",
         "popup_error_desc", B::ReloadWithDeinit},
        {TerminateError::UncaughtException, -2, A::UnavailableNotice, "popup_app_restart_requested_title",
         "error_no_longer_logged_in", B::ReloadWithDeinit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " / " +
                     (c.code ? std::to_string(*c.code) : "none"));
        // Stays empty for rows without a code, which is a different input from a code of 0
        // although both lead to the same popup.
        std::optional<WebErrorInfo> error;
        if (c.code) {
            // The server's message appears in none of the expected texts, because these rows run
            // as a release build.
            error = WebErrorInfo{*c.code, "server says no"};
        }
        const TerminationOutcome outcome = Decide(c.type, error);
        EXPECT_EQ(outcome.Action, c.action);
        EXPECT_EQ(outcome.Title, c.title);
        EXPECT_EQ(outcome.Text, c.text);
        // The button is compared for error popups only. In the notice rows that column just
        // completes the row.
        if (c.action == A::ErrorPopup) {
            EXPECT_EQ(outcome.Button, c.button);
        }
    }
}

TEST(TerminationTest, CodeMinusOneAndAbsentTimeReloadWithoutPopup) {
    for (TerminateError type : {TerminateError::UncaughtException, TerminateError::CriticalCommunicationFault,
                                TerminateError::AccountBanned}) {
        // Three unrelated types give the same result, so code -1 takes precedence over them, even
        // over a banned account.
        EXPECT_EQ(Decide(type, WebErrorInfo{-1, "x"}).Action, TerminationAction::Reload);
    }
    // Absent time reloads before any server code is looked at.
    EXPECT_EQ(Decide(TerminateError::AbsentTimeExceeded, WebErrorInfo{-3, "x"}).Action,
              TerminationAction::Reload);
}

TEST(TerminationTest, ServerMessageShownOnlyInDevelopmentBuilds) {
    const WebErrorInfo error{0, "stack overflow in shop"};
    EXPECT_EQ(Decide(TerminateError::UncaughtException, error, nullptr, false).Text,
              "error_main_global_error_text");
    // For an ordinary code the server's message is appended after a blank line. For the notices
    // below, codes -3 and -4, it replaces the text altogether.
    EXPECT_EQ(Decide(TerminateError::UncaughtException, error, nullptr, true).Text,
              "error_main_global_error_text\n\nstack overflow in shop");
    EXPECT_EQ(Decide(TerminateError::ForceRestart, WebErrorInfo{-3, "db down"}, nullptr, true).Text,
              "db down");
    EXPECT_EQ(Decide(TerminateError::ForceRestart, WebErrorInfo{-4, "restart"}, nullptr, true).Text,
              "restart");
}

TEST(TerminationTest, LocalisedTextsReplaceFallbacksAndFillTokens) {
    TableLoca loca;
    loca.texts = {{"popup_error_desc", "Fehler: $error$!"}, {"popup_error_title", "Oje"},
                  {"button_reload_game", "Neu laden"},      {"popup_account_banned_content", "Gesperrt. "},
                  {"settings_support_id", "Support: $id$"}, {"page/wip_mode", "Wartung"}};
    const TerminationOutcome restart = Decide(TerminateError::ForceRestart, std::nullopt, &loca);
    // No server error was passed, so $error$ is filled with nothing: "Fehler: $error$!" becomes
    // "Fehler: !". The token itself must not reach the player.
    EXPECT_EQ(restart.Text, "Fehler: !");
    EXPECT_EQ(restart.Title, "Oje");
    EXPECT_EQ(restart.ButtonLabel, "Neu laden");
    // The banned text is built from two localised pieces: "Gesperrt. " followed by "Support: $id$"
    // with 77 put in for the token.
    EXPECT_EQ(Decide(TerminateError::AccountBanned, std::nullopt, &loca, false, "77").Text,
              "Gesperrt. Support: 77");
    // The table has no text for this button and answers with the key. The English fallback must
    // appear instead, so an answer equal to the key has to count as missing.
    EXPECT_EQ(Decide(TerminateError::AccountBanned, std::nullopt, &loca).ButtonLabel, "Contact support");
    EXPECT_EQ(Decide(TerminateError::UncaughtException, WebErrorInfo{1, "m"}, &loca).Text, "Wartung");
    EXPECT_EQ(Decide(TerminateError::UncaughtException, std::nullopt, nullptr).ButtonLabel, "Reload");
}

} // namespace
} // namespace mirelon::kernel
