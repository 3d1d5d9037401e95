/*
 * Builds the concrete helper managers and returns them as interfaces, so the guild manager can be
 * given another factory with other helpers. Each call makes a new object that belongs to the
 * caller. The full class definitions are included here because the header only forward-declares
 * the guild manager and the contest services.
 */
#include "social/guild/GuildHelperManagers.h"

#include "social/guild/GuildDonationManager.h"
#include "social/guild/GuildInviteManager.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMemberManager.h"
#include "social/guild/chat/GuildNotificationManager.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/events/GuildEventManager.h"
#include "social/guild/ranking/GuildRankingManager.h"

namespace mirelon::social {

std::unique_ptr<IGuildInviteManager> DefaultGuildHelperFactory::CreateInviteManager(GuildManager& manager) {
    return std::make_unique<GuildInviteManager>(manager);
}
std::unique_ptr<IGuildMemberManager> DefaultGuildHelperFactory::CreateMemberManager(GuildManager& manager) {
    return std::make_unique<GuildMemberManager>(manager);
}
// The donation manager keeps a reference to the guild manager, which must outlive it.
std::unique_ptr<IGuildDonationManager>
DefaultGuildHelperFactory::CreateDonationManager(GuildManager& manager) {
    return std::make_unique<GuildDonationManager>(manager);
}
std::unique_ptr<IGuildEventManager> DefaultGuildHelperFactory::CreateEventManager(GuildManager& manager) {
    return std::make_unique<GuildEventManager>(manager);
}
std::unique_ptr<IGuildNotificationManager>
DefaultGuildHelperFactory::CreateNotificationManager(GuildManager& manager) {
    return std::make_unique<GuildNotificationManager>(manager);
}
std::unique_ptr<IGuildRankingManager> DefaultGuildHelperFactory::CreateRankingManager(GuildManager& manager) {
    return std::make_unique<GuildRankingManager>(manager);
}
std::unique_ptr<IGuildContestManager> DefaultGuildHelperFactory::CreateContestManager(GuildManager& manager) {
    // Without the container's services (a test's manager) the contests run without clock,
    // warehouse and actions.
    const GuildContestServices* services = _contests.Get();
    // The services are looked up at this call, not when the factory is built. Since one branch is
    // a temporary, the whole expression is one too: the contest manager is given a copy, not the
    // container's own object.
    return std::make_unique<GuildContestManager>(manager,
                                                 services != nullptr ? *services : GuildContestServices{});
}

} // namespace mirelon::social
