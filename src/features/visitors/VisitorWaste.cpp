/*
 * Decides what a strolling visitor does with its waste: carry it to a bin close by or drop it on
 * the path. FillQueue acts only on an empty job queue and adds at most one job, trying
 * FindWasteBinInArea for new waste and falling back to FindCellToDropWaste. The bin route runs
 * through MakeVisitorQueueWalk and ends in AddWasteToBin, the other through an animation that
 * spawns the waste. Both finish later through callbacks holding a bare `this`, so `_alive` must be
 * checked before they touch the behaviour.
 */
#include "features/visitors/VisitorWaste.h"

#include "features/buildings/waste/IWasteManager.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "features/visitors/VisitorQueueWalk.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/QueueActionSpot.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "park/buildings/BuildingDataProvider.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>

namespace mirelon::features {

namespace {

// Used for the visitor's own cell as well as for a bin's queue spot, so both ends of the walk are
// judged by the same ground.
constexpr movement::PathGroups VisitorGround =
    movement::PathGroups::ParkPaths | movement::PathGroups::PathBorders;

// A visitor without a mood module is left as it is.
void ChangeMood(world::GameEntity& visitor, Mood mood) {
    if (auto* moods = visitor.GetModule<IVisitorMood>()) {
        moods->ChangeMood(mood);
    }
}

} // namespace

// --- VisitorWasteBehaviour ---

VisitorWasteBehaviour::VisitorWasteBehaviour(movement::PathNetwork& pathNetwork,
                                             movement::PathGroups pathGroup, VisitorWasteModule& wasteModule,
                                             world::IEntityManager& entityManager,
                                             const world::IParkInstanceView* instances)
    : HumanStrollBehaviour(pathNetwork, pathGroup), _visitorWasteModule(wasteModule),
      _entityManager(entityManager), _instances(instances) {}

void VisitorWasteBehaviour::FillQueue(movement::JobQueue& behaviourJobs, world::GameEntity* owner,
                                      float /*dtime*/, movement::IActorController* /*ctrl*/) {
    if (!behaviourJobs.empty() || owner == nullptr || owner->Spatial() == nullptr) {
        return;
    }
    // The cell is read once and serves as the centre of the bin search and as the place to drop
    // the waste, even if the visitor has moved by the time the animation ends.
    const world::Cell cell = owner->Spatial()->GetCell();
    if (!_pathNetwork.IsCellFree(cell, VisitorGround)) {
        return;
    }
    // RequestWaste reports through isNew whether the unit is new. Only a new unit gets a bin
    // search; one requested again goes straight to the drop, so a visitor turned away at a bin
    // does not look for another.
    bool isNew = false;
    if (!_visitorWasteModule.RequestWaste(isNew)) {
        return;
    }
    // In a park that is not the player's own, no job is made. Without an instance view the check
    // is skipped and the park is treated like an own one.
    if (_instances != nullptr && !_instances->IsOwn()) {
        return;
    }
    std::shared_ptr<movement::IBehaviourJob> job = isNew ? FindWasteBinInArea(*owner, cell) : nullptr;
    if (job == nullptr) {
        job = FindCellToDropWaste(*owner, cell);
    }
    if (job != nullptr) {
        behaviourJobs.push_back(std::move(job));
    }
}

std::shared_ptr<movement::IBehaviourJob> VisitorWasteBehaviour::FindWasteBinInArea(world::GameEntity& visitor,
                                                                                   world::Cell from) {
    // Takes the first usable spot in the entity manager's order, not the nearest one. A bin
    // exactly BinReach away is already too far, since the comparison is strict.
    for (const world::GameEntityPtr& building :
         _entityManager.GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        if (building == nullptr || building->CurrentState() == world::GameEntityState::Placing ||
            building->Spatial() == nullptr) {
            continue;
        }
        auto* bin = building->GetModule<WasteBinModule>();
        if (bin == nullptr || !(building->Spatial()->GetCell().Distance(from) < BinReach)) {
            continue;
        }
        for (movement::IActionSpot* candidate : bin->ActionSpots()) {
            // Visitors queue only at queue spots.
            auto* spot = dynamic_cast<movement::QueueActionSpot*>(candidate);
            // An occupied spot already has a visitor walking to it or being served, so the search
            // goes on to the bin's next spot.
            if (spot == nullptr || spot->Occupied() ||
                !_pathNetwork.IsCellFree(spot->Cell(), VisitorGround)) {
                continue;
            }
            VisitorQueueVisit visit;
            // The walk tests `_alive` before it calls any of these three lambdas, which is what
            // makes capturing `this` valid. atHead only decides; the bin is changed later, in
            // handOver.
            visit.atHead = [this](world::GameEntity&, world::GameEntity& counter) {
                // A full or missing bin: the visitor keeps its unit and decides again next turn.
                const auto* target = counter.GetModule<WasteBinModule>();
                return _visitorWasteModule.HasWaste() && target != nullptr && target->HasJob("wastebins");
            };
            // The module is looked up again because the animation has run since atHead agreed.
            visit.handOver = [this](world::GameEntity& who, world::GameEntity& counter) {
                if (auto* target = counter.GetModule<WasteBinModule>()) {
                    AddWasteToBin(*target, who);
                }
            };
            // Given up or moved: the unit stays pending for someone else.
            visit.gaveUp = [this] { _visitorWasteModule.WasteDropped(); };
            kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
            return MakeVisitorQueueWalk(*spot, visitor, _pathNetwork,
                                        locator != nullptr ? kernel::Later<platform::RoutineHost>(*locator)
                                                           : kernel::Later<platform::RoutineHost>(),
                                        _alive, std::move(visit));
        }
    }
    return nullptr;
}

std::shared_ptr<movement::IBehaviourJob>
VisitorWasteBehaviour::FindCellToDropWaste(world::GameEntity& visitor, world::Cell at) {
    IWasteManager& manager = _visitorWasteModule.WasteManager();
    const auto& spawned = manager.GetSpawnedWaste();
    // One piece of waste per cell: if (3, 4) already has an entry, a visitor there settles its
    // unit at once, with no animation, no new waste and no change of mood.
    if (std::any_of(spawned.begin(), spawned.end(), [at](const auto& entry) { return entry.first == at; })) {
        _visitorWasteModule.WasteDropped();
        return nullptr;
    }
    ChangeMood(visitor, Mood::ANGRY);
    // Copied into the lambda, since `_alive` itself could not be read once the behaviour is
    // destroyed.
    const std::weak_ptr<int> alive = _alive;
    return std::make_shared<movement::SpecialAnimationJob>(
        GiveAwayAnimation,
        [this, alive, at] {
            if (alive.expired()) {
                return;
            }
            // A null result only skips the log line; the unit is settled either way, so the
            // visitor does not stay stuck with it.
            if (_visitorWasteModule.WasteManager().DropWaste(at) != nullptr) {
                platform::EngineLog::Info("[Visitors] a visitor dropped its waste on the path at (" +
                                          std::to_string(at.X()) + ", " + std::to_string(at.Y()) + ")");
            }
            _visitorWasteModule.WasteDropped();
        },
        nullptr);
}

void VisitorWasteBehaviour::AddWasteToBin(WasteBinModule& bin, world::GameEntity& visitor) {
    // Room is checked again on hand-over, as others may have filled the bin meanwhile. With a cap
    // of 10, a bin at 9 takes the unit and one at 10 leaves everything unchanged, mood included.
    if (bin.CurrentWaste() >= bin.WasteCap()) {
        return;
    }
    std::make_shared<AddWasteToBinCommand>(bin, &_visitorWasteModule, 1)->Execute();
    // Logged after Execute, so the count is the one the command left behind.
    platform::EngineLog::Info("[Visitors] a visitor put its waste into the bin " + bin.Building().Id() +
                              " (" + std::to_string(bin.CurrentWaste()) + " of " +
                              std::to_string(bin.WasteCap()) + ")");
    if (_visitorWasteModule.Owner() != nullptr) {
        ChangeMood(visitor, Mood::HAPPY);
    }
}

} // namespace mirelon::features
