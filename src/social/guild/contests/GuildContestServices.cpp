/*
 * Registers a single bundle of late-bound services, so that contest code can fetch the whole set
 * by its type.
 */
#include "social/guild/contests/GuildContestServices.h"

#include "features/products/BuyItemCommand.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "park/placement/PlacementCommandSeams.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"

#include <memory>

namespace mirelon::social {

void AddGuildContestServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto contests = std::make_shared<GuildContestServices>(GuildContestServices{
            kernel::Later<kernel::DateUtils>(services), kernel::Later<server::IProductManager>(services),
            kernel::Later<server::IActionFactory>(services), kernel::Later<park::IWarehouseReturns>(services),
            kernel::Later<features::IPurchaseWarehouse>(services)});
        // The handler hands out this raw pointer, which stays valid only while the shared pointer
        // returned below is held; returning anything else would leave it dangling.
        GuildContestServices* kept = contests.get();
        services.RegisterHandler<GuildContestServices>(
            std::nullopt, [kept](kernel::ServiceManager&) -> GuildContestServices* { return kept; });
        return contests;
    });
}

} // namespace mirelon::social
