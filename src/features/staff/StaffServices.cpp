/*
 * Connects the staff feature to the rest of the game through two start-up functions. One fills the
 * service catalog with the employee manager, its park-side interfaces and the zookeeper work log;
 * the other gives the component registry the window, card and popup classes under the names the
 * templates use.
 */
#include "features/staff/StaffServices.h"

#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffZookeeperWork.h"
#include "features/staff/ui/EmployeePopups.h"
#include "features/staff/ui/EmployeesExpiredWindow.h"
#include "features/staff/ui/EmployeesWindow.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/ParkService.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"

namespace mirelon::features {

void AddStaffServices(kernel::ServiceCatalog& catalog) {
    // EmployeeManager implements the interfaces listed below itself. The seams name
    // server::IEmployeeManager as their source, so they lead to this singleton and its one list of
    // teams rather than to managers of their own.
    catalog.AddSingleton<server::IEmployeeManager, EmployeeManager>("IEmployeeManager");
    catalog.AddSeam<EmployeeManager, server::IEmployeeManager>();
    catalog.AddSeam<park::IEmployeeTeams, server::IEmployeeManager>();
    catalog.AddSeam<park::IEmployeeContracts, server::IEmployeeManager>();
    catalog.AddSeam<park::IOfflineEmployees, server::IEmployeeManager>();
    // Register hands back the owner of the work log it makes, because it registers that object by
    // raw pointer.
    catalog.AddInstances(StaffZookeeperWork::Register);
}

void RegisterStaffViews(platform::ComponentRegistry& registry) {
    // A name given here has to match the one in the templates, so renaming a class is harmless
    // while changing a string is not. The windows keep theirs in a Type constant of the class.
    platform::RegisterComponent<EmployeesWindow>(registry, EmployeesWindow::Type);
    platform::RegisterComponent<EmployeesExpiredWindow>(registry, EmployeesExpiredWindow::Type);
    platform::RegisterComponent<EmployeeSlotsView>(registry, "EmployeeSlotsView");
    platform::RegisterComponent<EmployeeSlotViewModel>(registry, "EmployeeSlotViewModel");
    platform::RegisterComponent<EmployeesInfoView>(registry, "EmployeesInfoView");
    platform::RegisterComponent<EmployeeInfoViewModel>(registry, "EmployeeInfoViewModel");
    platform::RegisterComponent<ContractButtonViewModel>(registry, "ContractButtonViewModel");
    platform::RegisterComponent<EmployeeTeamTemplateViewModel>(registry, "EmployeeTeamTemplateViewModel");
    platform::RegisterComponent<FireEmployeeTeamViewModel>(registry, "FireEmployeeTeamViewModel");
    // The popups take their names from StaffPopups, so that code opening a popup can use the same
    // constant as this registration.
    platform::RegisterComponent<HireEmployeeNotification>(registry, StaffPopups::Hire);
    platform::RegisterComponent<ExtendEmployeeContractNotification>(registry, StaffPopups::Extend);
    platform::RegisterComponent<FireEmployeeNotification>(registry, StaffPopups::Fire);
    platform::RegisterComponent<UnlockEmployeeSlotNotification>(registry, StaffPopups::Unlock);
    platform::RegisterComponent<ExtendOrFireEmployeeNotification>(registry, StaffPopups::ExtendOrFire);
}

} // namespace mirelon::features
