#include "features/staff/StaffServices.h"

#include "features/staff/EmployeeManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/ParkService.h"
#include "server/seams/IPremiumAccountBonuses.h"
#include "server/wallet/IPaymentManager.h"

namespace mirelon::features {

void AddStaffServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<server::IEmployeeManager, EmployeeManager>("IEmployeeManager");
    catalog.AddSeam<EmployeeManager, server::IEmployeeManager>();
    catalog.AddSeam<park::IEmployeeTeams, server::IEmployeeManager>();
    catalog.AddSeam<park::IEmployeeContracts, server::IEmployeeManager>();
    catalog.AddSeam<park::IOfflineEmployees, server::IEmployeeManager>();
}

} // namespace mirelon::features
