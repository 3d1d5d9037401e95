#pragma once

#include "kernel/messages/MessageSender.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/ITemplateNameProviderModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class INavigator;
} // namespace mirelon::kernel
namespace mirelon::server {
class ISoundManager;
}

namespace mirelon::park {

class IDraggedPins;
class IEmployeeTeams;
class IWindowRequests;
class VOEmployeeTemplate;
struct VOEmployee;
struct VOEmployeeTeam;

// The pin over an employee while collected work XP waits.

// The data module of an employee character: binds it to its template and record, finds its team,
// asks once for the expired-employees window when the team's contract has run out, and shows the
// XP pin while a work-log line holds at least 10 XP. Tapping the pin or dragging the collect-XP pin
// over the employee executes GrantEmployeeXPCommand.
//
// Employees are never placed, moved or removed through it, so it carries no command names.
class EmployeeDataProvider : public world::GameEntityModule,
                             public world::ITemplateNameProviderModule,
                             public world::IPinActionHandler,
                             public world::IEntityDragOverHandler,
                             public world::ISimulationListener {
public:
    // The XP pin over an employee with collectable XP.
    static world::PinConfig MakeXpPin();
    static constexpr std::int32_t XpPinThreshold = 10;
    static constexpr const char* ExpiredWindow = "EmployeesExpiredWindow";

    // Every pointer may be null: the check or effect it serves is then skipped.
    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        const kernel::DateUtils* Clock = nullptr;
        kernel::INavigator* Navigator = nullptr;
        const IWindowRequests* WindowRequests = nullptr;
        server::ISoundManager* Sound = nullptr;
        const IDraggedPins* DraggedPins = nullptr;
    };

    // The template, record and team source belong to the park and outlive the provider.
    EmployeeDataProvider(const VOEmployeeTemplate& templ, VOEmployee& data, const IEmployeeTeams& teams,
                         world::GameEntityType kind, bool isOwnPark, Services services);

    const VOEmployeeTemplate& Template() const { return _template; }
    VOEmployee& Data() const { return _data; }
    const world::GameEntityType& Kind() const { return _kind; }
    // The kind's string keys the entity index, so the employees are found by their kind.
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }
    // The team whose id is the record's team id; looked up again while none is found.
    const VOEmployeeTeam* EmployeeTeam();
    bool ExpiredWindowOpened() const { return _expiredWindowOpened; }
    world::PinConfig& XpPin() { return _xpPin; }

    void CommitPinAction(world::PinConfig& pin) override;
    void HandleDragOver(const void* draggedObject) override;
    void AdvanceSimulation(world::ParkState& state) override;
    void UpdateSimulation() override;

    void CollectEmployeeXp();

private:
    void CheckContractExpiry();
    void RefreshXpPin();

    const VOEmployeeTemplate& _template;
    VOEmployee& _data;
    const IEmployeeTeams& _teams;
    world::GameEntityType _kind;
    bool _isOwnPark;
    Services _services;
    bool _expiredWindowOpened = false;
    const VOEmployeeTeam* _employeeTeam = nullptr;
    world::PinConfig _xpPin = MakeXpPin();
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
