/*
 * Works out what the guild overview and the info popup show or allow, from plain values and
 * without touching a widget. The functions keep no state, so they can be called in any order; the
 * text ones read the localisation table.
 */
#include "social/guild/overview/GuildOverviewRules.h"

#include "content/localisation/Loca.h"

#include <algorithm>

namespace mirelon::social {

std::string GuildOverviewRules::RemainingCharactersText(std::int32_t limit, std::size_t length) {
    // Both sides are widened to signed 64 bits because length is unsigned: a text longer than the
    // limit gives a negative count, not a huge one.
    const std::int64_t remaining = static_cast<std::int64_t>(limit) - static_cast<std::int64_t>(length);
    const std::string text =
        content::Loca::Get("guild_notification_application_characters",
                           content::TokenDictionary{{"amount", std::to_string(remaining)}});
    // With a limit of 150, 99 characters leave 51 and stay plain, while 100 leave 50 and turn red.
    return remaining < WarnBelow ? "<color=#FF0000>" + text : text;
}

bool GuildOverviewRules::SaveEnabled(const std::string& inputText, const std::string& savedDescription,
                                     const std::string& shownLanguage, const std::string& savedLanguage) {
    return inputText != savedDescription || shownLanguage != savedLanguage;
}

std::string GuildOverviewRules::DescriptionText(const std::string& description, GuildMemberRole role) {
    if (!description.empty()) {
        return description;
    }
    // The lead gets an empty string because the field is editable: the notice would count as typed
    // text and could be saved as the description.
    return CanEdit(role) ? std::string() : content::Loca::Get("guild_info_description_no_description");
}

std::vector<std::string> GuildOverviewRules::LanguageOptions(const std::string& guildLanguage,
                                                             const std::vector<std::string>& offered) {
    std::vector<std::string> options;
    for (const std::string& code : offered) {
        if (std::find(options.begin(), options.end(), code) == options.end()) {
            options.push_back(code);
        }
    }
    // Searched only after the loop, since push_back can invalidate iterators.
    const auto own = std::find(options.begin(), options.end(), guildLanguage);
    if (own != options.end()) {
        // Rotating this one-element range moves the guild's code to the front and shifts those
        // before it by one: de, en, fr with fr as own becomes fr, de, en. An own code that is not
        // offered leaves the order as it is.
        std::rotate(options.begin(), own, own + 1);
    }
    return options;
}

bool GuildOverviewRules::ShowApply(const GuildInfoResult& info, bool newInviteAllowed,
                                   const std::vector<VOApplicantGuildInvite>& held,
                                   const std::string& guildId) {
    if (!info.Searching || !newInviteAllowed) {
        return false;
    }
    return std::none_of(held.begin(), held.end(), [&](const VOApplicantGuildInvite& invite) {
        return invite.Data.GuildId.ToString() == guildId;
    });
}

} // namespace mirelon::social
