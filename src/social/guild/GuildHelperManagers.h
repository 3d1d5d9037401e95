#pragma once

#include "kernel/services/ServiceManager.h"
#include "social/guild/GuildHelpers.h"

#include <memory>

namespace mirelon::social {

class GuildManager;
struct GuildContestServices;

// A helper that takes part in the manager's order and does nothing. The running client's factory
// makes none; tests derive their fakes from it.
template <class I> class PendingGuildHelper : public I {
public:
    void Initialize(const GetGuildTemplatesResponse&) override {}
    void DeInitialize() override {}
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override {}
};

// The helpers of the running client.
class DefaultGuildHelperFactory : public IGuildHelperFactory {
public:
    explicit DefaultGuildHelperFactory(kernel::Later<GuildContestServices> contests = {})
        : _contests(contests) {}

    std::unique_ptr<IGuildInviteManager> CreateInviteManager(GuildManager& manager) override;
    std::unique_ptr<IGuildMemberManager> CreateMemberManager(GuildManager& manager) override;
    std::unique_ptr<IGuildDonationManager> CreateDonationManager(GuildManager& manager) override;
    std::unique_ptr<IGuildEventManager> CreateEventManager(GuildManager& manager) override;
    std::unique_ptr<IGuildNotificationManager> CreateNotificationManager(GuildManager& manager) override;
    std::unique_ptr<IGuildRankingManager> CreateRankingManager(GuildManager& manager) override;
    std::unique_ptr<IGuildContestManager> CreateContestManager(GuildManager& manager) override;

private:
    kernel::Later<GuildContestServices> _contests;
};

} // namespace mirelon::social
