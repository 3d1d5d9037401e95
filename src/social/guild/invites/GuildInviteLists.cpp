/*
 * Holds the rules behind the guild invite views: row order, text trimming, the application message
 * counter and the look of a guild tile, all computed from the arguments alone. The last part,
 * PopupClosedAction, is the exception with state: it keeps a bus subscription until a standard
 * popup has closed and then runs one action.
 */
#include "social/guild/invites/GuildInviteLists.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IMessageBus.h"
#include "ui/popups/PopupMessages.h"

#include <utility>

namespace mirelon::social {

namespace {

// Matches six ASCII characters only. Bytes of multi-byte UTF-8 characters are all 0x80 or above,
// so trimming never cuts such a character apart.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Lengths in characters, not bytes, so the counter matches what the field allows.
std::int32_t CharacterCount(std::string_view text) {
    // Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx. "Zoë" is
    // four bytes, the last one 0xAB; 0xAB & 0xC0 is 0x80, so the count is 3.
    std::int32_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

std::vector<std::optional<VOApplicantGuildInvite>>
ApplicantInviteRows(const std::vector<VOApplicantGuildInvite>& invites, std::int32_t minimumRows) {
    std::vector<std::optional<VOApplicantGuildInvite>> rows;
    // Two passes keep the list order within each group. With own A, guild B, own C and a minimum
    // of 5 the rows are B, A, C, none, none.
    for (const bool byGuild : {true, false}) {
        for (const VOApplicantGuildInvite& invite : invites) {
            if (invite.Data.CreatedByGuild == byGuild) {
                rows.emplace_back(invite);
            }
        }
    }
    // The size is cast to signed so that a zero or negative minimum simply adds nothing.
    while (static_cast<std::int32_t>(rows.size()) < minimumRows) {
        rows.emplace_back(std::nullopt);
    }
    return rows;
}

std::vector<VOGuildInvite> GuildInviteRows(const std::vector<VOGuildInvite>& invites) {
    std::vector<VOGuildInvite> rows;
    // The reverse order of ApplicantInviteRows: here the entries not created by the guild come
    // first.
    for (const bool byGuild : {false, true}) {
        for (const VOGuildInvite& invite : invites) {
            if (invite.Data.CreatedByGuild == byGuild) {
                rows.push_back(invite);
            }
        }
    }
    return rows;
}

std::string TrimLeadingWhitespace(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) {
        ++start;
    }
    return std::string(text.substr(start));
}

std::string TrimWhitespace(std::string_view text) {
    std::string trimmed = TrimLeadingWhitespace(text);
    while (!trimmed.empty() && IsSpace(trimmed.back())) {
        trimmed.pop_back();
    }
    return trimmed;
}

ApplicationMessageState ApplicationMessage(std::string_view text, std::int32_t minChars,
                                           std::int32_t maxChars) {
    // The minimum is checked on the trimmed text, so blanks cannot fill it up, while the remaining
    // count uses the text as typed.
    const std::int32_t trimmed = CharacterCount(TrimWhitespace(text));
    ApplicationMessageState state;
    state.SendEnabled = trimmed >= minChars;
    if (state.SendEnabled) {
        // With a maximum of 300, 249 characters leave 51 and a plain counter; 250 leave 50 and get
        // the warning colour.
        const std::int32_t remaining = maxChars - CharacterCount(text);
        state.CounterText = (remaining < 51 ? GuildWarningColorTag : "") +
                            content::Loca::Get("guild_notification_application_characters", "amount",
                                               std::to_string(remaining));
    } else {
        state.CounterText =
            GuildWarningColorTag + content::Loca::Get("guild_notification_application_characters_min",
                                                      "amount", std::to_string(minChars - trimmed));
    }
    return state;
}

GuildSuggestionLook LookOf(const GuildSuggestionResult& guild) {
    GuildSuggestionLook look;
    // Not searching wins over full when the image is chosen. A searching guild with 30 of 30
    // members gets the full image and the red level image.
    const bool full = guild.CurrentMembers >= guild.MaxMembers;
    look.Joinable = guild.Searching && !full;
    look.MemberImage = !guild.Searching ? "icon_search_guild_accepts_not"
                       : full           ? "icon_search_guild_full"
                                        : "icon_search_guild_accepts";
    look.LevelImage = look.Joinable ? "icon_guild_level_progress_btn" : "icon_guild_level_progress_btn_red";
    return look;
}

void PopupClosedAction::Arm(kernel::IMessageBus& bus, std::function<void()> action) {
    // Arming again replaces the token and with it the action that was waiting. The handler
    // captures this, so the object must not be moved while armed.
    _token = bus.Subscribe<ui::PopupClosedMessage>(
        [this, action = std::move(action)](const ui::PopupClosedMessage& message) {
            if (message.PopupType != "StandardNotification") {
                return;
            }
            // Dropped before the action, which may arm it again.
            auto run = action;
            // The action is copied first because dropping the token may destroy this handler
            // together with its captures.
            _token = {};
            run();
        });
}

} // namespace mirelon::social
