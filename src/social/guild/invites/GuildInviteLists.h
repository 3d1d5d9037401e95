#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "social/guild/GuildInviteRecords.h"
#include "social/guild/GuildRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::social {

// The player's rows: invitations from guilds first, then his own applications, each in list
// order, padded with empty rows (none) up to `minimumRows`.
std::vector<std::optional<VOApplicantGuildInvite>>
ApplicantInviteRows(const std::vector<VOApplicantGuildInvite>& invites, std::int32_t minimumRows);

// The guild's rows: the applications it received first, then the invitations it sent.
std::vector<VOGuildInvite> GuildInviteRows(const std::vector<VOGuildInvite>& invites);

std::string TrimWhitespace(std::string_view text);
std::string TrimLeadingWhitespace(std::string_view text);

// The send button and the character counter of the application message.
struct ApplicationMessageState {
    bool SendEnabled = false;
    std::string CounterText;
};
inline constexpr const char* GuildWarningColorTag = "<color=#FE3957>";
ApplicationMessageState ApplicationMessage(std::string_view text, std::int32_t minChars,
                                           std::int32_t maxChars);

// How a guild tile of the search looks.
struct GuildSuggestionLook {
    bool Joinable = false;
    std::string MemberImage;
    std::string LevelImage;
};
GuildSuggestionLook LookOf(const GuildSuggestionResult& guild);

// A confirmed action that waits until the confirmation popup has finished closing, so that the
// result popup it leads to is not refused while the confirmation is still open.
class PopupClosedAction {
public:
    void Arm(kernel::IMessageBus& bus, std::function<void()> action);
    bool Armed() const { return _token.Active(); }
    void Cancel() { _token = {}; }

private:
    kernel::MessageSubscriptionToken _token;
};

} // namespace mirelon::social
