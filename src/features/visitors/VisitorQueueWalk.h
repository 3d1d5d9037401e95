#pragma once

#include "kernel/services/ServiceManager.h"

#include <functional>
#include <memory>

namespace mirelon::movement {
class IBehaviourJob;
class PathNetwork;
class QueueActionSpot;
} // namespace mirelon::movement
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// What a visitor does in the line at a counter (a store's till, a waste bin).
struct VisitorQueueVisit {
    static constexpr float WaitAfterGiveAway = 2.0f; // real seconds before the visitor leaves the line
    static constexpr const char* GiveAwayAnimation = "GiveAway";

    // At the head, the counter where it was: whether the visitor hands over (the give-away plays);
    // false: it leaves the line at once.
    std::function<bool(world::GameEntity& visitor, world::GameEntity& counter)> atHead;
    // The give-away has played: the hand-over itself.
    std::function<void(world::GameEntity& visitor, world::GameEntity& counter)> handOver;
    // The visitor gave up: its walk ended before the head, or the counter was moved meanwhile.
    std::function<void()> gaveUp;
};

// The walk of a visitor into the spot's line. The spot is marked occupied now and freed whenever
// the visitor leaves without its give-away; a visitor that gives up or is refused leaves the
// line at once (a visitor gone elsewhere must not hold its place), one that handed over leaves it
// WaitAfterGiveAway real seconds later on the routine host (at once without one). Callbacks stop
// once `alive` has expired: the behaviour that asked is gone.
std::shared_ptr<movement::IBehaviourJob>
MakeVisitorQueueWalk(movement::QueueActionSpot& spot, world::GameEntity& visitor,
                     movement::PathNetwork& network, kernel::Later<platform::RoutineHost> routines,
                     std::weak_ptr<int> alive, VisitorQueueVisit visit);

} // namespace mirelon::features
