#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::boosters {

// The treasure chest ("ILotteryManager"), also the treasure-chest building's manager.
void AddLotteryServices(kernel::ServiceCatalog& catalog);
// The prize wheel ("LotteryWindow").
void RegisterLotteryViews(platform::ComponentRegistry& registry);

} // namespace mirelon::boosters
