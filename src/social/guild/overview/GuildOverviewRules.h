#pragma once

#include "social/guild/GuildInviteRecords.h"
#include "social/guild/GuildRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// The decisions of the guild overview and the guild info popup, apart from their widgets.
struct GuildOverviewRules {
    // Remaining characters below this show in red.
    static constexpr std::int32_t WarnBelow = 51;

    static bool CanEdit(GuildMemberRole role) { return role == GuildMemberRole::Lead; }
    // "guild_notification_application_characters" with the amount left, red near the limit.
    static std::string RemainingCharactersText(std::int32_t limit, std::size_t length);
    static bool SaveEnabled(const std::string& inputText, const std::string& savedDescription,
                            const std::string& shownLanguage, const std::string& savedLanguage);
    // What the description field shows: the lead sees an empty field with the placeholder.
    static std::string DescriptionText(const std::string& description, GuildMemberRole role);
    // The codes of the languages the text table offers, the guild's own first, the others in
    // table order.
    static std::vector<std::string> LanguageOptions(const std::string& guildLanguage,
                                                    const std::vector<std::string>& offered);
    // The apply button of the info popup: a searching guild, room for one more application, and
    // no application to or invitation from that guild held.
    static bool ShowApply(const GuildInfoResult& info, bool newInviteAllowed,
                          const std::vector<VOApplicantGuildInvite>& held, const std::string& guildId);
};

} // namespace mirelon::social
