#include "features/visitors/VisitorWaste.h"

#include "features/buildings/waste/IWasteManager.h"
#include "features/buildings/waste/WasteBinModule.h"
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

constexpr movement::PathGroups VisitorGround =
    movement::PathGroups::ParkPaths | movement::PathGroups::PathBorders;

void ChangeMood(world::GameEntity& visitor, Mood mood) {
    if (auto* moods = visitor.GetModule<IVisitorMood>()) {
        moods->ChangeMood(mood);
    }
}

platform::Routine LeaveQueueLater(std::weak_ptr<world::GameEntity> visitor,
                                  platform::SceneRef<movement::QueueActionSpot> spot) {
    co_await platform::WaitRealSeconds(VisitorWasteBehaviour::WaitAfterGiveAway);
    const std::shared_ptr<world::GameEntity> held = visitor.lock();
    if (movement::QueueActionSpot* queue = spot.Get(); queue != nullptr && held != nullptr) {
        queue->Dequeue(held);
    }
}

} // namespace

// --- VisitorWasteModule ---

bool VisitorWasteModule::RequestWaste(bool& isNew) {
    isNew = false;
    if (_hasWaste) {
        if (!_wasteManager.HasWaste()) {
            WasteDropped();
        }
    } else if (_wasteManager.HasWaste()) {
        _hasWaste = true;
        _wasteManager.ReservedWaste(_wasteManager.ReservedWaste() + 1);
        isNew = true;
    }
    return _hasWaste;
}

void VisitorWasteModule::WasteDropped() {
    if (!_hasWaste) {
        return;
    }
    _hasWaste = false;
    _wasteManager.ReservedWaste(_wasteManager.ReservedWaste() - 1);
}

void VisitorWasteModule::Dispose() {
    WasteDropped();
}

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
    const world::Cell cell = owner->Spatial()->GetCell();
    if (!_pathNetwork.IsCellFree(cell, VisitorGround)) {
        return;
    }
    bool isNew = false;
    if (!_visitorWasteModule.RequestWaste(isNew)) {
        return;
    }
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
            if (spot == nullptr || spot->Occupied() ||
                !_pathNetwork.IsCellFree(spot->Cell(), VisitorGround)) {
                continue;
            }
            const world::Vector3 remembered = spot->Position();
            spot->Occupied(true);
            const std::shared_ptr<world::GameEntity> held = visitor.shared_from_this();
            const std::weak_ptr<int> alive = _alive;
            const std::weak_ptr<world::GameEntity> weakVisitor = held;
            const auto spotRef = platform::RefTo(*spot);
            auto arrived = [this, alive, weakVisitor, spotRef, remembered] {
                const std::shared_ptr<world::GameEntity> who = weakVisitor.lock();
                movement::QueueActionSpot* at = spotRef.Get();
                if (alive.expired() || who == nullptr || at == nullptr) {
                    return;
                }
                ArriveAtBin(who, *at, remembered);
            };
            auto aborted = [this, alive, spotRef] {
                if (movement::QueueActionSpot* at = spotRef.Get()) {
                    at->Occupied(false);
                }
                if (!alive.expired()) {
                    _visitorWasteModule.WasteDropped();
                }
            };
            return std::make_shared<movement::WaitInQueueJob>(
                platform::SceneRef<movement::IQueueSpot>(spot, spot->Owner().AliveToken()), held,
                &_pathNetwork, std::move(arrived), std::move(aborted));
        }
    }
    return nullptr;
}

void VisitorWasteBehaviour::ArriveAtBin(const std::shared_ptr<world::GameEntity>& visitor,
                                        movement::QueueActionSpot& spot, world::Vector3 remembered) {
    const world::Vector3 moved = spot.Position() - remembered;
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z >= 1e-10f) {
        // The bin was moved meanwhile: the unit stays pending for someone else.
        spot.Occupied(false);
        _visitorWasteModule.WasteDropped();
        spot.Dequeue(visitor);
        return;
    }
    world::GameEntity* owner = spot.OwnerEntity();
    WasteBinModule* bin = owner != nullptr ? owner->GetModule<WasteBinModule>() : nullptr;
    auto* agent = visitor->GetModule<movement::AgentModule>();
    if (!_visitorWasteModule.HasWaste() || bin == nullptr || !bin->HasJob("wastebins") || agent == nullptr) {
        spot.Occupied(false);
        spot.Dequeue(visitor);
        return;
    }
    const std::weak_ptr<world::GameEntity> weakVisitor = visitor;
    const std::weak_ptr<world::GameEntity> weakBin = owner->shared_from_this();
    const std::weak_ptr<int> alive = _alive;
    const auto spotRef = platform::RefTo(spot);
    auto finished = [this, alive, weakVisitor, weakBin, spotRef] {
        const std::shared_ptr<world::GameEntity> who = weakVisitor.lock();
        const std::shared_ptr<world::GameEntity> binEntity = weakBin.lock();
        if (!alive.expired() && who != nullptr && binEntity != nullptr) {
            if (auto* target = binEntity->GetModule<WasteBinModule>()) {
                AddWasteToBin(*target, *who);
            }
        }
        kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
        auto* host = locator != nullptr ? locator->GetService<platform::RoutineHost>() : nullptr;
        if (host != nullptr) {
            host->Start(LeaveQueueLater(weakVisitor, spotRef));
        } else if (movement::QueueActionSpot* at = spotRef.Get(); at != nullptr && who != nullptr) {
            at->Dequeue(who);
        }
    };
    agent->AddBehaviourJob(std::make_shared<movement::SpecialAnimationJob>(GiveAwayAnimation, spot.Forward(),
                                                                           spot.Position(), &spot, nullptr,
                                                                           std::move(finished), nullptr),
                           false);
}

std::shared_ptr<movement::IBehaviourJob>
VisitorWasteBehaviour::FindCellToDropWaste(world::GameEntity& visitor, world::Cell at) {
    IWasteManager& manager = _visitorWasteModule.WasteManager();
    const auto& spawned = manager.GetSpawnedWaste();
    if (std::any_of(spawned.begin(), spawned.end(), [at](const auto& entry) { return entry.first == at; })) {
        _visitorWasteModule.WasteDropped();
        return nullptr;
    }
    ChangeMood(visitor, Mood::ANGRY);
    const std::weak_ptr<int> alive = _alive;
    return std::make_shared<movement::SpecialAnimationJob>(
        GiveAwayAnimation,
        [this, alive, at] {
            if (alive.expired()) {
                return;
            }
            if (_visitorWasteModule.WasteManager().DropWaste(at) != nullptr) {
                platform::EngineLog::Info("[Visitors] a visitor dropped its waste on the path at (" +
                                          std::to_string(at.X()) + ", " + std::to_string(at.Y()) + ")");
            }
            _visitorWasteModule.WasteDropped();
        },
        nullptr);
}

void VisitorWasteBehaviour::AddWasteToBin(WasteBinModule& bin, world::GameEntity& visitor) {
    if (bin.CurrentWaste() >= bin.WasteCap()) {
        return;
    }
    std::make_shared<AddWasteToBinCommand>(bin, &_visitorWasteModule, 1)->Execute();
    platform::EngineLog::Info("[Visitors] a visitor put its waste into the bin " + bin.Building().Id() +
                              " (" + std::to_string(bin.CurrentWaste()) + " of " +
                              std::to_string(bin.WasteCap()) + ")");
    if (_visitorWasteModule.Owner() != nullptr) {
        ChangeMood(visitor, Mood::HAPPY);
    }
}

} // namespace mirelon::features
