/*
 * Registers the breeding area in the service catalog: the remote service, one manager behind three
 * interfaces, the petting services and two adapters that reach the manager through Later handles.
 */
#include "features/breeding/BreedingServices.h"

#include "features/breeding/BreedingAnimalActions.h"
#include "features/breeding/BreedingBuildingSlots.h"
#include "features/breeding/BreedingManager.h"
#include "features/breeding/BreedingService.h"
#include "features/petting/PettingModes.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "park/instances/IInstanceManager.h"
#include "server/account/IStatistics.h"
#include "server/seams/IEventManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/IPaymentManager.h"

#include <memory>
#include <optional>

namespace mirelon::features {

void AddBreedingServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<BreedingService>("BreedingService");
    catalog.AddSingleton<server::IBreedingManager, BreedingManager>("IBreedingManager");
    // Both seams name server::IBreedingManager as their source, so the animals area and the
    // enclosure window share one manager and its slot lists instead of each getting their own.
    catalog.AddSeam<IBreedingManager, server::IBreedingManager>();
    catalog.AddSeam<IEnclosureBreeding, server::IBreedingManager>();
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto actions = std::make_shared<BreedingAnimalActions>(
            kernel::Later<IBreedingManager>(services), kernel::Later<server::IPaymentManager>(services),
            kernel::Later<IPettingStarter>(services), kernel::Later<server::IEventManager>(services));
        // One object answers both interfaces. The registrations take raw pointers that own
        // nothing, so the shared_ptr returned below carries the ownership; dropping it would leave
        // both registrations dangling.
        services.RegisterInstance<IAnimalActions>(std::nullopt, actions.get());
        services.RegisterInstance<IAnimalGenderSwitch>(std::nullopt, actions.get());
        return actions;
    });
    AddPettingServices(catalog);
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto slots = std::make_shared<BreedingBuildingSlots>(kernel::Later<IBreedingManager>(services));
        // Same ownership rule as for the animal actions: the registration borrows and the returned
        // pointer owns.
        services.RegisterInstance<IBreedingBuildingSlots>(std::nullopt, slots.get());
        return slots;
    });
}

} // namespace mirelon::features
