#pragma once

#include "features/staff/StaffVouchers.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "park/employees/EmployeeSeams.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/records/EmployeeRecords.h"
#include "park/simulation/SimulationSeams.h"
#include "platform/core/Subscription.h"
#include "server/seams/IEmployeeManager.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class ILoca;
class INotification;
class MongoIdGenerator;
} // namespace mirelon::kernel
namespace mirelon::server {
class IPaymentManager;
class IProductManager;
} // namespace mirelon::server

namespace mirelon::park {
class IFactoryManager;
class IInstanceManager;
class IPremiumAccountBonusManager;
class ParkMessage;
class ParkService;
class VOBuilding;
class VOEmployeeTeamTemplate;
class VOEmployeeTemplate;
class VOPark;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::features {

// The staff of the own park: the hireable team templates ("getEmployeeTeams"), the hired teams
// (the very team records of the own park's record), their characters, the employee building's
// slots, the work logs read back by kind of employee, the staff the park needs, and the entry
// points of hiring and extending contracts.
class EmployeeManager : public kernel::InitializableService,
                        public server::IEmployeeManager,
                        public park::IEmployeeTeams,
                        public park::IEmployeeContracts,
                        public park::IOfflineEmployees {
public:
    static constexpr std::int64_t SecondsPerDay = 86400;
    // Attempts of "getEmployeeTeams" before the connection fault takes over.
    static constexpr int MaxTemplateAttempts = 3;

    using Inject =
        kernel::Inject<kernel::IMessageBus, park::ParkService, park::IInstanceManager,
                       kernel::Optional<kernel::IGameConstants>, kernel::Optional<kernel::DateUtils>,
                       kernel::Optional<kernel::MongoIdGenerator>, kernel::Later<park::IFactoryManager>,
                       kernel::Later<server::IPaymentManager>,
                       kernel::Later<park::IPremiumAccountBonusManager>, kernel::Later<kernel::ILoca>,
                       kernel::Later<server::IProductManager>>;
    EmployeeManager(kernel::IMessageBus& bus, park::ParkService& service, park::IInstanceManager& instances,
                    const kernel::IGameConstants* constants, const kernel::DateUtils* clock,
                    kernel::MongoIdGenerator* ids, kernel::Later<park::IFactoryManager> factories,
                    kernel::Later<server::IPaymentManager> payment,
                    kernel::Later<park::IPremiumAccountBonusManager> bonuses,
                    kernel::Later<kernel::ILoca> loca = {},
                    kernel::Later<server::IProductManager> products = {});
    ~EmployeeManager() override;

    // The own park's employee building; searched again on every use while none is found.
    world::GameEntity* EmployeeBuildingEntity();
    park::VOBuilding* EmployeeBuildingRecord();
    const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override { return _teams; }
    // Null until "getEmployeeTeams" has answered.
    const std::optional<std::vector<park::VOEmployeeTeamTemplate>>& TeamTemplates() const {
        return _templates;
    }
    const park::VOEmployeeTeamTemplate* FindTeamTemplate(const std::string& id) const;
    std::vector<park::VOEmployee*> GetEmployees() const;
    // The employee kinds the park knows (the employee factory's templates); empty before they load.
    std::vector<const park::VOEmployeeTemplate*> GetEmployeeTemplates() const;

    std::int32_t GetXpByEmployeeType(server::EmployeeType type, bool team, bool reset) override;
    std::int32_t GetEmployeeCount() const override;
    // The team template id of the first team of the selection with work of that kind logged
    // (collected lines included); empty without one.
    std::string FirstTeamTemplateWithWork(server::EmployeeType type, bool team) const;
    std::int32_t GetActiveEmployeesOfType(server::EmployeeType type, bool team) const;
    std::int32_t GetWorkTypeAmount(park::EmployeeWorkType workType, bool team) const;
    // Null for an id no employee of the own park has.
    world::GameEntity* GetEmployeeEntity(const std::string& employeeId) const;

    park::VOEmployeeSlot* GetFreeEmployeeSlot();
    park::VOEmployeeTeam* GetEmployeeTeamForSlot(const park::VOEmployeeSlot& slot) const;
    park::VOEmployeeSlot* GetSlotForEmployee(const park::VOEmployeeTeam& team);

    // Creates and places one character; null (logged) when it cannot be made.
    std::shared_ptr<world::GameEntity> SpawnEmployee(park::VOEmployee& employee, bool spawnAtBuilding);
    // Lists the team and spawns its members; the last member's entity, null for none.
    std::shared_ptr<world::GameEntity> SpawnEmployeeTeam(park::VOEmployeeTeam& team, bool spawnAtBuilding);
    // Spawns the members that have no character (a renewed team).
    void RespawnMissingMembers(park::VOEmployeeTeam& team);
    // Frees the team's slot, takes the team off the list and removes its characters; a team
    // without a slot is still removed.
    void RemoveEmployee(park::VOEmployeeTeam& team);
    // Hands a team made by a hire to the own park's record; the record owns it from then on.
    park::VOEmployeeTeam* AddHiredTeam(std::unique_ptr<park::VOEmployeeTeam> team);
    park::VOEmployeeTeam* FindTeam(const std::string& teamId) const;

    // The hire popup for a slot (none: the first free one), its teams narrowed to those an
    // employee template starts; without a free slot the no-more-slots popup.
    void ShowHireEmployeeNotification(const park::VOEmployeeSlot* slot,
                                      const std::optional<std::string>& hireEmployeeTemplateId);
    // Opens the employees window; while the employee building is still being built the camera
    // moves to it instead. Nothing happens without an employee building.
    void ShowEmployeeWindow();
    // The no-more-slots popup's button: closes it and starts an open employees window afresh.
    void ShowEmployeeWindowFromNotification(kernel::INotification& notification);
    // Asks for the payment confirmation, then hires as ExecuteHire does.
    void HireEmployee(const park::VOEmployeeSlot& slot, const park::VOEmployeeTeamTemplate& templ,
                      const server::VOPrice& price, std::int32_t days);
    // A team card's choice: with a voucher of at least one unit the free-hire popup, whose yes hires
    // with "hireFreeEmployee" (the template is the voucher's when none is given; a voucher of an
    // unknown template is logged and nothing is sent); otherwise the paid hire at the price.
    void HireEmployee(const park::VOEmployeeSlot& slot, const park::VOEmployeeTeamTemplate* templ,
                      const std::optional<server::VOPrice>& price, std::int32_t days,
                      const std::optional<StaffVoucher>& voucher);
    // The paid entry points; each checks the price first and sends nothing when it fails.
    void ExecuteHire(const park::VOEmployeeSlot& slot, const park::VOEmployeeTeamTemplate& templ,
                     const server::VOPrice& price, std::int32_t days);
    void ExtendEmployeeContract(park::VOEmployeeTeam& team, const server::VOPrice& price, std::int32_t days);
    void ExtendAllEmployeeContracts(const std::vector<park::VOEmployeeTeam*>& teams,
                                    const server::VOPrice& price, std::int32_t days);

    void CalcRequiredGarbagemenCount(std::int32_t& requiredWastebinWorkers,
                                     std::int32_t& requiredWasteWorkers,
                                     std::int32_t currentVisitorCount) override;
    std::int32_t CalcRequiredGardenersCount() override;
    std::int32_t CalcRequiredZookeepersCount() override;
    void UpdateWorkLog(park::VOEmployee& employee, park::EmployeeWorkType workType, std::int32_t collectedXp,
                       std::int32_t amount) override;

    std::optional<std::vector<park::EmployeeContract>> OwnParkContracts() const override;
    void ExpireEmployeeTeam(const kernel::MongoId& teamId) override;

    std::int64_t NowSeconds() const;
    const kernel::DateUtils* Clock() const { return _clock; }
    kernel::MongoIdGenerator* Ids() const { return _ids; }
    kernel::IMessageBus& Bus() const { return *_bus; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void RequestTemplates();
    void OnPark(const park::ParkMessage& message);
    void OnHired(const std::shared_ptr<world::GameEntity>& entity);
    // The teams of one size selection: several members (team) or single hires.
    std::vector<park::VOEmployeeTeam*> Selected(bool team) const;
    std::int32_t GetBonussedWorkLogXp(server::EmployeeType type, std::int32_t xp) const;
    float Constant(const char* key) const;

    park::ParkService& _service;
    park::IInstanceManager& _instances;
    const kernel::IGameConstants* _constants;
    const kernel::DateUtils* _clock;
    kernel::MongoIdGenerator* _ids;
    kernel::Later<park::IFactoryManager> _factories;
    kernel::Later<server::IPaymentManager> _payment;
    kernel::Later<park::IPremiumAccountBonusManager> _bonuses;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<server::IProductManager> _products;

    std::optional<std::vector<park::VOEmployeeTeamTemplate>> _templates;
    std::vector<park::VOEmployeeTeam*> _teams;
    std::shared_ptr<park::VOPark> _ownPark;
    // The record of the load before: the characters of that load may outlive the new load's
    // ParkMessage by a frame and still refer to its employees.
    std::shared_ptr<park::VOPark> _previousPark;
    // Fired teams leave the record; their characters are gone, but a module may still hold a
    // reference during the frame, so the records are kept.
    std::vector<std::unique_ptr<park::VOEmployeeTeam>> _retired;
    std::weak_ptr<world::GameEntity> _building;
    int _templateAttempts = 0;
    platform::Subscription _templatesReceived;
    platform::Subscription _templatesFailed;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
