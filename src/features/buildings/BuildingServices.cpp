/*
 * Registers one ConstructionMenus object under the park's interface.
 */
#include "features/buildings/BuildingServices.h"

#include "features/buildings/ConstructionContextMenu.h"
#include "kernel/startup/ServiceCatalog.h"

#include <memory>
#include <optional>

namespace mirelon::features {

void AddConstructionMenuServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto menus = std::make_shared<ConstructionMenus>();
        // Registration gets only a raw pointer, so ownership leaves through the returned
        // shared_ptr<void>, which still destroys the object as ConstructionMenus.
        services.RegisterInstance<park::IConstructionMenus>(std::nullopt, menus.get());
        return menus;
    });
}

} // namespace mirelon::features
