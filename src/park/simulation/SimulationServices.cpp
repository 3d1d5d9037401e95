/*
 * Enters the park simulator into the service catalog as a singleton under its own name, then names
 * the same class as the implementation behind two interfaces, the simulator seam and the
 * simulation tick clock.
 */
#include "park/simulation/SimulationServices.h"

#include "kernel/seams/IStartupServices.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/instances/IInstanceManager.h"
#include "park/simulation/ParkSimulator.h"
#include "park/simulation/SimulationSeams.h"
#include "server/account/IUserManager.h"

namespace mirelon::park {

void AddSimulationServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<ParkSimulator>("ParkSimulator");
    catalog.AddSeam<world::IParkSimulator, ParkSimulator>();
    // The simulation-tick display counts down to the next tick.
    catalog.AddSeam<kernel::ISimulationTickClock, ParkSimulator>();
}

} // namespace mirelon::park
