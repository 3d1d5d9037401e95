/*
 * Works out what the donation window and its popups show, without touching a view: sprite names,
 * offered templates, the overlay's width, picker limits and reply popups. The functions keep no
 * state, so a result depends on the arguments and on what the given managers and the localisation
 * answer. The template filters serve the choice of a project, the width, bonus and picker
 * functions the choice of an amount. The reply functions turn the server's result into a
 * DonationReplyPopup, whose keys are joined from that result.
 */
#include "social/guild/donations/GuildDonationViewRules.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/NotificationConfig.h"
#include "server/seams/IEventManager.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace mirelon::social {
namespace {

// The result of a player who is no longer in the guild. It is the one failure that also closes the
// window and skips the refresh.
constexpr const char* NoMember = "no_member";

// Prints at most six significant digits and drops trailing zeros: 12.5 gives "12.5" and 3.0 gives
// "3".
std::string InvariantNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

DonationReplyPopup Reply(std::string title, std::string text, std::string image) {
    DonationReplyPopup popup;
    popup.Title = std::move(title);
    popup.Text = std::move(text);
    popup.Image = std::move(image);
    return popup;
}

// Clamps while still in 64 bits, because casting first could wrap. -5 becomes 0 and 3000000000
// becomes 2147483647.
std::int32_t ToPicker(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

} // namespace

// "big_well_2" gives "icon_big_well"; an id without an underscore is used whole.
std::string DonationTemplateIcon(const std::string& templateId) {
    const auto cut = templateId.rfind('_');
    return "icon_" + (cut == std::string::npos ? templateId : templateId.substr(0, cut));
}

std::string DonationTemplateDescription(const std::string& templateId) {
    return content::Loca::Get(templateId + "_description");
}

std::string DonationCurrencyIcon(server::Currency currency, const server::IEventManager* events) {
    switch (currency) {
    case server::Currency::Default:
        return "coin_big";
    case server::Currency::Premium:
        return "ammonit_big";
    case server::Currency::Event:
        if (events != nullptr) {
            for (const server::ActiveEvent& event : events->ActiveEvents()) {
                if (event.Kind == server::EventKind::DecoEvent) {
                    // The first decoration event decides, even when it has no currency look: the
                    // result is then empty and later events are not tried.
                    const auto look = events->EventCurrency(event);
                    return look ? look->IconName : std::string();
                }
            }
        }
        return {};
    // Catches each currency not named above, including one added to the enum later.
    default:
        return "amber";
    }
}

std::vector<VOGuildDonationTemplate> TemplatesWithoutRunningProject(const IGuildDonationManager& donations) {
    std::vector<VOGuildDonationTemplate> offered;
    const auto& held = donations.GetActiveDonations();
    for (const VOGuildDonationTemplate& candidate : donations.GetGuildDonationTemplates()) {
        // A redeemed project does not block its template. When the manager holds no donation list
        // at all, nothing counts as running and every template is offered.
        const bool running = held && std::any_of(held->begin(), held->end(), [&](const VOGuildDonation& d) {
                                 return d.TemplateId == candidate.Id.ToString() && !d.Redeemed;
                             });
        if (!running) {
            offered.push_back(candidate);
        }
    }
    return offered;
}

std::vector<VOGuildDonationTemplate> OfferedDonationTemplates(std::vector<VOGuildDonationTemplate> templates,
                                                              const IGuildDonationManager& donations) {
    std::erase_if(templates, [&](const VOGuildDonationTemplate& candidate) {
        return donations.GetActiveDonationForTemplate(candidate) != nullptr;
    });
    // Stable, so equal levels keep their order: a, b, c with levels 5, 1, 5 become b, a, c.
    std::stable_sort(templates.begin(), templates.end(),
                     [](const VOGuildDonationTemplate& a, const VOGuildDonationTemplate& b) {
                         return a.MinLevel < b.MinLevel;
                     });
    return templates;
}

// The width covers current and added together. With a maximum of 100 and a reference width of 400,
// 20 plus 30 gives 200, 2 plus 0 is raised to 40, and 150 in all stops at 400. A maximum of 0
// gives no width instead of a division by zero.
float DonationOverlayWidth(float current, float added, float maximum, float referenceWidth) {
    const float ratio = maximum == 0.0f ? 0.0f : std::min(1.0f, (current + added) / maximum);
    return ratio <= 0.0f ? 0.0f : std::max(0.1f, ratio) * referenceWidth;
}

std::int64_t DonationEventBonus(std::int64_t total, std::int32_t bonusPercent) {
    if (total <= 0 || bonusPercent <= 0) {
        return 0;
    }
    // Multiplies before dividing, as dividing first would lose small totals: 15 percent of 25 is
    // 375 / 100, so 3, while 25 / 100 would already be 0.
    return total * bonusPercent / 100;
}

DonationPickerLimits DonationPickersAfterChange(const DonationPicker& picker, server::Currency currency,
                                                std::int64_t coins, std::int64_t premium) {
    DonationPickerLimits limits;
    if (currency == server::Currency::Premium) {
        // A premium project ignores the coins, and CoinMaximum stays 0. With 40 remaining and a
        // balance of 25 the limit is 25.
        limits.PremiumMaximum = ToPicker(std::min(picker.Remaining(), picker.PremiumBalance));
        limits.Total = premium;
        return limits;
    }
    // Each limit is computed from the amount in the other picker, so a change in one means setting
    // both again.
    limits.PremiumMaximum = ToPicker(picker.PremiumMaximum(coins));
    limits.CoinMaximum = ToPicker(picker.CoinMaximum(premium));
    // The factor loses its fraction before it is applied: 10 coins and 3 premium at a factor of
    // 2.9 make 10 + 3 * 2 = 16.
    limits.Total = coins + premium * static_cast<std::int64_t>(std::trunc(picker.Factor));
    return limits;
}

namespace {

// The answer of a start or a redemption: "guild_popup_donation_<done>_…" on success, else
// "guild_popup_donation_<verb>_failed_<result>_text"; a player no longer in the guild closes the
// window as well.
DonationReplyPopup ResultReply(const std::string& result, const std::string& done, const std::string& verb,
                               const char* successImage, DonationReplyPopup::Closing noMemberClosing) {
    const std::string prefix = "guild_popup_donation_";
    if (result == "success") {
        return Reply(prefix + done + "_title", prefix + done + "_text", successImage);
    }
    // Failures share one title, while the text key contains the result, so each result needs its
    // own text.
    DonationReplyPopup popup = Reply(prefix + verb + "_failed_title",
                                     prefix + verb + "_failed_" + result + "_text", "attention_yellow");
    if (result == NoMember) {
        popup.Close = noMemberClosing;
        popup.Refresh = false;
    }
    return popup;
}

} // namespace

// The two word forms are passed separately because success keys use "started" and failure keys
// "start". For a player outside the guild the window closes before the popup, the reverse of a
// redemption.
DonationReplyPopup DonationStartedReply(const std::string& result) {
    return ResultReply(result, "started", "start", "icon_check",
                       DonationReplyPopup::Closing::WindowThenPopup);
}

DonationReplyPopup DonationRedeemedReply(const std::string& result) {
    return ResultReply(result, "redeemed", "redeem", "icon_donations_big",
                       DonationReplyPopup::Closing::PopupThenWindow);
}

// Does not go through ResultReply: its keys begin with "guild_popup_donate_", and a success also
// carries a priority and the rank points gained as text.
DonationReplyPopup DonationDonatedReply(const DonationDonatedMessage& message) {
    if (!message.Failed()) {
        DonationReplyPopup popup = Reply("guild_popup_donate_success_title",
                                         "guild_popup_donate_success_text", "icon_donations_accept_big");
        popup.Priority = kernel::PopupPriority::PRIORITY_ERROR;
        popup.Value = InvariantNumber(message.RankPointsIncrease());
        return popup;
    }
    DonationReplyPopup popup =
        Reply("guild_popup_donate_failed_title",
              "guild_popup_donate_failed_" + message.FailedReason() + "_text", "attention_yellow");
    if (message.FailedReason() == NoMember) {
        popup.Close = DonationReplyPopup::Closing::PopupThenWindow;
        popup.Refresh = false;
    }
    return popup;
}

} // namespace mirelon::social
