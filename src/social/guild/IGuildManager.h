#pragma once

#include "social/guild/GuildInviteRecords.h"
#include "social/guild/GuildRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {
enum class Currency : std::int32_t;
}

namespace mirelon::social {

class IGuildContestManager;
class IGuildDonationManager;
class IGuildInviteManager;
class IGuildMemberManager;
class IGuildNotificationManager;
class IGuildRankingManager;

// The guild subsystem's service: the player's guild, the helper managers, the guild windows and
// the guild level templates.
class IGuildManager {
public:
    virtual ~IGuildManager() = default;

    virtual const IGuild* Guild() const = 0;
    // As the member manager holds it: after leaving it keeps the last record until the next answer.
    virtual const IGuildMember* UserMember() const = 0;
    virtual IGuildInviteManager& GetInviteManager() = 0;
    virtual IGuildDonationManager& GetDonationManager() = 0;
    virtual IGuildContestManager& GetContestManager() = 0;
    virtual IGuildNotificationManager& GetNotificationManager() = 0;
    virtual IGuildMemberManager& GetMemberManager() = 0;
    virtual IGuildRankingManager& GetRankingManager() = 0;
    virtual void ShowGuildCreationWindow() = 0;
    virtual void ShowOverviewWindow() = 0;
    virtual void ShowHistoryWindow() = 0;
    virtual void ShowMemberWindow() = 0;
    virtual void ShowInvitesWindow() = 0;
    virtual void SetGuildData(const kernel::MongoId& guildId, const kernel::MongoId& leadMemberId,
                              const std::string& guildName, const std::string& languageCode) = 0;
    virtual void UpdateGuildData(const std::optional<std::string>& guildName) = 0;
    // None for an id that is no member's user id.
    virtual std::optional<std::string> GetUsernameByMemberId(const kernel::MongoId& memberId) const = 0;
    virtual void SetDescriptionAndLanguage(const std::string& description,
                                           const std::string& languageCode) = 0;
    virtual void OnUserLeftGuild() = 0;
    virtual const VOGuildLevelTemplate* GetLevelTemplateByXp(std::int64_t xp) const = 0;
    virtual const VOGuildLevelTemplate* GetLevelTemplateByLevel(std::int32_t level) const = 0;
    virtual void SetSearching(bool searching) = 0;
    virtual bool DoesGuildHaveNews() const = 0;
    virtual std::vector<VOGuildInvite> GetGuildInvites() const = 0;
    virtual void CreateGuild(const std::string& languageCode, const std::string& name,
                             server::Currency currency) = 0;
    virtual bool CanHandleInvites() const = 0;
};

} // namespace mirelon::social
