#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/core/Event.h"
#include "social/guild/GuildHelpers.h"

#include <memory>
#include <vector>

namespace mirelon::server {
class IUserManager;
}

namespace mirelon::social {

class GuildManager;

// The player's place in the guild: the members of the kept guild, the player's own record in it
// and the member level templates.
class GuildMemberManager : public IGuildMemberManager {
public:
    GuildMemberManager(GuildManager& manager, kernel::Later<server::IUserManager> users);

    void Initialize(const GetGuildTemplatesResponse&) override {}
    void DeInitialize() override {}
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override {}
    void SetGuild(const VOGuild* guild) override;
    void SetTemplates(const std::vector<VOGuildMemberLevelTemplate>& memberLevelTemplates) override;
    const IGuildMember* UserMember() const override;

    const std::vector<VOGuildMember>& Members() const { return _members; }
    const std::vector<VOGuildMemberLevelTemplate>& MemberLevelTemplates() const { return _templates; }

private:
    GuildManager& _manager;
    kernel::Later<server::IUserManager> _users;
    std::vector<VOGuildMember> _members;
    std::optional<std::size_t> _own;
    std::vector<VOGuildMemberLevelTemplate> _templates;
};

// The player's own applications while in no guild; the guild's incoming ones arrive with the
// invitation feature.
class GuildInviteManager : public IGuildInviteManager {
public:
    explicit GuildInviteManager(GuildManager& manager);

    void Initialize(const GetGuildTemplatesResponse&) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override {}
    void GetAllInvitesForApplicant() override;
    const std::vector<nlohmann::json>& GuildInvites() const override { return _guildInvites; }
    const std::vector<nlohmann::json>& ApplicantInvites() const { return _applicantInvites; }

private:
    GuildManager& _manager;
    std::vector<nlohmann::json> _guildInvites;
    std::vector<nlohmann::json> _applicantInvites;
    std::vector<platform::Subscription> _subscriptions;
};

// A helper whose feature is not built yet: it takes part in the manager's order and does nothing.
template <class I> class PendingGuildHelper : public I {
public:
    void Initialize(const GetGuildTemplatesResponse&) override {}
    void DeInitialize() override {}
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override {}
};

class DefaultGuildHelperFactory : public IGuildHelperFactory {
public:
    explicit DefaultGuildHelperFactory(kernel::Later<server::IUserManager> users) : _users(users) {}

    std::unique_ptr<IGuildInviteManager> CreateInviteManager(GuildManager& manager) override;
    std::unique_ptr<IGuildMemberManager> CreateMemberManager(GuildManager& manager) override;
    std::unique_ptr<IGuildDonationManager> CreateDonationManager(GuildManager& manager) override;
    std::unique_ptr<IGuildEventManager> CreateEventManager(GuildManager& manager) override;
    std::unique_ptr<IGuildNotificationManager> CreateNotificationManager(GuildManager& manager) override;
    std::unique_ptr<IGuildRankingManager> CreateRankingManager(GuildManager& manager) override;
    std::unique_ptr<IGuildContestManager> CreateContestManager(GuildManager& manager) override;

private:
    kernel::Later<server::IUserManager> _users;
};

} // namespace mirelon::social
