/*
 * Turns a termination message into the title, text, button and action the player gets.
 * DecideTermination builds one outcome in layers: general defaults first, then the texts of the
 * error type, then the server error code, which can override what the type chose. Texts come from
 * the localisation through Texts, with the raw key or an English sentence standing in for a
 * missing one. Nothing is shown or reloaded here; the caller acts on the returned outcome.
 */
#include "kernel/startup/GameTermination.h"

#include "kernel/seams/ILoca.h"

#include <optional>

namespace mirelon::kernel {
namespace {

// Keeps only the pointer, so the localisation must outlive this object; DecideTermination uses it
// as a local for that reason.
class Texts {
public:
    explicit Texts(const ILoca* loca) : _loca(loca) {}

    // The text of key, or nullopt when the localisation has none (it answers the key itself).
    std::optional<std::string> Find(const std::string& key) const {
        if (_loca == nullptr) {
            return std::nullopt;
        }
        std::string text = _loca->Get(key);
        // A translation that reads exactly like its key therefore counts as missing too, while an
        // empty translation counts as found and is returned.
        if (text == key) {
            return std::nullopt;
        }
        return text;
    }
    // For texts without an English fallback: when the text is missing, the player sees the key
    // itself, such as "general_error".
    std::string Get(const std::string& key) const { return Find(key).value_or(key); }
    std::string Or(const std::string& key, const std::string& fallback) const {
        return Find(key).value_or(fallback);
    }

private:
    const ILoca* _loca;
};

// Replaces every "$token$" by value.
std::string ReplaceToken(std::string text, const std::string& token, const std::string& value) {
    const std::string marker = "$" + token + "$";
    // The search goes on behind the inserted value, so a value that contains the marker is not
    // replaced again and the loop ends. With "ID $id$!" and value "7" the marker is found at 3,
    // the text becomes "ID 7!" and the search resumes at 4.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

constexpr const char* ConnectionTitleKey = "communication_error";
constexpr const char* ConnectionTitle = "Connection problems";

} // namespace

TerminationOutcome DecideTermination(const TerminateGameMessage& message, const TerminationContext& context) {
    const Texts texts(context.Loca);
    TerminationOutcome outcome;
    // These defaults hold for whatever the cases below leave alone. UncaughtException keeps them
    // all, and most other types keep at least the button label.
    outcome.Text = texts.Get("error_main_global_error_text");
    outcome.Title = texts.Get("general_error");
    outcome.ButtonLabel = texts.Or("button_reload_game", "Reload");
    outcome.Button = TerminationButton::ReloadWithDeinit;

    switch (message.ErrorType()) {
    case TerminateError::UncaughtException:
        break;
    case TerminateError::CriticalCommunicationFault:
        outcome.Text =
            texts.Or("error_communication_fault", "No connection to server. Check if there is an active "
                                                  "connection to the internet and try again.");
        outcome.Title = texts.Or(ConnectionTitleKey, ConnectionTitle);
        // Both connection errors reload without de-initialisation, unlike the default set above.
        outcome.Button = TerminationButton::ReloadWithoutDeinit;
        break;
    case TerminateError::CriticalCommunicationTimeout:
        outcome.Text =
            texts.Or("error_communication_timeout", "Unstable connection to server. Check if there is an "
                                                    "active and stable connection to the internet and try "
                                                    "again.");
        outcome.Title = texts.Or(ConnectionTitleKey, ConnectionTitle);
        outcome.Button = TerminationButton::ReloadWithoutDeinit;
        break;
    case TerminateError::ForceRestart: {
        const auto desc = texts.Find("popup_error_desc");
        // The "$error$" placeholder is cut out rather than filled, so "Failed: $error$" becomes
        // "Failed: ".
        outcome.Text = desc ? ReplaceToken(*desc, "error", "") : "An error occurred. Please reload the game.";
        outcome.Title = texts.Or("popup_error_title", "Oh no, an Error!");
        break;
    }
    case TerminateError::WrongCredentials:
        outcome.Text = texts.Or("popup_wrong_credentials_desc",
                                "There's no account with this info. Please try entering the data again.");
        outcome.Title = texts.Or("popup_wrong_credentials_title", "Incorrect Data");
        break;
    case TerminateError::AbsentTimeExceeded:
        // Returns at once, so a server error code in the same message has no effect for this type.
        outcome.Action = TerminationAction::Reload;
        return outcome;
    case TerminateError::SteamClientNotRunning:
        outcome.Text = texts.Get("popup_steamclient_not_running_content");
        outcome.Title = texts.Get("popup_steamclient_not_running_title");
        break;
    case TerminateError::AccountBanned: {
        const auto content = texts.Find("popup_account_banned_content");
        if (content) {
            // The support line is joined without a separator, so any space or line break must come
            // from the translations. With "ID: $id$" and support id 42 the text ends in "ID: 42".
            outcome.Text = *content + ReplaceToken(texts.Get("settings_support_id"), "id", context.SupportId);
        } else {
            outcome.Text = "This account was banned.Support ID: " + context.SupportId;
        }
        outcome.Title = texts.Or("popup_account_banned_title", "Account Banned");
        outcome.ButtonLabel = texts.Or("button_support", "Contact support");
        outcome.Button = TerminationButton::OpenSupportLink;
        break;
    }
    }

    // Runs after the type's texts are set, so the codes with a case of their own win over the
    // error type. They return with the button and label of the type still in the outcome, and the
    // action tells the caller what to do.
    if (const auto& error = message.Error()) {
        switch (error->Code) {
        case 1:
        case -3:
            outcome.Action = TerminationAction::MaintenanceNotice;
            outcome.Title = "Active maintenance";
            // Development builds show the server's own message; other builds show a general text
            // that does not reveal it.
            if (context.DevelopmentBuild) {
                outcome.Text = error->Message;
            } else {
                outcome.Text =
                    texts.Or("page/wip_mode", "Server currently not available. Please come back later!");
            }
            return outcome;
        case -4:
            outcome.Action = TerminationAction::UnavailableNotice;
            outcome.Title = texts.Get("popup_app_restart_requested_title");
            outcome.Text = context.DevelopmentBuild
                               ? error->Message
                               : ReplaceToken(texts.Get("popup_error_desc"), "error", "");
            return outcome;
        case -2:
            outcome.Action = TerminationAction::UnavailableNotice;
            outcome.Title = texts.Get("popup_app_restart_requested_title");
            outcome.Text = texts.Get("error_no_longer_logged_in");
            return outcome;
        // Title and text keep the values set above, but the Reload action shows no popup.
        case -1:
            outcome.Action = TerminationAction::Reload;
            return outcome;
        default:
            // Other codes keep the popup chosen by the error type. In a development build the
            // server message follows after a blank line, and an empty message adds nothing, so no
            // stray line breaks appear.
            if (context.DevelopmentBuild && !error->Message.empty()) {
                outcome.Text += "\n\n" + error->Message;
            }
            break;
        }
    }
    return outcome;
}

} // namespace mirelon::kernel
