#pragma once

#include "park/records/EmployeeRecords.h"
#include "server/commands/Command.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::park {
class IOfflineEmployees;
class IPremiumAccountBonusManager;
} // namespace mirelon::park

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureDataProvider;
class EnclosureContainerModule;
class EnclosureObjectNeedModule;
class IEnclosureNeed;
class INeedXpBonuses;

// The keys every employee work command starts with: who worked, at what, in which team. The work
// type stays Waste until the command logs its work, so a command that logs nothing sends "waste".
struct EmployeeWorkLogBase {
    std::string EmployeeId;
    park::EmployeeWorkType WorkType = park::EmployeeWorkType::Waste;
    std::string TeamId;
    template <class V> void Visit(V& v) {
        std::string workType = park::WorkTypeWireName(WorkType);
        v("employee_instance_id", EmployeeId);
        v("work_type", workType);
        v("employee_team_instance_id", TeamId);
    }
};

// The work logs are kept by the employee manager (park::IOfflineEmployees::UpdateWorkLog).

// A zookeeper met an active need of an enclosure ("employeeSatisfyAnimalNeed"): n animals × the
// first animal's XP for the need, through the last object of that need that still has a charge
// (which loses one), the need reset for the first animal, the two need statistics counted and the
// work logged by the need's work type.
class SatisfyAnimalNeedEmployeeWorkLogCommand
    : public server::Command<SatisfyAnimalNeedEmployeeWorkLogCommand> {
public:
    SatisfyAnimalNeedEmployeeWorkLogCommand(IEnclosureNeed& need, park::VOEmployee& employee,
                                            park::IOfflineEmployees& employees);

    std::string CommandName() const override { return "employeeSatisfyAnimalNeed"; }
    std::int32_t ClientXp() const { return _clientXp; }
    template <class V> void Visit(V& v) {
        _base.Visit(v);
        v("instance_id", _instanceId);
        v("need_type", _needType);
        v("client_xp", _clientXp);
    }

protected:
    // Refused without an employee id and team, an enclosure id, animals, or the need among the
    // first animal's needs: nobody could say what the work was worth.
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    IEnclosureNeed& _need;
    EnclosureContainerModule* _container = nullptr;
    park::VOEmployee& _employee;
    park::IOfflineEmployees& _employees;
    EmployeeWorkLogBase _base;
    std::string _instanceId;
    std::string _needType;
    std::int32_t _clientXp = 0;
    // Keeps the enclosure alive until the answer.
    std::shared_ptr<world::GameEntity> _entity;
};

// A zookeeper refilled an enclosure object that had run out ("employeeRechargeEnclousreObject",
// the server's spelling). Nothing is logged. The refill happens once the command is queued: a
// refill may let the object serve a due need at once, and that use must reach the server after it.
class RechargeEnclosureObjectNeedModuleWorkLogCommand
    : public server::Command<RechargeEnclosureObjectNeedModuleWorkLogCommand> {
public:
    RechargeEnclosureObjectNeedModuleWorkLogCommand(EnclosureObjectNeedModule& object,
                                                    EnclosureDataProvider& enclosure,
                                                    park::VOEmployee& employee);

    std::string CommandName() const override { return "employeeRechargeEnclousreObject"; }
    template <class V> void Visit(V& v) {
        _base.Visit(v);
        v("object_instance_id", _objectId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void OnCommandAdded() override;

private:
    EnclosureObjectNeedModule& _object;
    EnclosureDataProvider& _enclosure;
    park::VOEmployee& _employee;
    EmployeeWorkLogBase _base;
    std::string _objectId;
    std::shared_ptr<world::GameEntity> _entity;
};

// A zookeeper collected the XP an enclosure object stored ("zookeeperCollectXp"): the stored XP,
// with an animal plus the feeding events' bonus, the native-park bonus and the premium account's
// bonus for the species' ground (each taken from the stored XP with the event bonus); counted as
// a collected pin, logged by the object's need, and the object's store emptied.
// What the XP collection asks besides its records: the need bonuses, the native-park bonus's
// constant and the texts; each may be null.
struct ZookeeperXpServices {
    INeedXpBonuses* Bonuses = nullptr;
    const kernel::IGameConstants* Constants = nullptr;
    const kernel::ILoca* Loca = nullptr;
    // The premium account's bonus for needs met in an enclosure of the species' type.
    const park::IPremiumAccountBonusManager* Premium = nullptr;
};

class ZookeeperCollectXpWorkLogCommand : public server::Command<ZookeeperCollectXpWorkLogCommand> {
public:
    static constexpr const char* StatisticName = "xp_pins_collected";

    ZookeeperCollectXpWorkLogCommand(EnclosureObjectNeedModule& object, park::VOEmployee& employee,
                                     AnimalDataProvider* animal, park::IOfflineEmployees& employees,
                                     ZookeeperXpServices services);

    std::string CommandName() const override { return "zookeeperCollectXp"; }
    std::int32_t ClientXp() const { return _clientXp; }
    template <class V> void Visit(V& v) {
        _base.Visit(v);
        v("object_instance_id", _objectId);
        v("client_xp", _clientXp);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    // The native-park text and the premium bonus effect over the enclosure.
    void PublishExecutionMessages() override;

private:
    ZookeeperXpServices _services;
    EnclosureObjectNeedModule& _object;
    park::VOEmployee& _employee;
    AnimalDataProvider* _animal;
    park::IOfflineEmployees& _employees;
    EmployeeWorkLogBase _base;
    std::string _objectId;
    std::int32_t _clientXp = 0;
    bool _nativeText = false;
    std::optional<std::int32_t> _premiumPercent;
    world::Cell _centre;
    std::shared_ptr<world::GameEntity> _entity;
};

} // namespace mirelon::features
