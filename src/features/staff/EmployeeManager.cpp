/*
 * Keeps the staff of the player's own park: it spawns teams when the park arrives, answers
 * questions about their work logs and slots, and starts hiring, contract extension and expiry.
 * Team records belong to the park record, while _teams holds plain pointers to the ones that have
 * been spawned, so a record must outlive its entry there. Hiring and extending build a request,
 * check its price and pass it to the payment manager; voucher hires and expiry run as commands
 * instead. The required-staff calculations work from what stands in the park and from game
 * constants, not from the teams already hired.
 */
#include "features/staff/EmployeeManager.h"

#include "features/buildings/waste/WasteBinModule.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/StaffMessages.h"
#include "features/staff/ui/EmployeePopupData.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/WebError.h"
#include "kernel/values/DateUtils.h"
#include "movement/PathGroups.h"
#include "movement/PathNetwork.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/WorkLog.h"
#include "park/factories/CharacterFactories.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/managers/ParkService.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/records/BuildingType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/GameDataError.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mirelon::features {

namespace {

using park::EmployeeWorkType;
using server::EmployeeType;

// Maps work log entries to a profession. Garbagemen own two work types and zookeepers three, so a
// caller that wants a profession's total must test through this function and not compare a single
// work type.
bool BelongsTo(EmployeeType type, EmployeeWorkType work) {
    switch (type) {
    case EmployeeType::Gardener:
        return work == EmployeeWorkType::Water;
    case EmployeeType::Garbageman:
        return work == EmployeeWorkType::Waste || work == EmployeeWorkType::Wastebin;
    case EmployeeType::Zookeeper:
        return work == EmployeeWorkType::SatisfyNeedFood || work == EmployeeWorkType::SatisfyNeedCare ||
               work == EmployeeWorkType::SatisfyNeedPlay;
    }
    // Reached only by a value outside the three professions; such a type owns no work at all.
    return false;
}

// Lets GetXpByEmployeeType tell an invalid type from a valid one that merely has no matching work,
// since BelongsTo answers false for both.
bool KnownType(EmployeeType type) {
    return type == EmployeeType::Gardener || type == EmployeeType::Garbageman ||
           type == EmployeeType::Zookeeper;
}

// An empty result means that no premium bonus exists for the type, and GetBonussedWorkLogXp then
// returns the XP unchanged.
std::optional<park::PremiumXpBonusType> BonusSourceOf(EmployeeType type) {
    switch (type) {
    case EmployeeType::Gardener:
        return park::PremiumXpBonusType::Gardener;
    case EmployeeType::Garbageman:
        return park::PremiumXpBonusType::Garbageman;
    case EmployeeType::Zookeeper:
        return park::PremiumXpBonusType::Zookeeper;
    }
    return std::nullopt;
}

// Rounds up, because a part of a workload still needs a whole worker: 7 plants at 3 per worker
// give 2.33 and so 3 workers, while a count of 0 gives 0. The division is done in float, so the
// fraction is still there when ceil sees it.
std::int32_t CeilDiv(float count, float perWorker) {
    return static_cast<std::int32_t>(std::ceil(count / perWorker));
}

// Returns the data provider only when the entity is the employee building, and null for other
// buildings and for entities without building data. Callers use it both as a test and as access to
// the record.
park::BuildingDataProvider* EmployeeBuildingData(world::GameEntity& entity) {
    auto* data = entity.GetModule<park::BuildingDataProvider>();
    return data != nullptr && data->Template().BuildingType == park::BuildingType::EMPLOYEE() ? data
                                                                                              : nullptr;
}

} // namespace

// The services wrapped in Later are fetched with Get() at the moment of use, and the code here
// checks most of them for null first. The constants and clock pointers may be null too: Constant()
// then throws and NowSeconds() returns 0.
EmployeeManager::EmployeeManager(kernel::IMessageBus& bus, park::ParkService& service,
                                 park::IInstanceManager& instances, const kernel::IGameConstants* constants,
                                 const kernel::DateUtils* clock, kernel::MongoIdGenerator* ids,
                                 kernel::Later<park::IFactoryManager> factories,
                                 kernel::Later<server::IPaymentManager> payment,
                                 kernel::Later<park::IPremiumAccountBonusManager> bonuses,
                                 kernel::Later<kernel::ILoca> loca,
                                 kernel::Later<server::IProductManager> products)
    : InitializableService(bus), _service(service), _instances(instances), _constants(constants),
      _clock(clock), _ids(ids), _factories(factories), _payment(payment), _bonuses(bonuses), _loca(loca),
      _products(products) {}

EmployeeManager::~EmployeeManager() = default;

// Both answer handlers and both bus subscriptions are in place before RequestTemplates runs at the
// end, so an answer that comes at once still finds its listener. The service counts as initialized
// only when the templates arrive.
void EmployeeManager::InitializeSelf() {
    // Starts the count afresh for each initialization, so attempts used up earlier don't shorten
    // the retries of this one.
    _templateAttempts = 0;
    _templatesReceived = _service.getEmployeeTeams.OnComplete(
        [this](const std::vector<park::VOEmployeeTeamTemplate>& templates) {
            _templates = templates;
            kernel::Logger::Log("[Staff] " + std::to_string(templates.size()) + " hireable teams",
                                kernel::LogLevel::Log);
            IsInitializedSelf(true);
        });
    _templatesFailed = _service.getEmployeeTeams.OnError([this](const kernel::WebError& error) {
        // Once a template list is held, a later failure changes nothing: the old list stays in use
        // and no retry is made.
        if (_templates) {
            return;
        }
        // A lost answer is asked again a few times before the connection fault takes over.
        if (_templateAttempts < MaxTemplateAttempts) {
            // The counter was already raised when the failed request was sent. With a limit of 3,
            // failures 1 and 2 lead to another request and failure 3 falls through to InitFailed,
            // making 3 requests in total.
            kernel::Logger::Log("[Staff] getEmployeeTeams failed (" + error.message + "), asking again",
                                kernel::LogLevel::Warning);
            RequestTemplates();
            return;
        }
        kernel::Logger::Log(error);
        InitFailed(error);
    });
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& message) { OnPark(message); }));
    AddSubscribtionForCleanup(_bus->Subscribe<EmployeeHiredMessage>(
        [this](const EmployeeHiredMessage& message) { OnHired(message.EmployeeEntity()); }));
    RequestTemplates();
}

// Counts the attempt before sending it, so that an error handler running during the call already
// sees the right number.
void EmployeeManager::RequestTemplates() {
    ++_templateAttempts;
    _service.GetEmployeeTeams();
}

// The two template handlers were not passed to AddSubscribtionForCleanup, so they are disposed by
// hand here.
void EmployeeManager::DeInitializeSelf() {
    _templatesReceived.Dispose();
    _templatesFailed.Dispose();
    IsInitializedSelf(false);
}

// Rebuilds the staff state from a newly arrived park record. Messages are ignored while the
// instance is not the player's own or when they carry no park, so visiting another park leaves the
// own teams as they are.
void EmployeeManager::OnPark(const park::ParkMessage& message) {
    if (!_instances.IsOwn() || !message.Park()) {
        return;
    }
    // The cached building and the team pointers refer to the earlier park state, so both are
    // dropped before anything is spawned from the new record.
    _building.reset();
    _teams.clear();
    // The replaced record is held on to, because employee entities and other code may still point
    // into its teams. When the same record arrives again nothing is moved, which keeps the older
    // one in _previousPark from being overwritten.
    if (_ownPark != message.Park()) {
        _previousPark = std::move(_ownPark);
    }
    _ownPark = message.Park();
    std::size_t members = 0;
    for (const std::unique_ptr<park::VOEmployeeTeam>& team : _ownPark->EmployeeTeams) {
        if (team == nullptr) {
            continue;
        }
        // Members of a loaded park start on random path cells; only later spawns ask for a place
        // at the employee building.
        SpawnEmployeeTeam(*team, false);
        members += team->Employees.size();
        kernel::Logger::Log(
            "[Staff] team " + team->Id.ToString() + " (" + team->EmployeesTeamId + ") of " +
                std::to_string(team->Employees.size()) + ", contract " +
                (team->Expired ? "expired"
                               : "ends in " + std::to_string(team->RemainingSeconds(NowSeconds())) + " s"),
            kernel::LogLevel::Log);
    }
    kernel::Logger::Log("[Staff] spawned " + std::to_string(_teams.size()) + " teams with " +
                            std::to_string(members) + " employees",
                        kernel::LogLevel::Log);
    // Published once, after the loop, so listeners that read the staff in response see the full
    // set of teams and not a half-filled list.
    _bus->Publish(EmployeesChangedMessage(_sender));
}

// Only writes a log line; the team has been registered elsewhere by then. The way from entity to
// contract goes through the employee's EmployeeTeamId, which SpawnEmployeeTeam sets, and the text
// falls back to a general wording when the team can't be found.
void EmployeeManager::OnHired(const std::shared_ptr<world::GameEntity>& entity) {
    const auto* data = entity != nullptr ? entity->GetModule<park::EmployeeDataProvider>() : nullptr;
    const park::VOEmployeeTeam* team = data != nullptr ? FindTeam(data->Data().EmployeeTeamId) : nullptr;
    kernel::Logger::Log("[Staff] hired " + (team != nullptr ? team->EmployeesTeamId : std::string("a team")) +
                            (team != nullptr ? ", contract ends in " +
                                                   std::to_string(team->RemainingSeconds(NowSeconds())) + " s"
                                             : std::string()),
                        kernel::LogLevel::Log);
}

// Gives epoch seconds for the contract calculations, or 0 when there is no clock. With 0 the
// remaining times are measured from the start of the epoch and come out very large.
std::int64_t EmployeeManager::NowSeconds() const {
    return _clock != nullptr ? kernel::EpochTime::NOW(*_clock).ToLong() : 0;
}

// Finds the employee building by scanning the own park's buildings, then remembers it in
// _building. The cache does not keep the entity alive: once the entity is gone, lock() yields
// nothing and the scan runs again. The returned plain pointer is meant for immediate use, not for
// storing.
world::GameEntity* EmployeeManager::EmployeeBuildingEntity() {
    if (std::shared_ptr<world::GameEntity> cached = _building.lock()) {
        return cached.get();
    }
    world::IEntityManager* entities = nullptr;
    try {
        entities = &_instances.Own().EntityManager();
    } catch (const std::logic_error&) {
        // A std::logic_error while fetching the own instance is taken to mean that there is no
        // building, so callers have just the null case to handle.
        return nullptr;
    }
    for (const world::GameEntityPtr& entity :
         entities->GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        if (entity != nullptr && EmployeeBuildingData(*entity) != nullptr) {
            _building = entity;
            return entity.get();
        }
    }
    return nullptr;
}

// The slots live in this building record, so slot lookups and changes act on the park's data
// itself and not on a copy.
park::VOBuilding* EmployeeManager::EmployeeBuildingRecord() {
    world::GameEntity* building = EmployeeBuildingEntity();
    park::BuildingDataProvider* data = building != nullptr ? EmployeeBuildingData(*building) : nullptr;
    return data != nullptr ? &data->Data() : nullptr;
}

// The pointer leads into _templates and becomes invalid when a new answer replaces the list. Code
// that needs the template later, such as a popup callback, must copy it.
const park::VOEmployeeTeamTemplate* EmployeeManager::FindTeamTemplate(const std::string& id) const {
    if (!_templates) {
        return nullptr;
    }
    for (const park::VOEmployeeTeamTemplate& templ : *_templates) {
        if (templ.Id == id) {
            return &templ;
        }
    }
    return nullptr;
}

// The pointers lead into each team's Employees vector, so they hold only until a team is released
// or its vector changes size.
std::vector<park::VOEmployee*> EmployeeManager::GetEmployees() const {
    std::vector<park::VOEmployee*> employees;
    for (park::VOEmployeeTeam* team : _teams) {
        for (park::VOEmployee& employee : team->Employees) {
            employees.push_back(&employee);
        }
    }
    return employees;
}

// Splits teams by size: with team set it returns all sizes except 1, otherwise the sizes below 2.
// A team of 3 appears only in the first group and a single employee only in the second, while a
// team without members matches both but adds nothing to sums over employees.
std::vector<park::VOEmployeeTeam*> EmployeeManager::Selected(bool team) const {
    std::vector<park::VOEmployeeTeam*> selected;
    for (park::VOEmployeeTeam* candidate : _teams) {
        const std::size_t size = candidate->Employees.size();
        if (team ? size != 1 : size < 2) {
            selected.push_back(candidate);
        }
    }
    return selected;
}

// Adds the active premium bonus for the profession on top of the given XP. Without a bonus
// manager, a matching source or an active bonus, the XP comes back as it was.
std::int32_t EmployeeManager::GetBonussedWorkLogXp(EmployeeType type, std::int32_t xp) const {
    const park::IPremiumAccountBonusManager* bonuses = _bonuses.Get();
    const std::optional<park::PremiumXpBonusType> source = BonusSourceOf(type);
    if (bonuses == nullptr || !source) {
        return xp;
    }
    const std::optional<park::PremiumAccountXpBonus> bonus = bonuses->GetActiveXpBonus(*source);
    return bonus ? xp + bonus->GetBonusXp(xp) : xp;
}

// Sums the XP, bonus included, that the selected teams earned in one profession. With reset set it
// also empties the counted lines, so a second call straight afterwards finds nothing left to
// count. Selected returns pointers to the live records, so the reset changes the park's own work
// logs.
std::int32_t EmployeeManager::GetXpByEmployeeType(EmployeeType type, bool team, bool reset) {
    std::int64_t sum = 0;
    for (park::VOEmployeeTeam* selected : Selected(team)) {
        for (park::VOEmployee& employee : selected->Employees) {
            for (park::VOEmployeeWork& line : employee.WorkLog) {
                // The check sits inside the innermost loop, so an unknown type throws only when
                // there is at least one work log line to look at; without any the result is 0.
                if (!KnownType(type)) {
                    throw std::out_of_range("employee type " + std::to_string(static_cast<int>(type)));
                }
                if (!BelongsTo(type, line.WorkType)) {
                    continue;
                }
                // The bonus is worked out line by line and then added up. Computing it once on the
                // total could give another result wherever GetBonusXp rounds.
                const std::int32_t xp = GetBonussedWorkLogXp(type, line.XPCollected);
                sum += xp;
                // Lines that brought no XP keep their Amount, so a reset does not wipe work that
                // has not been paid out in XP.
                if (reset && xp != 0) {
                    line.Amount = 0;
                    line.XPCollected = 0;
                }
            }
        }
    }
    // The sum is built in 64 bits and cut to the 32-bit range at the end, so a very large total
    // stops at INT32_MAX and does not wrap to a negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Returns the EmployeesTeamId of the first team, in spawn order, with a work log line for the
// profession. The test is whether such a line exists, not how much work it holds. An empty string
// means that no team matched.
std::string EmployeeManager::FirstTeamTemplateWithWork(EmployeeType type, bool team) const {
    for (const park::VOEmployeeTeam* selected : Selected(team)) {
        for (const park::VOEmployee& employee : selected->Employees) {
            for (const park::VOEmployeeWork& line : employee.WorkLog) {
                if (BelongsTo(type, line.WorkType)) {
                    return selected->EmployeesTeamId;
                }
            }
        }
    }
    return {};
}

std::int32_t EmployeeManager::GetEmployeeCount() const {
    return static_cast<std::int32_t>(GetEmployees().size());
}

// An employee counts for a profession through its work log, not through a type stored on it. A
// line with an amount of 0 is enough, several matching lines still count once, and an employee
// without lines is not counted.
std::int32_t EmployeeManager::GetActiveEmployeesOfType(EmployeeType type, bool team) const {
    std::int32_t count = 0;
    for (const park::VOEmployeeTeam* selected : Selected(team)) {
        for (const park::VOEmployee& employee : selected->Employees) {
            if (std::any_of(
                    employee.WorkLog.begin(), employee.WorkLog.end(),
                    [type](const park::VOEmployeeWork& line) { return BelongsTo(type, line.WorkType); })) {
                ++count;
            }
        }
    }
    return count;
}

// Adds the fractional amounts first and cuts the total once. Two lines of 2.6 give 5.2 and so 5,
// where cutting each line would give 4.
std::int32_t EmployeeManager::GetWorkTypeAmount(EmployeeWorkType workType, bool team) const {
    float sum = 0;
    for (const park::VOEmployeeTeam* selected : Selected(team)) {
        for (const park::VOEmployee& employee : selected->Employees) {
            for (const park::VOEmployeeWork& line : employee.WorkLog) {
                if (line.WorkType == workType) {
                    sum += line.Amount;
                }
            }
        }
    }
    return static_cast<std::int32_t>(sum);
}

// Searches the own park's employee entities by record id, comparing the ids as text. Null means
// that the employee has no entity or that there is no own instance, which RespawnMissingMembers
// treats as a member to spawn.
world::GameEntity* EmployeeManager::GetEmployeeEntity(const std::string& employeeId) const {
    world::IEntityManager* entities = nullptr;
    try {
        entities = &_instances.Own().EntityManager();
    } catch (const std::logic_error&) {
        return nullptr;
    }
    for (const world::GameEntityPtr& entity :
         entities->GetEntitiesOfType(world::GameEntityTypes::EMPLOYEES())) {
        const auto* data = entity != nullptr ? entity->GetModule<park::EmployeeDataProvider>() : nullptr;
        if (data != nullptr && data->Data().Id.ToString() == employeeId) {
            return entity.get();
        }
    }
    return nullptr;
}

// A slot is free when it is unlocked and carries no team id. The first such slot in building order
// is returned, and null covers both a full building and a missing one.
park::VOEmployeeSlot* EmployeeManager::GetFreeEmployeeSlot() {
    park::VOBuilding* building = EmployeeBuildingRecord();
    if (building == nullptr) {
        return nullptr;
    }
    for (park::VOEmployeeSlot& slot : building->EmployeeSlots) {
        if (slot.Unlocked && slot.EmployeeTeamId.empty()) {
            return &slot;
        }
    }
    return nullptr;
}

// An empty team id marks a free slot, so it is answered directly without a search through the
// teams.
park::VOEmployeeTeam* EmployeeManager::GetEmployeeTeamForSlot(const park::VOEmployeeSlot& slot) const {
    return slot.EmployeeTeamId.empty() ? nullptr : FindTeam(slot.EmployeeTeamId);
}

// The reverse of GetEmployeeTeamForSlot: the link is stored only in the slot, so the slots are
// searched for the team's id.
park::VOEmployeeSlot* EmployeeManager::GetSlotForEmployee(const park::VOEmployeeTeam& team) {
    park::VOBuilding* building = EmployeeBuildingRecord();
    if (building == nullptr) {
        return nullptr;
    }
    const std::string id = team.Id.ToString();
    for (park::VOEmployeeSlot& slot : building->EmployeeSlots) {
        if (slot.EmployeeTeamId == id) {
            return &slot;
        }
    }
    return nullptr;
}

// Searches only teams that went through SpawnEmployeeTeam. A team that is in the park record but
// not yet spawned is not found here.
park::VOEmployeeTeam* EmployeeManager::FindTeam(const std::string& teamId) const {
    for (park::VOEmployeeTeam* team : _teams) {
        if (team->Id.ToString() == teamId) {
            return team;
        }
    }
    return nullptr;
}

// Creates the entity for one employee, adds it to the own park and places it on a path. Any
// std::exception on the way is logged and turned into null, so one broken employee does not stop
// the rest of its team from appearing.
std::shared_ptr<world::GameEntity> EmployeeManager::SpawnEmployee(park::VOEmployee& employee,
                                                                  bool spawnAtBuilding) {
    park::IFactoryManager* factories = _factories.Get();
    auto* factory = factories != nullptr ? factories->GetFactory<park::EmployeeFactory>() : nullptr;
    if (factory == nullptr) {
        kernel::Logger::Log("[Staff] no employee factory for " + employee.employee_id,
                            kernel::LogLevel::Warning);
        return nullptr;
    }
    try {
        park::Instance& own = _instances.Own();
        // The factory receives the address of the record, not a copy. RemoveEmployee later
        // recognises the entity by that same address, so the record must not move in memory while
        // the entity exists.
        std::shared_ptr<world::GameEntity> entity =
            factory->CreateEntity(employee.employee_id, &own.PathNetwork(), &employee);
        own.EntityManager().AddEntity(entity, true);
        // Stays empty when no building spawn was asked for, when the building, its spatial module
        // or the path network is missing, or when no free cell is found. Each of these cases ends
        // in the random placement below.
        std::optional<world::Cell> cell;
        if (spawnAtBuilding) {
            world::GameEntity* building = EmployeeBuildingEntity();
            auto* paths = dynamic_cast<movement::PathNetwork*>(&own.PathNetwork());
            if (building != nullptr && building->Spatial() != nullptr && paths != nullptr) {
                // Takes the free path cell closest to the middle of the building's footprint, so
                // newly hired staff appear next to it and not inside it.
                cell = paths->GetNearestFreeCell(movement::PathGroups::ParkPaths,
                                                 building->Spatial()->OccupiedCells().CenterCell(), nullptr);
            }
        }
        if (cell && entity->Spatial() != nullptr) {
            entity->Spatial()->MoveTo(*cell);
        } else {
            factory->MoveCharacterToRandomPathCell(
                *entity, static_cast<std::uint32_t>(movement::PathGroups::ParkPaths));
        }
        return entity;
    } catch (const std::exception& e) {
        kernel::Logger::Log("[Staff] cannot spawn employee " + employee.employee_id + ": " + e.what(),
                            kernel::LogLevel::Warning);
        return nullptr;
    }
}

// Registers the team in _teams and spawns its members. There is no check for a team that is
// already listed, so call it once per team; RespawnMissingMembers serves teams that are registered
// already. The result is the entity of the last member, which is null for an empty team or when
// that last spawn failed.
std::shared_ptr<world::GameEntity> EmployeeManager::SpawnEmployeeTeam(park::VOEmployeeTeam& team,
                                                                      bool spawnAtBuilding) {
    _teams.push_back(&team);
    std::shared_ptr<world::GameEntity> last;
    for (park::VOEmployee& employee : team.Employees) {
        // Writes the team id into each member before spawning, because OnHired finds the team
        // again through this field.
        employee.EmployeeTeamId = team.Id.ToString();
        last = SpawnEmployee(employee, spawnAtBuilding);
    }
    return last;
}

// Fills the gaps in a team that is already registered: members that have an entity keep it, and
// the others appear at the employee building. It leaves _teams alone, so repeated calls add no
// duplicate entries.
void EmployeeManager::RespawnMissingMembers(park::VOEmployeeTeam& team) {
    for (park::VOEmployee& employee : team.Employees) {
        employee.EmployeeTeamId = team.Id.ToString();
        if (GetEmployeeEntity(employee.Id.ToString()) == nullptr) {
            SpawnEmployee(employee, true);
        }
    }
}

// Takes a team out of everything that refers to it: its slot, _teams, its entities and the park
// record. The record itself is kept in _retired, so the reference passed in and pointers held
// elsewhere stay valid after the call.
void EmployeeManager::RemoveEmployee(park::VOEmployeeTeam& team) {
    if (park::VOEmployeeSlot* slot = GetSlotForEmployee(team)) {
        slot->EmployeeTeamId.clear();
    } else {
        kernel::Logger::Log("[Staff] team " + team.Id.ToString() + " has no slot; removed all the same",
                            kernel::LogLevel::Warning);
    }
    // Dropped from the list before the entities go, so the counts and XP sums no longer include
    // the team from here on.
    _teams.erase(std::remove(_teams.begin(), _teams.end(), &team), _teams.end());
    try {
        world::IEntityManager& entities = _instances.Own().EntityManager();
        for (const world::GameEntityPtr& entity :
             entities.GetEntitiesOfType(world::GameEntityTypes::EMPLOYEES())) {
            const auto* data = entity != nullptr ? entity->GetModule<park::EmployeeDataProvider>() : nullptr;
            if (data == nullptr) {
                continue;
            }
            const park::VOEmployee* record = &data->Data();
            // Compares addresses, not ids: an entity belongs to the team when its data is one of
            // the very records in team.Employees. An entity built from another copy of the same
            // employee would be left standing.
            if (std::any_of(team.Employees.begin(), team.Employees.end(),
                            [record](const park::VOEmployee& member) { return &member == record; })) {
                entities.RemoveEntity(entity, false);
            }
        }
    } catch (const std::logic_error&) {
    }
    if (_ownPark) {
        auto& owned = _ownPark->EmployeeTeams;
        const auto found =
            std::find_if(owned.begin(), owned.end(), [&team](const std::unique_ptr<park::VOEmployeeTeam>& t) {
                return t.get() == &team;
            });
        if (found != owned.end()) {
            // Ownership moves to _retired first, and only then is the emptied entry erased.
            // Erasing it directly would destroy the team while the caller still holds a reference
            // to it.
            _retired.push_back(std::move(*found));
            owned.erase(found);
        }
    }
}

// Takes ownership of a new team and returns a plain pointer to it. The team goes into the own
// park, or into _retired when no park has arrived, so the pointer stays valid either way. It is
// not listed in _teams yet; that happens in SpawnEmployeeTeam.
park::VOEmployeeTeam* EmployeeManager::AddHiredTeam(std::unique_ptr<park::VOEmployeeTeam> team) {
    park::VOEmployeeTeam* added = team.get();
    if (_ownPark) {
        _ownPark->EmployeeTeams.push_back(std::move(team));
    } else {
        // The address was taken above because the unique_ptr is empty after either move.
        _retired.push_back(std::move(team));
    }
    return added;
}

// Asks the player for confirmation before paying. The callback holds the shared request, which
// keeps it alive while the popup is open, long after this function has returned.
void EmployeeManager::HireEmployee(const park::VOEmployeeSlot& slot,
                                   const park::VOEmployeeTeamTemplate& templ, const server::VOPrice& price,
                                   std::int32_t days) {
    auto request = std::make_shared<HireEmployeeRequest>(*this, slot, templ, price, days);
    const kernel::ILoca* loca = _loca.Get();
    const std::string content = server::LocaText(loca, "hire_employee_notification_text", "templateName",
                                                 server::LocaText(loca, templ.Id + "_name"));
    platform::EngineLog::Info("[Staff] asking to hire " + templ.Id + " for " + std::to_string(days) +
                              " days at " + std::to_string(price.Price()));
    request->AskForConfirmation(server::LocaText(loca, "hire_employee_notification_title"), content,
                                templ.Icon, "alert_button_yes", [this, request] {
                                    // The price is checked when the player agrees, not when the
                                    // popup opens, since the balance may have changed in between.
                                    if (request->ValidatePrice(false)) {
                                        if (server::IPaymentManager* payment = _payment.Get()) {
                                            payment->ExecuteRequest(*request);
                                        }
                                    }
                                });
}

// Chooses between a voucher hire and a paid one. A voucher with at least 1 left wins and the price
// and days arguments are then not used; otherwise the paid route runs, but only when both template
// and price are given, and without them nothing happens.
void EmployeeManager::HireEmployee(const park::VOEmployeeSlot& slot,
                                   const park::VOEmployeeTeamTemplate* templ,
                                   const std::optional<server::VOPrice>& price, std::int32_t days,
                                   const std::optional<StaffVoucher>& voucher) {
    if (!voucher || voucher->Count < 1) {
        if (templ != nullptr && price) {
            HireEmployee(slot, *templ, *price, days);
        }
        return;
    }
    // A template handed in by the caller takes precedence; the voucher's own template id is looked
    // up only when there is none.
    if (templ == nullptr) {
        templ = FindTeamTemplate(voucher->TeamTemplateId);
    }
    if (templ == nullptr) {
        kernel::Logger::Log("[Staff] voucher " + voucher->StackId.ToString() +
                                " hires the unknown team template " + voucher->TeamTemplateId +
                                "; nothing is hired",
                            kernel::LogLevel::Error);
        return;
    }
    const kernel::ILoca* loca = _loca.Get();
    platform::EngineLog::Info("[Staff] asking to hire " + templ->Id + " with voucher " +
                              voucher->StackId.ToString() + " for " + std::to_string(voucher->HireDuration) +
                              " days");
    // Copies the template, because the button callback runs later, when the pointer into
    // _templates may no longer be valid. Slot and voucher are captured by value for the same
    // reason.
    const park::VOEmployeeTeamTemplate chosen = *templ;
    kernel::NotificationButton yes(server::LocaText(loca, "alert_button_yes"),
                                   [this, slot, chosen, voucher = *voucher](kernel::INotification& popup) {
                                       // The popup closes before the command starts, so the button
                                       // can't be pressed again for the same voucher while the
                                       // hire is under way.
                                       popup.Close();
                                       std::make_shared<HireFreeEmployeeCommand>(*this, slot, chosen, voucher,
                                                                                 _products.Get())
                                           ->Execute();
                                   });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", {std::move(yes)}),
        server::LocaText(loca, "hire_free_employee_title"),
        server::LocaText(loca, "hire_free_employee_description"), true, "icon_add_employee",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data)));
}

// The paid hire without the confirmation popup: price check and payment follow directly. When the
// price check fails or there is no payment manager, nothing is charged and nobody is hired.
void EmployeeManager::ExecuteHire(const park::VOEmployeeSlot& slot, const park::VOEmployeeTeamTemplate& templ,
                                  const server::VOPrice& price, std::int32_t days) {
    auto request = std::make_shared<HireEmployeeRequest>(*this, slot, templ, price, days);
    if (request->ValidatePrice(false)) {
        if (server::IPaymentManager* payment = _payment.Get()) {
            payment->ExecuteRequest(*request);
        }
    }
}

// The pointers lead into the factory's own template list. An empty result means either that there
// are no templates or that the factory or its list is not available yet.
std::vector<const park::VOEmployeeTemplate*> EmployeeManager::GetEmployeeTemplates() const {
    std::vector<const park::VOEmployeeTemplate*> templates;
    park::IFactoryManager* factories = _factories.Get();
    auto* factory = factories != nullptr ? factories->GetFactory<park::EmployeeFactory>() : nullptr;
    if (factory == nullptr || !factory->Templates().GetTemplates()) {
        return templates;
    }
    for (const park::VOEmployeeTemplate& templ : *factory->Templates().GetTemplates()) {
        templates.push_back(&templ);
    }
    return templates;
}

// Opens the hire popup for the given slot, or for the first free one when none is given. If no
// slot is free either, the player sees a notice whose button leads to the employee window.
void EmployeeManager::ShowHireEmployeeNotification(const park::VOEmployeeSlot* slot,
                                                   const std::optional<std::string>& hireEmployeeTemplateId) {
    if (slot == nullptr) {
        slot = GetFreeEmployeeSlot();
    }
    const kernel::ILoca* loca = _loca.Get();
    if (slot != nullptr) {
        auto data = std::make_shared<HireEmployeeNotificationData>(
            kernel::NotificationConfig(StaffPopups::Hire, {}),
            server::LocaText(loca, "hire_employee_notification_title"),
            server::LocaText(loca, "hire_employee_notification_description"), true, "",
            kernel::PopupPriority::PRIORITY_STANDARD, false);
        // The popup gets a copy of the slot, so it does not depend on the building record staying
        // in place while it is open. A change to the slot in the meantime does not show in that
        // copy.
        data->EmployeeSlot = *slot;
        data->HireEmployeeTemplateId = hireEmployeeTemplateId;
        _bus->Publish(kernel::ShowPopupMessage(_sender, StaffPopups::Hire, std::move(data)));
        return;
    }
    kernel::NotificationButton button(
        server::LocaText(loca, "no_more_employee_slots_button"),
        [this](kernel::INotification& popup) { ShowEmployeeWindowFromNotification(popup); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(button)}),
        server::LocaText(loca, "no_more_employee_slots_title"),
        server::LocaText(loca, "no_more_employee_slots_text"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data)));
}

// Shows the staff window once the employee building is finished. While it is under construction
// the camera moves to the site instead, and without a building nothing happens.
void EmployeeManager::ShowEmployeeWindow() {
    world::GameEntity* building = EmployeeBuildingEntity();
    park::BuildingDataProvider* data = building != nullptr ? EmployeeBuildingData(*building) : nullptr;
    if (data == nullptr) {
        return;
    }
    if (data->UnderConstruction()) {
        const world::ISpatialModule* spatial = building->Spatial();
        // A building that covers no cells has no centre to point the camera at.
        if (spatial == nullptr || spatial->OccupiedCells().Count() == 0) {
            return;
        }
        const world::Cell centre = spatial->OccupiedCells().CenterCell();
        platform::EngineLog::Info(
            "[Staff] the employee building is under construction: the camera moves to (" +
            std::to_string(centre.X()) + ", " + std::to_string(centre.Y()) + ")");
        // The grid lies flat in the world: the cell's X becomes the first coordinate, its Y the
        // third, and the height stays 0. A centre at cell (12, 30) is focused at (12, 0, 30).
        _bus->Publish(world::FocusTransformMessage(
            _sender, {static_cast<float>(centre.X()), 0.0f, static_cast<float>(centre.Y())}, 0.0f, false,
            true, false));
        return;
    }
    _bus->Publish(kernel::Navigate(_sender, "EmployeesWindow", kernel::NavigateAction::Show,
                                   kernel::ModalWithFadeInAndAdvisor()));
}

void EmployeeManager::ShowEmployeeWindowFromNotification(kernel::INotification& notification) {
    notification.Close();
    _bus->Publish(RefreshEmployeesWindowMessage(_sender));
}

// Pays for longer contract time for one team. The request refers to this manager and the team, and
// nothing is sent when the price check fails.
void EmployeeManager::ExtendEmployeeContract(park::VOEmployeeTeam& team, const server::VOPrice& price,
                                             std::int32_t days) {
    auto request = std::make_shared<ExtendEmployeeContractRequest>(*this, team, price, days);
    if (request->ValidatePrice(false)) {
        if (server::IPaymentManager* payment = _payment.Get()) {
            payment->ExecuteRequest(*request);
        }
    }
}

void EmployeeManager::ExtendAllEmployeeContracts(const std::vector<park::VOEmployeeTeam*>& teams,
                                                 const server::VOPrice& price, std::int32_t days) {
    auto request = std::make_shared<ExtendAllEmployeeContractsRequest>(*this, teams, price, days);
    if (request->ValidatePrice(false)) {
        // The window closes only after the price check has passed, so a player who can't pay keeps
        // it open. It closes before the payment is started.
        _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
        if (server::IPaymentManager* payment = _payment.Get()) {
            payment->ExecuteRequest(*request);
        }
    }
}

// Fails with an exception that names the key when no constants are loaded, so a missing value
// can't slip into the staff calculations as 0. The CalcRequired functions pass this exception on
// to their callers.
float EmployeeManager::Constant(const char* key) const {
    if (_constants == nullptr) {
        throw platform::GameDataError(std::string("Game Constant not found ") + key);
    }
    return _constants->GetNumber(key);
}

// Works out how many garbagemen the park needs, split into those who empty bins and those who
// collect the waste that the bins can't hold. Both results are written to the reference
// parameters. The bins are read from the current instance, while the gardener and zookeeper counts
// use the own one.
void EmployeeManager::CalcRequiredGarbagemenCount(std::int32_t& requiredWastebinWorkers,
                                                  std::int32_t& requiredWasteWorkers,
                                                  std::int32_t currentVisitorCount) {
    // Waste per minute and visitor times the 1440 minutes of a day: at 0.01 and 100 visitors that
    // is 1440 units a day. Fractions are dropped.
    const auto dailyWaste =
        static_cast<std::int32_t>(std::floor(Constant(kernel::constkeys::WastePerMinutePerVisitor) * 1440.0f *
                                             static_cast<float>(currentVisitorCount)));
    std::int32_t capacity = 0;
    std::int32_t binCount = 0;
    try {
        for (const world::GameEntityPtr& entity :
             _instances.Current().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
            if (const auto* bin = entity != nullptr ? entity->GetModule<WasteBinModule>() : nullptr) {
                capacity += 100 * bin->WasteCap();
                ++binCount;
            }
        }
    } catch (const std::logic_error&) {
    }
    // Positive when waste is left over after all bins are full, negative when the bins have room
    // to spare.
    const std::int32_t rest = dailyWaste - capacity;
    // Bins that the daily waste fills; with no bins (or bins of no capacity) there is nothing to
    // divide and the bins' count stands.
    if (rest < 0 && binCount > 0 && capacity / binCount > 0) {
        // Only the bins that really fill up need work. With 10 bins holding 10000 in total and
        // 5500 units of daily waste, the average bin holds 1000, so 5500 / 1000 gives 5 bins; the
        // integer division drops the partly filled one.
        binCount = dailyWaste / (capacity / binCount);
    }
    requiredWastebinWorkers = CeilDiv(static_cast<float>(binCount),
                                      Constant(kernel::constkeys::SimulationGarbagemenWastebinsPerDay));
    // Spare bin capacity makes rest negative, and max turns that into 0 workers for loose waste.
    requiredWasteWorkers = CeilDiv(static_cast<float>(std::max(0, rest)),
                                   Constant(kernel::constkeys::SimulationGarbagemenWastePerDay));
}

// Counts only decorations of the plant type; the others need no watering. If the own instance
// can't be fetched the count stays 0 and so does the result, although the constant is still read.
std::int32_t EmployeeManager::CalcRequiredGardenersCount() {
    std::int32_t plants = 0;
    try {
        for (const world::GameEntityPtr& entity :
             _instances.Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::DECORATIONS())) {
            const auto* data =
                entity != nullptr ? entity->GetModule<park::DecorationDataProvider>() : nullptr;
            if (data != nullptr && data->Template().type == world::DecorationType::PLANT()) {
                ++plants;
            }
        }
    } catch (const std::logic_error&) {
    }
    return CeilDiv(static_cast<float>(plants), Constant(kernel::constkeys::SimulationGardenerPlantsPerDay));
}

// Counts enclosures, not animals: with 9 enclosures and 4 per zookeeper and day, 2.25 rounds up to
// 3.
std::int32_t EmployeeManager::CalcRequiredZookeepersCount() {
    std::size_t enclosures = 0;
    try {
        enclosures =
            _instances.Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES()).size();
    } catch (const std::logic_error&) {
    }
    return CeilDiv(static_cast<float>(enclosures),
                   Constant(kernel::constkeys::SimulationZookeeperEnclosuresPerDay));
}

void EmployeeManager::UpdateWorkLog(park::VOEmployee& employee, EmployeeWorkType workType,
                                    std::int32_t collectedXp, std::int32_t amount) {
    park::AddWork(employee.WorkLog, workType, collectedXp, static_cast<float>(amount));
}

// An empty optional means that the own park has not arrived yet, while an empty vector means that
// it has no teams. Callers should keep the two apart. The list comes from the park record, so it
// also covers teams that are not in _teams.
std::optional<std::vector<park::EmployeeContract>> EmployeeManager::OwnParkContracts() const {
    if (!_ownPark) {
        return std::nullopt;
    }
    std::vector<park::EmployeeContract> contracts;
    // The time is read once, so all contracts in the list are measured against the same moment.
    const std::int64_t now = NowSeconds();
    for (const std::unique_ptr<park::VOEmployeeTeam>& team : _ownPark->EmployeeTeams) {
        if (team != nullptr) {
            contracts.push_back(park::EmployeeContract{team->Id, team->RemainingSeconds(now), team->Expired});
        }
    }
    return contracts;
}

// Looks the team up by id and hands it to the expiry command. An id that is no longer in _teams,
// for example because the team was removed in the meantime, is only logged.
void EmployeeManager::ExpireEmployeeTeam(const kernel::MongoId& teamId) {
    park::VOEmployeeTeam* team = FindTeam(teamId.ToString());
    if (team == nullptr) {
        kernel::Logger::Log("[Staff] no team " + teamId.ToString() + " to expire", kernel::LogLevel::Warning);
        return;
    }
    std::make_shared<ExpireEmployeeCommand>(*this, *team)->Execute();
}

} // namespace mirelon::features
