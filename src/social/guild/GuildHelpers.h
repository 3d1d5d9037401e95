#pragma once

#include "social/guild/GuildRecords.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::social {

// The seven helper managers as the guild manager drives them. Each reads what it needs of the
// templates (none have arrived for the first initialisation of the invite, member, guild event
// and ranking managers: they get an empty set) and compares the stamps it watches.
class IGuildHelperManager {
public:
    virtual ~IGuildHelperManager() = default;
    virtual void Initialize(const GetGuildTemplatesResponse& templates) = 0;
    virtual void DeInitialize() = 0;
    virtual void OnGuildNewsReceived(const GetGuildNewsResponse& news) = 0;
};

// Applications and invitations.
class IGuildInviteManager : public virtual IGuildHelperManager {
public:
    // Fetches the player's own applications (the player is in no guild).
    virtual void GetAllInvitesForApplicant() = 0;
    // The guild's incoming applications.
    virtual const std::vector<nlohmann::json>& GuildInvites() const = 0;
};

// The members of the kept guild and the player's own member record.
class IGuildMemberManager : public virtual IGuildHelperManager {
public:
    // Finds the player's own record in the guild; none (no guild) drops it.
    virtual void SetGuild(const VOGuild* guild) = 0;
    virtual void SetTemplates(const std::vector<VOGuildMemberLevelTemplate>& memberLevelTemplates) = 0;
    virtual const IGuildMember* UserMember() const = 0;
};

class IGuildDonationManager : public virtual IGuildHelperManager {};
class IGuildContestManager : public virtual IGuildHelperManager {};
class IGuildNotificationManager : public virtual IGuildHelperManager {};
class IGuildRankingManager : public virtual IGuildHelperManager {};
class IGuildEventManager : public virtual IGuildHelperManager {};

class GuildManager;

// Builds the helpers, each once, when the guild manager first initialises.
class IGuildHelperFactory {
public:
    virtual ~IGuildHelperFactory() = default;
    virtual std::unique_ptr<IGuildInviteManager> CreateInviteManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildMemberManager> CreateMemberManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildDonationManager> CreateDonationManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildEventManager> CreateEventManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildNotificationManager> CreateNotificationManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildRankingManager> CreateRankingManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildContestManager> CreateContestManager(GuildManager& manager) = 0;
};

} // namespace mirelon::social
