/*
 * Registers the guild's services in the catalog, each under the name given here, and then lets the
 * building and contest modules add their own.
 */
#include "social/guild/GuildServices.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "server/account/BackendNotifications.h"
#include "server/account/IUserManager.h"
#include "server/transport/IRemoteServices.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildService.h"
#include "social/guild/building/GuildBuildingModule.h"
#include "social/guild/contests/GuildContestServices.h"
#include "social/guild/history/GuildHistory.h"

namespace mirelon::social {

void AddGuildServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<GuildService>("GuildService");
    catalog.AddSingleton<IGuildManager, GuildManager>("IGuildManager");
    catalog.AddSingleton<IGuildHistory, GuildHistory>("IGuildHistory");
    catalog.AddSingleton<IGuildDonationHistory, GuildDonationHistory>("IGuildDonationHistory");
    // Ties the narrower input interface to the IGuildManager registered above instead of naming a
    // second manager, so both views of the guild share one state.
    catalog.AddSeam<input::IGuildManager, IGuildManager>();
    AddGuildBuildingServices(catalog);
    AddGuildContestServices(catalog);
}

} // namespace mirelon::social
