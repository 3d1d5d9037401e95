/*
 * Holds the rules of the member views as free functions that keep no state and touch no scene
 * object. The window and the role popup ask them what a tap, a member or a set of toggles leads
 * to, and the window shows the places and ranking lines they build. Places point into the guild's
 * member records and do not own them.
 */
#include "social/guild/members/GuildMemberSlots.h"

#include "server/wallet/Currency.h"

#include <algorithm>

namespace mirelon::social {

std::vector<GuildMemberSlotData> BuildMemberSlots(const IGuild& guild) {
    // A negative limit counts as zero; cast to size_t unclamped it would ask for a huge vector.
    std::vector<GuildMemberSlotData> slots(static_cast<std::size_t>(std::max(guild.MaxMembers(), 0)));
    std::vector<const IGuildMember*> members = guild.Members();
    std::stable_sort(members.begin(), members.end(), [](const IGuildMember* a, const IGuildMember* b) {
        // A member without a join date counts as 0 and sorts to the front; the stable sort keeps
        // the guild's order among equals.
        const auto at = a->Created() ? a->Created()->ToLong() : 0;
        const auto bt = b->Created() ? b->Created()->ToLong() : 0;
        return at < bt;
    });
    for (std::size_t i = 0; i < slots.size() && i < members.size(); ++i) {
        slots[i].Member = members[i];
    }
    // With MaxMembers 5 and three members this makes six places: three taken, two free, one
    // locked.
    slots.push_back(GuildMemberSlotData{nullptr, true});
    return slots;
}

GuildMemberButtons MemberButtons(const IGuildMember& detail, const IGuildMember& own,
                                 std::size_t memberCount) {
    const bool self = detail.Id() == own.Id();
    GuildMemberButtons buttons;
    buttons.Visit = !self;
    buttons.Role = !self && own.Role() != GuildMemberRole::Member && detail.Role() != GuildMemberRole::Lead;
    // The Lead can leave only as the last member, so a guild with others does not lose its Lead
    // this way.
    buttons.Leave = self && (own.Role() != GuildMemberRole::Lead || memberCount == 1);
    return buttons;
}

GuildSlotTap TapOutcome(const GuildMemberSlotData& slot, GuildMemberRole ownRole) {
    if (slot.Member != nullptr) {
        return GuildSlotTap::SelectMember;
    }
    if (slot.Locked) {
        return GuildSlotTap::Locked;
    }
    return ownRole == GuildMemberRole::Member ? GuildSlotTap::InsufficientRole : GuildSlotTap::OpenInvites;
}

GuildMemberRole ChosenRole(bool leadOn, bool coLeadOn) {
    return leadOn ? GuildMemberRole::Lead : coLeadOn ? GuildMemberRole::CoLead : GuildMemberRole::Member;
}

std::vector<GuildDonationRankingEntry> MergeDonationRanking(
    const std::vector<GuildDonationRankingEntry>& entries, float factor,
    const std::function<std::optional<std::string>(const std::string& memberId)>& currentName) {
    std::vector<GuildDonationRankingEntry> merged;
    for (const GuildDonationRankingEntry& entry : entries) {
        const bool premium = entry.GetCurrency() == server::Currency::Premium;
        // The cast cuts the fraction of each entry before summing: 3 premium at factor 2.5 count
        // as 7, and two such entries as 14, not 15.
        const std::int32_t amount =
            premium ? static_cast<std::int32_t>(static_cast<float>(entry.Amount) * factor) : entry.Amount;
        const auto held = std::find_if(merged.begin(), merged.end(), [&](const GuildDonationRankingEntry& m) {
            return m.MemberId == entry.MemberId;
        });
        if (held != merged.end()) {
            // The merged line keeps the name and currency set from the member's first entry.
            held->Amount += amount;
            continue;
        }
        GuildDonationRankingEntry made;
        made.MemberId = entry.MemberId;
        made.Name = currentName ? currentName(entry.MemberId).value_or(entry.Name) : entry.Name;
        made.Currency = entry.Currency;
        made.Amount = amount;
        merged.push_back(std::move(made));
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const GuildDonationRankingEntry& a, const GuildDonationRankingEntry& b) {
                         return a.Amount > b.Amount;
                     });
    return merged;
}

} // namespace mirelon::social
