/*
 * Builds the job that takes a visitor through the line at a counter, ending in a hand-over, a
 * refusal at the head or a give-up. MakeVisitorQueueWalk marks the spot and gathers what the
 * callbacks need in one shared QueueWalkState, on which the queue job's callbacks run Arrived or
 * GiveUp. Arrived asks atHead and, on a yes, queues the give-away animation, whose completion runs
 * handOver and then gives up the place in line. Visitor and counter are held weakly, so they are
 * locked again before each use.
 */
#include "features/visitors/VisitorQueueWalk.h"

#include "movement/agents/AgentModule.h"
#include "movement/jobs/QueueActionSpot.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"

namespace mirelon::features {

namespace {

using SpotRef = platform::SceneRef<movement::QueueActionSpot>;

void LeaveLine(const SpotRef& spot, const std::shared_ptr<world::GameEntity>& visitor) {
    if (movement::QueueActionSpot* at = spot.Get(); at != nullptr && visitor != nullptr) {
        at->Dequeue(visitor);
    }
}

// Parameters are taken by value: the coroutine resumes after its caller has returned, when
// references could dangle. The visitor is locked only after the wait, and LeaveLine ignores one
// that has died.
platform::Routine LeaveLineLater(std::weak_ptr<world::GameEntity> visitor, SpotRef spot) {
    co_await platform::WaitRealSeconds(VisitorQueueVisit::WaitAfterGiveAway);
    LeaveLine(spot, visitor.lock());
}

// Shared by the walk's callbacks, which outlive the call that made them.
struct QueueWalkState {
    std::weak_ptr<world::GameEntity> visitor;
    SpotRef spot;
    world::Vector3 remembered;
    kernel::Later<platform::RoutineHost> routines;
    std::weak_ptr<int> alive;
    VisitorQueueVisit visit;

    // Spot and line are released even when the asking behaviour is gone; only gaveUp depends on
    // `alive`.
    void GiveUp(const std::shared_ptr<world::GameEntity>& who) {
        if (movement::QueueActionSpot* at = spot.Get()) {
            at->Occupied(false);
        }
        LeaveLine(spot, who);
        if (!alive.expired() && visit.gaveUp) {
            visit.gaveUp();
        }
    }

    void Arrived(const std::shared_ptr<QueueWalkState>& self) {
        const std::shared_ptr<world::GameEntity> who = visitor.lock();
        movement::QueueActionSpot* at = spot.Get();
        if (alive.expired() || who == nullptr || at == nullptr) {
            return;
        }
        // Compares squared lengths, so the limit is a shift of 0.00001 units: a counter moved by
        // 0.001 gives 1e-6 and ends the visit.
        const world::Vector3 moved = at->Position() - remembered;
        if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z >= 1e-10f) {
            GiveUp(who);
            return;
        }
        world::GameEntity* counter = at->OwnerEntity();
        auto* agent = who->GetModule<movement::AgentModule>();
        // The order matters: atHead is asked only once counter and agent are known to exist. A
        // refusal does not call gaveUp, so the asker's own state stays as it was.
        if (counter == nullptr || agent == nullptr || !visit.atHead || !visit.atHead(*who, *counter)) {
            at->Occupied(false);
            LeaveLine(spot, who);
            return;
        }
        // The counter may vanish while the animation plays; handOver is then skipped, but the
        // visitor still leaves the line.
        const std::weak_ptr<world::GameEntity> weakCounter = counter->shared_from_this();
        auto finished = [self, weakCounter] {
            const std::shared_ptr<world::GameEntity> payer = self->visitor.lock();
            const std::shared_ptr<world::GameEntity> target = weakCounter.lock();
            const bool live = !self->alive.expired();
            if (live && payer != nullptr && target != nullptr && self->visit.handOver) {
                self->visit.handOver(*payer, *target);
            }
            if (platform::RoutineHost* host = live ? self->routines.Get() : nullptr) {
                host->Start(LeaveLineLater(self->visitor, self->spot));
            } else {
                LeaveLine(self->spot, payer);
            }
        };
        // The animation frees the spot when it completes.
        agent->AddBehaviourJob(std::make_shared<movement::SpecialAnimationJob>(
                                   VisitorQueueVisit::GiveAwayAnimation, at->Forward(), at->Position(), at,
                                   nullptr, std::move(finished), nullptr),
                               false);
    }
};

} // namespace

std::shared_ptr<movement::IBehaviourJob>
MakeVisitorQueueWalk(movement::QueueActionSpot& spot, world::GameEntity& visitor,
                     movement::PathNetwork& network, kernel::Later<platform::RoutineHost> routines,
                     std::weak_ptr<int> alive, VisitorQueueVisit visit) {
    // Marked before the walk starts, so a search that skips occupied spots passes this one over
    // while the visitor is still on its way.
    spot.Occupied(true);
    const std::shared_ptr<world::GameEntity> held = visitor.shared_from_this();
    auto state = std::make_shared<QueueWalkState>(QueueWalkState{
        held, platform::RefTo(spot), spot.Position(), routines, std::move(alive), std::move(visit)});
    auto arrived = [state] { state->Arrived(state); };
    auto aborted = [state] { state->GiveUp(state->visitor.lock()); };
    return std::make_shared<movement::WaitInQueueJob>(
        platform::SceneRef<movement::IQueueSpot>(&spot, spot.Owner().AliveToken()), held, &network,
        std::move(arrived), std::move(aborted));
}

} // namespace mirelon::features
