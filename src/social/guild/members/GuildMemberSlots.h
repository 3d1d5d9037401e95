#pragma once

#include "social/guild/GuildDonationRecords.h"
#include "social/guild/GuildRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// One place of the member window: a member, a free place (no member, not locked) or the locked
// place standing for those the guild has not unlocked yet.
struct GuildMemberSlotData {
    const IGuildMember* Member = nullptr;
    bool Locked = false;
};

// MaxMembers places filled by the earliest joined first, then one locked place. Members beyond
// MaxMembers have no place.
std::vector<GuildMemberSlotData> BuildMemberSlots(const IGuild& guild);

// The detail view's buttons for `detail` as `own` sees it.
struct GuildMemberButtons {
    bool Visit = false;
    bool Role = false;
    bool Leave = false;
};
GuildMemberButtons MemberButtons(const IGuildMember& detail, const IGuildMember& own,
                                 std::size_t memberCount);

// What a tap on a place leads to.
enum class GuildSlotTap { SelectMember, OpenInvites, InsufficientRole, Locked };
GuildSlotTap TapOutcome(const GuildMemberSlotData& slot, GuildMemberRole ownRole);

// The role the popup saves from its toggles.
GuildMemberRole ChosenRole(bool leadOn, bool coLeadOn);

// The donation ranking with each member's entries merged, premium amounts counted at `factor`,
// largest first. `currentName` gives a current member's name, none for a former member, who keeps
// the entry's name.
std::vector<GuildDonationRankingEntry> MergeDonationRanking(
    const std::vector<GuildDonationRankingEntry>& entries, float factor,
    const std::function<std::optional<std::string>(const std::string& memberId)>& currentName);

} // namespace mirelon::social
