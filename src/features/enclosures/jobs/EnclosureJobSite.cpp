/*
 * Answers whether an enclosure has work for an employee, carries out the care job and tells where
 * to stand and which way to face. Each query starts from the owner entity and has a fallback when
 * there is none. Work comes from two places: need modules on the enclosure entity itself, and
 * object need modules on the entities it contains. HasJob and DoJob read the same two sources, so
 * a new kind of care work has to be added to both.
 */
#include "features/enclosures/jobs/EnclosureJobSite.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/services/IMessageBus.h"
#include "park/records/AnimalNeedType.h"
#include "platform/core/Log.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"

namespace mirelon::features {

namespace {

// An enclosure without a container module counts as empty. The result is a copy of the list, so
// callers loop over their own vector.
std::vector<world::GameEntityPtr> Contents(const world::GameEntity& enclosure) {
    const auto* container = enclosure.GetModule<world::IEnclosureContainerModule>();
    return container != nullptr ? container->ContainedEntities() : std::vector<world::GameEntityPtr>();
}

} // namespace

EnclosureJobSite::EnclosureJobSite(EnclosureDataProvider& enclosure, Services services)
    : _enclosure(enclosure), _services(std::move(services)) {}

bool EnclosureJobSite::ContainsAnimals() const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return false;
    }
    for (const world::GameEntityPtr& held : Contents(*owner)) {
        if (held != nullptr && held->HasModule<world::IAnimalDataProvider>()) {
            return true;
        }
    }
    return false;
}

// One held entity can contribute several modules. The pointers are borrowed from the held
// entities, so use them at once and do not store them.
std::vector<EnclosureObjectNeedModule*> EnclosureJobSite::ObjectNeeds() const {
    std::vector<EnclosureObjectNeedModule*> modules;
    if (const world::GameEntity* owner = Owner()) {
        for (const world::GameEntityPtr& held : Contents(*owner)) {
            if (held == nullptr) {
                continue;
            }
            for (EnclosureObjectNeedModule* module : held->GetModules<EnclosureObjectNeedModule>()) {
                modules.push_back(module);
            }
        }
    }
    return modules;
}

std::vector<IEnclosureNeed*> EnclosureJobSite::Needs() const {
    world::GameEntity* owner = Owner();
    return owner != nullptr ? owner->GetModules<IEnclosureNeed>().ToVector() : std::vector<IEnclosureNeed*>();
}

// An enclosure still being placed, or one without animals, offers no job of either type, even if
// its objects are out of charges.
bool EnclosureJobSite::HasJob(std::string_view jobType) const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->CurrentState() == world::GameEntityState::Placing || !ContainsAnimals()) {
        return false;
    }
    if (jobType == EnclosureJob) {
        return true;
    }
    if (jobType != CareJob) {
        return false;
    }
    for (const IEnclosureNeed* need : Needs()) {
        if (need->NeedActive()) {
            return true;
        }
    }
    for (const EnclosureObjectNeedModule* object : ObjectNeeds()) {
        // One object is enough. With 3 charges and 0 XP it gives no work; with 0 charges, or with
        // 1 XP, it does.
        if (object->Xp() >= 1 || object->Charges() == 0) {
            return true;
        }
    }
    return false;
}

// Only the care job does anything here. Placement state and the presence of animals are not
// checked again, as HasJob covers them.
void EnclosureJobSite::DoJob(std::string_view jobType, park::VOEmployee* employee) {
    world::GameEntity* owner = Owner();
    if (jobType != CareJob || owner == nullptr) {
        return;
    }
    // The work log is fetched anew on each call. Without it the method returns before any panel is
    // closed or any object is touched.
    IZookeeperWorkLog* work = _services.WorkLog ? _services.WorkLog() : nullptr;
    if (work == nullptr) {
        platform::EngineLog::Warning("[Enclosures] no zookeeper work log: the care of enclosure " +
                                     _enclosure.Id() + " is not booked");
        return;
    }
    // Stays null when no held entity has this module, and is then passed on as null with the
    // collected XP.
    AnimalDataProvider* firstAnimal = nullptr;
    for (const world::GameEntityPtr& held : Contents(*owner)) {
        if (held != nullptr && (firstAnimal = held->GetModule<AnimalDataProvider>()) != nullptr) {
            break;
        }
    }
    for (EnclosureObjectNeedModule* object : ObjectNeeds()) {
        // The two checks are independent: an object with 0 charges and 2 XP is first recharged,
        // then has its XP collected.
        if (object->Charges() == 0) {
            work->RechargeEnclosureObject(employee, _enclosure, *object);
        }
        if (object->Xp() >= 1) {
            work->CollectXp(employee, *object, firstAnimal);
        }
    }
    for (IEnclosureNeed* need : Needs()) {
        // HasJob is true as soon as one need is active, so the others may be idle and are skipped.
        if (!need->NeedActive()) {
            continue;
        }
        // The bus is optional: without it no panel is closed, but the need is still satisfied.
        if (_services.Bus != nullptr) {
            // The player's panel of that need closes before the zookeeper meets it.
            switch (need->NeedType()) {
            case park::AnimalNeedType::Care:
                _services.Bus->Publish(kernel::ToggleCareInterfaceMessage(_sender, owner, false));
                break;
            case park::AnimalNeedType::Play:
                _services.Bus->Publish(kernel::TogglePlayInterfaceMessage(_sender, owner, false));
                break;
            case park::AnimalNeedType::Food:
                _services.Bus->Publish(kernel::ToggleFeedInterfaceMessage(_sender, false, owner, false));
                break;
            }
        }
        work->SatisfyAnimalNeed(employee, *need);
    }
}

// Falls back to the given cell when there is no owner, no spatial module or no closest cell.
world::Cell EnclosureJobSite::ClosestCell(world::Cell from) const {
    const world::GameEntity* owner = Owner();
    const world::ISpatialModule* spatial = owner != nullptr ? owner->Spatial() : nullptr;
    const std::optional<world::Cell> closest =
        spatial != nullptr ? spatial->OccupiedCells().GetClosest(from) : std::nullopt;
    return closest.value_or(from);
}

// Each axis is reduced to -1, 0 or 1: from (2, 7) with closest cell (5, 3) the result is (1, -1).
// When ClosestCell returns the start itself, the result is (0, 0). The differences are taken in 64
// bits so that far apart coordinates cannot overflow.
world::Cell EnclosureJobSite::GetJobDirection(world::Cell from) const {
    const world::Cell to = ClosestCell(from);
    auto sign = [](std::int64_t d) { return static_cast<std::int32_t>((d > 0) - (d < 0)); };
    return world::Cell::GetCell(sign(std::int64_t{to.X()} - from.X()), sign(std::int64_t{to.Y()} - from.Y()));
}

// No value means the spots cannot be determined, which differs from an empty list, where the
// border exists but has no spot cells.
std::optional<std::vector<world::Cell>> EnclosureJobSite::ActionSpotCells() const {
    world::GameEntity* owner = Owner();
    auto* border = owner != nullptr ? owner->GetModule<world::BorderModule>() : nullptr;
    if (border == nullptr || owner->EntityComponent() == nullptr) {
        return std::nullopt;
    }
    const world::CellSet& cells = border->SpotCellsWithCorners();
    return std::vector<world::Cell>(cells.begin(), cells.end());
}

} // namespace mirelon::features
