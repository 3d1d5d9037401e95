#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::boosters {

// The special offers ("ISpecialOffersManager").
void AddSpecialOfferServices(kernel::ServiceCatalog& catalog);
// The offer popup and its confirmation.
void RegisterSpecialOfferViews(platform::ComponentRegistry& registry);

} // namespace mirelon::boosters
