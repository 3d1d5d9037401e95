#pragma once

#include "server/wallet/Currency.h"
#include "social/guild/GuildDonationRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::server {
class IEventManager;
}

namespace mirelon::social {

class DonationDonatedMessage;
class IGuildDonationManager;

// The sprite of a donation project's template: "icon_" and the id up to its last underscore, so
// the levels of one project share their picture.
std::string DonationTemplateIcon(const std::string& templateId);
// The localised "<id>_description".
std::string DonationTemplateDescription(const std::string& templateId);
// The currency's sprite; the event currency's is the first running decoration event's, none
// without one.
std::string DonationCurrencyIcon(server::Currency currency, const server::IEventManager* events);

// What the start button may offer: the templates without a project of theirs still running.
std::vector<VOGuildDonationTemplate> TemplatesWithoutRunningProject(const IGuildDonationManager& donations);
// What the selection popup lists: those the manager would still let start (a one-time template
// used once never again), by minimum guild level, equal levels in the server's order.
std::vector<VOGuildDonationTemplate> OfferedDonationTemplates(std::vector<VOGuildDonationTemplate> templates,
                                                              const IGuildDonationManager& donations);

// The width of the donate popup's overlay over a bar of `maximum` already at `current` with
// `added` chosen: none at nothing, at least a tenth of the bar otherwise, never past its end.
float DonationOverlayWidth(float current, float added, float maximum, float referenceWidth);

// What a running guild donation event adds to a donation of `total`: its percentage of it, whole
// units rounded down; nothing without a positive percentage.
std::int64_t DonationEventBonus(std::int64_t total, std::int32_t bonusPercent);

// The donate popup's two pickers after a change: the limits of each and what the project gets.
struct DonationPickerLimits {
    std::int32_t CoinMaximum = 0;
    std::int32_t PremiumMaximum = 0;
    // Coins plus the premium's coin worth; premium alone for a premium project.
    std::int64_t Total = 0;
};
DonationPickerLimits DonationPickersAfterChange(const DonationPicker& picker, server::Currency currency,
                                                std::int64_t coins, std::int64_t premium);

// A reply popup of the donation window.
struct DonationReplyPopup {
    enum class Closing { PopupOnly, WindowThenPopup, PopupThenWindow };
    std::string Title;
    std::string Text;
    std::string Image;
    std::int32_t Priority = 0;
    Closing Close = Closing::PopupOnly;
    // Whether the window asks for the projects again first; not once the player is out of the guild.
    bool Refresh = true;
    // The server's donation XP, for the success text's "value".
    std::string Value;
};
DonationReplyPopup DonationStartedReply(const std::string& result);
DonationReplyPopup DonationRedeemedReply(const std::string& result);
DonationReplyPopup DonationDonatedReply(const DonationDonatedMessage& message);

} // namespace mirelon::social
