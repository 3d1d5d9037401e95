#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::social {

// The guild's server service ("GuildService") and its manager ("IGuildManager"), which also
// answers the shop's and the task conditions' guild questions (input::IGuildManager).
void AddGuildServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::social
