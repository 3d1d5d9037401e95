/*
 * Books what zookeepers do at the enclosures by building a command per job and running it at once.
 * Callers get no result: a refusal or a missing employee manager ends as a warning in the log. The
 * services are looked up through callbacks at the time of the call, so this object can exist
 * before they do.
 */
#include "features/staff/StaffZookeeperWork.h"

#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/staff/ZookeeperWorkCommands.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/Logger.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/offline/OfflineWorkplace.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::features {

namespace {

// The command comes as a shared pointer because commands hand out references to themselves through
// shared_from_this. The text in what only tells the warnings apart.
void Run(const std::shared_ptr<server::AbstractCommand>& command, const char* what) {
    const server::CommandResult result = command->Execute();
    if (!result.Ok()) {
        kernel::Logger::Log(std::string("[Staff] zookeeper work not booked (") + what +
                                "): " + result.Reason(),
                            kernel::LogLevel::Warning);
    }
}

} // namespace

StaffZookeeperWork::StaffZookeeperWork(std::function<park::IOfflineEmployees*()> workLogs,
                                       std::function<ZookeeperXpServices()> xpServices)
    : _workLogs(std::move(workLogs)), _xpServices(std::move(xpServices)) {}

park::IOfflineEmployees* StaffZookeeperWork::WorkLogs(const char* what) const {
    // An empty callback and one that returns null are treated alike. Callers must test the result
    // before building a command, since the commands take the work logs by reference.
    park::IOfflineEmployees* logs = _workLogs ? _workLogs() : nullptr;
    if (logs == nullptr) {
        kernel::Logger::Log(std::string("[Staff] no employee manager: the zookeeper's ") + what +
                                " is not booked",
                            kernel::LogLevel::Warning);
    }
    return logs;
}

void StaffZookeeperWork::RechargeEnclosureObject(park::VOEmployee* employee, EnclosureDataProvider& enclosure,
                                                 EnclosureObjectNeedModule& object) {
    if (employee != nullptr) {
        // The refill command takes no work logs, so a refill goes ahead even while there is no
        // employee manager.
        Run(std::make_shared<RechargeEnclosureObjectNeedModuleWorkLogCommand>(object, enclosure, *employee),
            "refill");
    }
}

void StaffZookeeperWork::CollectXp(park::VOEmployee* employee, EnclosureObjectNeedModule& object,
                                   AnimalDataProvider* firstAnimal) {
    if (employee == nullptr) {
        return;
    }
    if (park::IOfflineEmployees* logs = WorkLogs("stored XP")) {
        // Without a callback the command gets an empty set of services and leaves out the bonuses
        // they would supply.
        Run(std::make_shared<ZookeeperCollectXpWorkLogCommand>(
                object, *employee, firstAnimal, *logs, _xpServices ? _xpServices() : ZookeeperXpServices{}),
            "stored XP");
    }
}

void StaffZookeeperWork::SatisfyAnimalNeed(park::VOEmployee* employee, IEnclosureNeed& need) {
    if (employee == nullptr) {
        return;
    }
    if (park::IOfflineEmployees* logs = WorkLogs("need")) {
        Run(std::make_shared<SatisfyAnimalNeedEmployeeWorkLogCommand>(need, *employee, *logs), "need");
    }
}

// Captures the Later handles by value and resolves them inside the lambdas, so registering does
// not require the services to be built yet.
std::shared_ptr<void> StaffZookeeperWork::Register(kernel::ServiceManager& services) {
    kernel::Later<park::IOfflineEmployees> logs(services);
    kernel::Later<INeedXpBonuses> bonuses(services);
    kernel::Later<kernel::IGameConstants> constants(services);
    kernel::Later<kernel::ILoca> loca(services);
    kernel::Later<park::IPremiumAccountBonusManager> premium(services);
    auto work = std::make_shared<StaffZookeeperWork>(
        [logs] { return logs.Get(); },
        [bonuses, constants, loca, premium] {
            return ZookeeperXpServices{bonuses.Get(), constants.Get(), loca.Get(), premium.Get()};
        });
    // The container receives a bare pointer. The returned shared pointer is what keeps the object
    // alive, so the caller must hold it for as long as the work log may be used.
    services.RegisterInstance<IZookeeperWorkLog>(std::nullopt, work.get());
    return work;
}

} // namespace mirelon::features
