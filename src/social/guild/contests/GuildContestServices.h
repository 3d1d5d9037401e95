#pragma once

#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class DateUtils;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::server {
class IActionFactory;
class IProductManager;
} // namespace mirelon::server
namespace mirelon::park {
class IWarehouseReturns;
}
namespace mirelon::features {
class IPurchaseWarehouse;
}

namespace mirelon::social {

// What the contest manager and its commands borrow beyond the guild manager: the server-corrected
// clock, the catalogue and warehouse, the stacks that take back a refused donation and keep the buy
// counts, and the reward actions. The container hands them to the guild manager, which hands them
// to the contest manager it builds; tests name their fakes.
struct GuildContestServices {
    kernel::Later<kernel::DateUtils> clock;
    kernel::Later<server::IProductManager> products;
    kernel::Later<server::IActionFactory> actions;
    kernel::Later<park::IWarehouseReturns> returns;
    kernel::Later<features::IPurchaseWarehouse> purchases;
};

// Registers GuildContestServices, resolved from the container on first use.
void AddGuildContestServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::social
