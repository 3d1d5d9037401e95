/*
 * Carries out three zookeeper jobs as server commands: meeting an animal need, refilling an
 * enclosure object and collecting the XP stored in one. Constructors copy the ids to send and hold
 * the entity, ValidateExecution refuses work that lacks an id, a team or an animal it needs, and
 * ExecuteCommand relies on those checks having passed. Meeting a need and collecting XP end in
 * UpdateWorkLog, which credits the employee; the refill changes the object's charges in
 * OnCommandAdded and logs no XP.
 */
#include "features/staff/ZookeeperWorkCommands.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/InvariantCulture.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/SystemLog.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellSet.h"

#include <array>
#include <charconv>
#include <cmath>

namespace mirelon::features {

namespace {

const char* NeedName(park::AnimalNeedType type) {
    // These names become part of the statistics keys and of the refusal texts, so changing one
    // starts a different statistic.
    switch (type) {
    case park::AnimalNeedType::Care:
        return "care";
    case park::AnimalNeedType::Food:
        return "food";
    case park::AnimalNeedType::Play:
        return "play";
    }
    return "unknown";
}

// The server credits the work to the employee of that team; without either it could not.
server::CommandResult CheckEmployee(const park::VOEmployee& employee) {
    if (employee.Id.IsNull() || employee.Id.ToString().empty()) {
        return server::CommandResult::Refused("the employee has no server id");
    }
    if (employee.EmployeeTeamId.empty()) {
        return server::CommandResult::Refused("the employee has no team");
    }
    return server::CommandResult::Passed();
}

EmployeeWorkLogBase BaseOf(const park::VOEmployee& employee) {
    // Waste is just the starting work type: the need and XP commands replace it in ExecuteCommand
    // with the type that belongs to the need. The refill command leaves it as it is.
    return EmployeeWorkLogBase{employee.Id.ToString(), park::EmployeeWorkType::Waste,
                               employee.EmployeeTeamId};
}

// The result points into the animal's template and is null when that kind of animal does not have
// the need.
const park::AnimalNeedInfo* NeedInfoOf(const AnimalDataProvider& animal, park::AnimalNeedType type) {
    for (const park::AnimalNeedInfo& info : animal.Template().NeedsInfo) {
        if (info.NeedType == type) {
            return &info;
        }
    }
    return nullptr;
}

std::shared_ptr<world::GameEntity> Hold(world::GameEntity* owner) {
    // Sharing ownership keeps the entity alive as long as the command, even if it leaves the park
    // in the meantime.
    return owner != nullptr ? owner->shared_from_this() : nullptr;
}

world::Cell CentreOf(const world::GameEntity* entity) {
    // An entity that is null, has no spatial module or occupies no cells gives the default cell
    // instead of a centre.
    const world::ISpatialModule* spatial = entity != nullptr ? entity->Spatial() : nullptr;
    return spatial != nullptr && !spatial->OccupiedCells().Empty() ? spatial->OccupiedCells().CenterCell()
                                                                   : world::Cell();
}

std::string PercentText(float value) {
    // Whole values go through the integer text, because to_chars picks the shortest form and would
    // write 100000 as 1e+05. A value such as 12.5 takes the path below and keeps its fraction,
    // with a point in every locale.
    if (std::isfinite(value) && value == std::trunc(value)) {
        return kernel::InvariantCulture::ToText(static_cast<std::int64_t>(value));
    }
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

} // namespace

// --- meeting a need ---------------------------------------------------------------------------

SatisfyAnimalNeedEmployeeWorkLogCommand::SatisfyAnimalNeedEmployeeWorkLogCommand(
    IEnclosureNeed& need, park::VOEmployee& employee, park::IOfflineEmployees& employees)
    : _need(need), _employee(employee), _employees(employees), _base(BaseOf(employee)),
      _needType(NeedName(need.NeedType())) {
    // The need interface does not lead to its entity, so the cast crosses over to the module
    // interface of the same object. A need that is no module, or has no owner, leaves the
    // container null and the instance id empty, which ValidateExecution refuses.
    const auto* module = dynamic_cast<const world::IGameEntityModule*>(&need);
    world::GameEntity* owner = module != nullptr ? module->Owner() : nullptr;
    if (owner != nullptr) {
        _entity = owner->shared_from_this();
        _container = owner->GetModule<EnclosureContainerModule>();
        if (const auto* enclosure = owner->GetModule<EnclosureDataProvider>()) {
            _instanceId = enclosure->Id();
        }
    }
}

server::CommandResult SatisfyAnimalNeedEmployeeWorkLogCommand::ValidateExecution() const {
    if (server::CommandResult employee = CheckEmployee(_employee); !employee.Ok()) {
        return employee;
    }
    // Covers an owner that lacks either of the two enclosure modules as well as an enclosure whose
    // id is still empty.
    if (_container == nullptr || _instanceId.empty()) {
        return server::CommandResult::Refused("the need belongs to no enclosure with a server id");
    }
    const std::vector<AnimalDataProvider*> animals = _container->GetContainedModules<AnimalDataProvider>();
    // The first animal speaks for the whole enclosure: its template gives the XP and its entity is
    // passed to the reset. ExecuteCommand uses both without checking again, so these tests must
    // stay in step with it.
    if (animals.empty() || animals.front()->Owner() == nullptr) {
        return server::CommandResult::Refused("enclosure " + _instanceId + " holds no animal");
    }
    if (NeedInfoOf(*animals.front(), _need.NeedType()) == nullptr) {
        return server::CommandResult::Refused(std::string("the animals of enclosure ") + _instanceId +
                                              " have no " + _needType + " need");
    }
    return server::CommandResult::Passed();
}

void SatisfyAnimalNeedEmployeeWorkLogCommand::ExecuteCommand() {
    const park::AnimalNeedType need = _need.NeedType();
    const std::vector<AnimalDataProvider*> animals = _container->GetContainedModules<AnimalDataProvider>();
    // The need's XP counts once per animal, so 5 XP with 4 animals makes 20. The pointer is used
    // unchecked because ValidateExecution has found this entry.
    const std::int32_t total =
        NeedInfoOf(*animals.front(), need)->Xp * static_cast<std::int32_t>(animals.size());
    EnclosureObjectNeedModule* object = nullptr;
    for (EnclosureObjectNeedModule* candidate :
         _container->GetContainedModules<EnclosureObjectNeedModule>()) {
        // The loop does not stop at a match, so the last object of this need with at least one
        // charge is used.
        if (candidate->NeedType() == need && candidate->Charges() >= 1) {
            object = candidate;
        }
    }
    _clientXp = total;
    if (object != nullptr) {
        // A charged object works out the XP from the total and then loses one charge. Without such
        // an object the need is still met and the plain total counts.
        _clientXp = object->CalculateXp(total);
        object->ConsumeCharge();
    }
    if (_statistics != nullptr) {
        // Counts the need twice, once under its own name, such as animal_need_food_complete, and
        // once in the sum over the needs.
        _statistics->IncrementStat(std::string("animal_need_") + _needType + "_complete", 1);
        _statistics->IncrementStat("animal_need_complete", 1);
    }
    _need.ResetNeed(*animals.front()->Owner());
    // The work type has to be set before the booking below, which files the XP under it as one
    // piece of work.
    _base.WorkType = park::WorkTypeOfNeed(need);
    _employees.UpdateWorkLog(_employee, _base.WorkType, _clientXp, 1);
}

// --- refilling an object -----------------------------------------------------------------------

RechargeEnclosureObjectNeedModuleWorkLogCommand::RechargeEnclosureObjectNeedModuleWorkLogCommand(
    EnclosureObjectNeedModule& object, EnclosureDataProvider& enclosure, park::VOEmployee& employee)
    : _object(object), _enclosure(enclosure), _employee(employee), _base(BaseOf(employee)),
      _objectId(object.Id()), _entity(Hold(object.Owner())) {}

server::CommandResult RechargeEnclosureObjectNeedModuleWorkLogCommand::ValidateExecution() const {
    if (server::CommandResult employee = CheckEmployee(_employee); !employee.Ok()) {
        return employee;
    }
    if (_objectId.empty()) {
        return server::CommandResult::Refused("the enclosure object has no server id");
    }
    return server::CommandResult::Passed();
}

// Empty on purpose, as the refill itself happens in OnCommandAdded.
void RechargeEnclosureObjectNeedModuleWorkLogCommand::ExecuteCommand() {}

void RechargeEnclosureObjectNeedModuleWorkLogCommand::OnCommandAdded() {
    // The charges are validated before the refill, and the log line comes last so that it reports
    // the count after it.
    _object.ValidateCharges();
    _object.ReCharge();
    platform::EngineLog::Info("[Staff] zookeeper " + _base.EmployeeId + " refilled object " + _objectId +
                              " in enclosure " + _enclosure.Id() + ": " + std::to_string(_object.Charges()) +
                              " charges");
}

// --- collecting stored XP ----------------------------------------------------------------------

ZookeeperCollectXpWorkLogCommand::ZookeeperCollectXpWorkLogCommand(EnclosureObjectNeedModule& object,
                                                                   park::VOEmployee& employee,
                                                                   AnimalDataProvider* animal,
                                                                   park::IOfflineEmployees& employees,
                                                                   ZookeeperXpServices services)
    : _services(services), _object(object), _employee(employee), _animal(animal), _employees(employees),
      _base(BaseOf(employee)), _objectId(object.Id()), _entity(Hold(object.Owner())) {}

server::CommandResult ZookeeperCollectXpWorkLogCommand::ValidateExecution() const {
    if (server::CommandResult employee = CheckEmployee(_employee); !employee.Ok()) {
        return employee;
    }
    if (_objectId.empty()) {
        return server::CommandResult::Refused("the enclosure object has no server id");
    }
    return server::CommandResult::Passed();
}

void ZookeeperCollectXpWorkLogCommand::ExecuteCommand() {
    std::int32_t baseXp = _object.Xp();
    auto* bonuses = _services.Bonuses;
    if (_animal != nullptr && bonuses != nullptr) {
        // The need bonus joins the base, so the park and premium bonuses are worked out from the
        // raised amount, but not from each other. With 100 stored, a need bonus of 20, a park
        // bonus of 12 and a premium bonus of 30, the base is 120 and the result 162.
        baseXp +=
            bonuses->GetAnimalNeedBonusXp(_object.Xp(), _animal->Template(), park::AnimalNeedType::Food);
    }
    _clientXp = baseXp;
    if (_animal != nullptr) {
        // Remembered now for the texts shown later. Both texts depend on bonuses that need an
        // animal, so without one the centre is not used.
        _centre = CentreOf(_object.DataProviderModule().EnclosureEntity().get());
        if (_animal->IsInNativePark()) {
            _clientXp += _animal->GetParkXpBonus(baseXp);
            _nativeText = true;
        }
        if (const park::IPremiumAccountBonusManager* premium = _services.Premium) {
            if (const auto bonus = premium->GetActiveEnclosureXpBonus(park::PremiumXpBonusType::PlayCareFood,
                                                                      _animal->AllowedEnclosureType())) {
                // Doubles as the flag for the premium text: it stays empty when no bonus is
                // active, and PublishExecutionMessages then skips the effect.
                _premiumPercent = bonus->XpPercent;
                _clientXp += bonus->GetBonusXp(baseXp);
            }
        }
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(StatisticName, 1);
    }
    _base.WorkType = park::WorkTypeOfNeed(_object.NeedType());
    platform::EngineLog::Info(
        "[Staff] zookeeper " + _base.EmployeeId + " collected " + std::to_string(_clientXp) +
        " XP stored in object " + _objectId +
        (_premiumPercent ? ", the premium need bonus of " + std::to_string(*_premiumPercent) + " % included"
                         : std::string()));
    _employees.UpdateWorkLog(_employee, _base.WorkType, _clientXp, 1);
    // Emptying the object keeps the same XP from being collected twice. It must come after the
    // reads of the stored XP at the top.
    _object.Xp(0);
}

// Shows the bonuses that ExecuteCommand recorded, so it has to run after it. The premium effect
// gets an offset of 30 when it stands alone and 0 once the park text has been published at the
// same cell.
void ZookeeperCollectXpWorkLogCommand::PublishExecutionMessages() {
    float offsetY = 30.0f;
    if (_nativeText && _messageBus != nullptr) {
        const auto* constants = _services.Constants;
        // A missing constant, or no constants service, gives 0 as the percentage. This number is
        // for display; the XP itself came from the animal's own calculation.
        const float percent =
            constants != nullptr && constants->HasConstant(AnimalDataProvider::ParkXpBonusConstant)
                ? constants->GetNumber(AnimalDataProvider::ParkXpBonusConstant)
                : 0.0f;
        _messageBus->Publish(park::ShowTextEffectMessageMessage(
            shared_from_this(),
            server::ReplaceToken(_services.Loca, "park_xp_bonus_texteffect", "percent", PercentText(percent)),
            {0.47f, 0.95f, 0.53f, 1.0f}, _centre, "", false));
        offsetY = 0.0f;
    }
    if (_premiumPercent) {
        // Without the bonus service the premium text is left out, while the XP already booked
        // stays as it is.
        if (auto* bonuses = _services.Bonuses) {
            bonuses->ShowPremiumNeedXpEffect(*_premiumPercent, "xp_bonus_animal_need", _centre, 0.0f,
                                             offsetY);
        }
    }
}

} // namespace mirelon::features
