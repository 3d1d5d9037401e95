#pragma once

#include "kernel/values/RandomGenerator.h"
#include "movement/PathGroups.h"
#include "movement/agents/IAgentBehaviour.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>

namespace mirelon::world {
class CellSet;
}

namespace mirelon::movement {

class PathNetwork;

// An animal's fallback: inside its enclosure it alternates one walk (two random paths) with one
// pause of 5 to 7 s, walks again instead of pausing while crowded, returns to the nearest
// walkable cell of its enclosure when it stands where animals may not, and walks home from a
// neighbouring enclosure. An idle-only animal (in a foreign park) only pauses.
class AnimalStrollBehaviour : public IAgentBehaviour {
public:
    static constexpr std::int32_t MIN_IDLE_DELAY = 1;
    static constexpr std::int32_t MAX_IDLE_DELAY = 2;
    static constexpr std::int32_t MIN_IDLE_DURATION = 5;
    static constexpr std::int32_t MAX_IDLE_DURATION = 8;
    // The pause of an animal that finds no walkable cell of its enclosure.
    static constexpr float LostIdleDuration = 15.0f;

    // pathNetwork is borrowed; random draws in [min, max) (the engine's shared generator).
    AnimalStrollBehaviour(PathNetwork& pathNetwork, PathGroups pathGroup, bool idleOnly,
                          kernel::RandomRange random);

    void FillQueue(JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                   IActorController* ctrl) override;
    void ResetTime() override {}

    // Queues a priority walk from the cell to the nearest cell free for the group among
    // enclosureCells and answers it; none when there is no such cell.
    std::optional<world::Cell> MoveToNearestPathCell(world::Cell cell, JobQueue& behaviourJobs,
                                                     const world::CellSet* enclosureCells);

    bool IdleOnly() const { return _idleOnly; }
    PathGroups PathGroup() const { return _pathGroup; }

private:
    void Walk(JobQueue& queue, world::GameEntity& owner, world::GameEntity& home, world::Cell cell,
              IActorController& ctrl);
    void Pause(JobQueue& queue);

    PathNetwork& _pathNetwork;
    PathGroups _pathGroup;
    bool _idleOnly;
    kernel::RandomRange _random;
    std::int32_t _idleDelayCounter = 0;
    float _nextIdle;
};

} // namespace mirelon::movement
