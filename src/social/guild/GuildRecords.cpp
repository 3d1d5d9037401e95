/*
 * Turns guild roles into names and image names and back, and tidies a guild record after it was
 * read. Role names go through one table in both directions, so what Write produces Read accepts.
 */
#include "social/guild/GuildRecords.h"

#include "platform/core/Log.h"
#include "platform/json/JsonError.h"

#include <array>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::social {
namespace {

// The Member row has to stay first: GuildMemberRoleName falls back to row 0.
constexpr std::array<std::pair<GuildMemberRole, std::string_view>, 3> kRoleNames{{
    {GuildMemberRole::Member, "Member"},
    {GuildMemberRole::CoLead, "CoLead"},
    {GuildMemberRole::Lead, "Lead"},
}};

// The cast to unsigned char is needed because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view GuildMemberRoleName(GuildMemberRole role) {
    for (const auto& [value, name] : kRoleNames) {
        if (value == role) {
            return name;
        }
    }
    return kRoleNames[0].second;
}

std::optional<GuildMemberRole> ParseGuildMemberRole(std::string_view name) {
    for (const auto& [value, text] : kRoleNames) {
        if (SameLetters(text, name)) {
            return value;
        }
    }
    return std::nullopt;
}

void GuildMemberRoleByName::Read(const nlohmann::json& j, GuildMemberRole& out) const {
    if (!j.is_string()) {
        throw platform::json::JsonError("expected a guild role name");
    }
    // Parsed into a local first, so out keeps its old value when the name is refused.
    const auto role = ParseGuildMemberRole(j.get_ref<const std::string&>());
    if (!role) {
        throw platform::json::JsonError("expected Member, CoLead or Lead");
    }
    out = *role;
}

void GuildMemberRoleByName::Write(nlohmann::json& j, const GuildMemberRole& in) const {
    j = std::string(GuildMemberRoleName(in));
}

std::string GuildMemberRoleExtensions::GetIconName(GuildMemberRole role) {
    switch (role) {
    case GuildMemberRole::CoLead:
        return ICON_COLEAD;
    case GuildMemberRole::Lead:
        return ICON_LEAD;
    default:
        return ICON_MEMBER;
    }
}

std::string GuildMemberRoleExtensions::GetBackgroundImageName(GuildMemberRole role) {
    switch (role) {
    case GuildMemberRole::CoLead:
        return BG_COLEAD;
    case GuildMemberRole::Lead:
        return BG_LEAD;
    default:
        return BG_MEMBER;
    }
}

// Works on the filled lists, so it has to run after Visit.
void VOGuild::AfterRead() {
    // A sticker or emblem pack is found by its name: an empty one names none.
    using Packs = std::pair<const char*, std::vector<std::string>*>;
    for (const auto& [key, packs] :
         {Packs{"unlocked_stickers", &_unlockedStickers}, Packs{"unlocked_emblems", &_unlockedEmblems}}) {
        std::size_t index = 0;
        std::erase_if(*packs, [&](const std::string& pack) {
            // The counter advances for kept entries too, so the log gives positions from before
            // the removal: with "a", "", "b", "" it names [1] and [3].
            const std::string path = std::string(key) + "[" + std::to_string(index++) + "]";
            if (!pack.empty()) {
                return false;
            }
            platform::EngineLog::Warning("[Guild] field " + path + " refused: an empty name; the item " +
                                         path + " is left out");
            return true;
        });
    }
    std::set<std::string> seen;
    std::erase_if(_guildMembers, [&](const VOGuildMember& member) {
        // A null id skips the set, so several members without an id all stay. Otherwise insert
        // reports false for a repeat: ids A, B, A keep the first A and B.
        if (member.Id().IsNull() || seen.insert(member.Id().ToString()).second) {
            return false;
        }
        platform::EngineLog::Warning("[Guild] guild " + std::string(_id.Value().value_or("(no id)")) +
                                     ": field guild_members lists " + member.Id().ToString() +
                                     " twice: the second is left out");
        return true;
    });
}

// The pointers lead into _guildMembers, so adding or removing members, or destroying the guild,
// makes them invalid. Use the result at once rather than storing it.
std::vector<const IGuildMember*> VOGuild::Members() const {
    std::vector<const IGuildMember*> members;
    members.reserve(_guildMembers.size());
    for (const VOGuildMember& member : _guildMembers) {
        members.push_back(&member);
    }
    return members;
}

} // namespace mirelon::social
