#pragma once

#include "features/enclosures/jobs/EnclosureJobSite.h"
#include "features/staff/ZookeeperWorkCommands.h"
#include "kernel/services/ServiceManager.h"

#include <functional>

namespace mirelon::park {
class IOfflineEmployees;
}

namespace mirelon::features {

// The zookeepers' work at the enclosures as the staff books it: each call runs its work command,
// which credits the employee manager's work log; a refused command (logged) changes nothing and
// a call without an employee is ignored.
class StaffZookeeperWork final : public IZookeeperWorkLog {
public:
    // The work logs; asked at each call, since the enclosures may put zookeepers to work before
    // the employee manager is built. Without them nothing is booked (logged).
    StaffZookeeperWork(std::function<park::IOfflineEmployees*()> workLogs,
                       std::function<ZookeeperXpServices()> xpServices = {});

    void RechargeEnclosureObject(park::VOEmployee* employee, EnclosureDataProvider& enclosure,
                                 EnclosureObjectNeedModule& object) override;
    void CollectXp(park::VOEmployee* employee, EnclosureObjectNeedModule& object,
                   AnimalDataProvider* firstAnimal) override;
    void SatisfyAnimalNeed(park::VOEmployee* employee, IEnclosureNeed& need) override;

    // Registers one under IZookeeperWorkLog, reaching the work logs through the container.
    static std::shared_ptr<void> Register(kernel::ServiceManager& services);

private:
    park::IOfflineEmployees* WorkLogs(const char* what) const;

    std::function<park::IOfflineEmployees*()> _workLogs;
    std::function<ZookeeperXpServices()> _xpServices;
};

} // namespace mirelon::features
