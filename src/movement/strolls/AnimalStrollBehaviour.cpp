/*
 * Keeps an animal walking and resting inside its enclosure by filling its job queue once that has
 * run empty. FillQueue settles which enclosure counts as home, then picks one outcome: a pause, a
 * return to walkable ground, or a walk. The rhythm lives in _idleDelayCounter and _nextIdle: walks
 * raise the count, and a pause resets it and draws a new threshold.
 */
#include "movement/strolls/AnimalStrollBehaviour.h"

#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/PathNetwork.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IdleJob.h"
#include "movement/strolls/StrollPaths.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/entities/ISpatialModule.h"

#include <array>
#include <memory>
#include <utility>

namespace mirelon::movement {

namespace {

std::shared_ptr<world::GameEntity> EnclosureAt(const world::GameEntity& owner, world::Cell cell) {
    const std::array<world::GameEntityType, 1> types{world::GameEntityTypes::ENCLOSURES()};
    const world::EntitySequence found = owner.EntityManager().GetNonGroundEntitiesAtOfTypes(cell, types);
    return found.empty() ? nullptr : found.front();
}

// Home by membership, wherever the animal stands; EnclosureAt answers by location instead.
std::shared_ptr<world::GameEntity> HomeOf(const world::GameEntity& owner) {
    const auto* member = owner.GetModule<world::IObjectInEnclosureModule>();
    return member != nullptr ? member->EnclosureEntity() : nullptr;
}

void SetIdle(IActorController& ctrl, bool idle) {
    if (IAnimator* animator = ctrl.Animator()) {
        animator->SetBool("Idle", idle);
    }
}

} // namespace

// _nextIdle is drawn from _random, so _random must stay declared before it: members are
// initialised in declaration order.
AnimalStrollBehaviour::AnimalStrollBehaviour(PathNetwork& pathNetwork, PathGroups pathGroup, bool idleOnly,
                                             kernel::RandomRange random)
    : _pathNetwork(pathNetwork), _pathGroup(pathGroup), _idleOnly(idleOnly), _random(std::move(random)),
      _nextIdle(static_cast<float>(_random(MIN_IDLE_DELAY, MAX_IDLE_DELAY))) {}

void AnimalStrollBehaviour::FillQueue(JobQueue& queue, world::GameEntity* owner, float,
                                      IActorController* ctrl) {
    if (owner == nullptr || ctrl == nullptr || !queue.empty()) {
        return;
    }
    const world::GameEntityState state = owner->CurrentState();
    if (state == world::GameEntityState::Selected || state == world::GameEntityState::Pet) {
        return;
    }
    std::shared_ptr<world::GameEntity> home = HomeOf(*owner);
    // An animal without a membership takes the enclosure under it as home. An idle-only one may go
    // on with home still null, so its branch below has to return before home is dereferenced.
    if (!home && !_idleOnly) {
        if (owner->Spatial() != nullptr) {
            home = EnclosureAt(*owner, owner->Spatial()->GetCell());
        }
        if (!home) {
            return;
        }
    }
    const world::Cell cell = CellUnder(ctrl->GetPosition());
    if (_idleOnly) {
        Pause(queue);
        return;
    }
    if (_pathNetwork.IsCellBlocked(cell, PathGroups::Enclosure)) {
        const world::ISpatialModule* homeSpatial = home->Spatial();
        if (homeSpatial == nullptr || !MoveToNearestPathCell(cell, queue, &homeSpatial->OccupiedCells())) {
            // Without a job the queue would stay empty and the same search would run again on the
            // next refill.
            queue.push_back(std::make_shared<IdleJob>(LostIdleDuration));
        }
        return;
    }
    // The count is compared as it was before this refill, then raised. With _nextIdle at 1, the
    // first refill sees 0 and walks, the second sees 1 and pauses. Crowded refills raise it too,
    // so the first uncrowded one after them pauses.
    const std::int32_t walksSincePause = _idleDelayCounter++;
    const bool crowded = !ctrl->AvoidanceActorControllers().empty();
    if (_nextIdle > static_cast<float>(walksSincePause) || crowded) {
        Walk(queue, *owner, *home, cell, *ctrl);
        return;
    }
    Pause(queue);
}

void AnimalStrollBehaviour::Walk(JobQueue& queue, world::GameEntity& owner, world::GameEntity& home,
                                 world::Cell cell, IActorController& ctrl) {
    queue.push_back(std::make_shared<FollowPathJob>(ctrl.GetRandomPath(_pathNetwork, _pathGroup, 8), false,
                                                    nullptr, nullptr, false));
    std::shared_ptr<world::GameEntity> standingIn = EnclosureAt(owner, cell);
    if (!standingIn) {
        standingIn = HomeOf(owner);
    }
    // Compared by identity. On a cell outside any enclosure a member counts as being at home,
    // while an animal without a membership has null here and is sent back.
    if (standingIn.get() != &home) {
        const world::ISpatialModule* homeSpatial = home.Spatial();
        if (homeSpatial == nullptr) {
            return;
        }
        if (!MoveToNearestPathCell(cell, queue, &homeSpatial->OccupiedCells())) {
            // With no free cell at home, the walk heads for the centre of its occupied cells
            // without asking the network for a route.
            queue.push_back(
                std::make_shared<FollowPathJob>(StraightPath(cell, homeSpatial->OccupiedCells().CenterCell()),
                                                false, nullptr, nullptr, true));
        }
        return;
    }
    Path second = ctrl.GetRandomPath(_pathNetwork, _pathGroup, 5);
    // Fewer than two nodes give no stretch to walk, so the idle flag is set and the first path
    // stays the only job. Otherwise the flag is cleared, as an earlier call may have left it on.
    if (second.Nodes().size() < 2) {
        SetIdle(ctrl, true);
        return;
    }
    SetIdle(ctrl, false);
    queue.push_back(std::make_shared<FollowPathJob>(std::move(second), false, nullptr, nullptr, false));
}

void AnimalStrollBehaviour::Pause(JobQueue& queue) {
    _idleDelayCounter = 0;
    _nextIdle = static_cast<float>(_random(MIN_IDLE_DELAY, MAX_IDLE_DELAY));
    queue.push_back(
        std::make_shared<IdleJob>(static_cast<float>(_random(MIN_IDLE_DURATION, MAX_IDLE_DURATION))));
}

std::optional<world::Cell>
AnimalStrollBehaviour::MoveToNearestPathCell(world::Cell cell, JobQueue& queue,
                                             const world::CellSet* enclosureCells) {
    const std::optional<world::Cell> nearest =
        _pathNetwork.GetNearestFreeCell(_pathGroup, cell, enclosureCells);
    if (!nearest) {
        return std::nullopt;
    }
    queue.push_back(
        std::make_shared<FollowPathJob>(StraightPath(cell, *nearest), false, nullptr, nullptr, true));
    return nearest;
}

} // namespace mirelon::movement
