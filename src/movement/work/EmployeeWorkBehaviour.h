#pragma once

#include "movement/Path.h"
#include "movement/PathGroups.h"
#include "movement/agents/IAgentBehaviour.h"
#include "platform/scene/SceneRef.h"
#include "world/grid/Cell.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::park {
struct VOEmployee;
} // namespace mirelon::park
namespace mirelon::world {
class EntityModule;
class GameEntityType;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::movement {

class FollowPathJob;
class HeldSpot;
class IActionSpot;
class IJobProvider;
class JobType;
class PathNetwork;
class WorldActionSpot;
struct SpotArrival;
struct NearestWork;
struct WorkJob;
struct WorkProvider;

// What the three professions share: an employee works only while it stands on a path or a path
// border, its team is known and its contract has at least a second left; then the profession
// looks for one piece of work near it and queues the walk there. Work that is found is reserved
// at its provider so that no other employee takes it.
class EmployeeWorkBehaviour : public IAgentBehaviour {
public:
    // Work lies at a grid distance below this from the employee's cell.
    static constexpr double SearchRadius = 24.0;
    // Routes with more nodes are refused (the zookeeper's park-wide search aside).
    static constexpr std::size_t LongestRoute = 25;
    // Where an employee may stand to start work, and where its action spots may stand.
    static constexpr PathGroups WorkCells = PathGroups::ParkPaths | PathGroups::PathBorders;

    // clock: the server-corrected time the contracts are read with; without it nobody works.
    EmployeeWorkBehaviour(PathNetwork& pathNetwork, world::IEntityManager& entityManager,
                          const kernel::DateUtils* clock);
    ~EmployeeWorkBehaviour() override;

    // Adds at most one job, and only to an empty queue.
    void FillQueue(JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                   IActorController* ctrl) final;
    void ResetTime() override {}

protected:
    // The profession's search; the common checks have passed and the queue is empty.
    virtual void QueueWork(JobQueue& queue) = 0;

    world::GameEntity* Owner() const { return _owner; }
    // Null when the owner has no spatial module.
    std::optional<world::Cell> EmployeeCell() const;
    park::VOEmployee* EmployeeRecord() const;
    bool IsWorkCell(world::Cell cell) const;
    bool InRange(world::Cell cell) const;
    // The closest of cells to the employee's cell by squared distance; the first one on ties.
    std::optional<world::Cell> ClosestTo(const std::vector<world::Cell>& cells) const;
    // The walk from the employee's cell to target, start first; none without a route or, when
    // limitLength, with more than LongestRoute nodes. A target closed to park paths is opened
    // for the search only.
    std::optional<Path> RouteTo(world::Cell target, bool limitLength = true);
    // Reserves the work under jobType for the employee, occupies its spot and queues the walk.
    void Commit(JobQueue& queue, WorkJob& found, const JobType& jobType);
    // The entity of the type nearest to the employee (by its closest occupied cell, the entity
    // index's order on ties) whose job provider offers job unreserved: placed entities with a
    // spatial module that accept passes, within the work area unless anywhere. None without one.
    std::optional<NearestWork>
    FindNearestWork(const world::GameEntityType& type, const JobType& job, bool anywhere,
                    const std::function<bool(const world::GameEntity&)>& accept) const;
    // The free spot of the provider whose cell is a work cell, nearest to the employee first.
    IActionSpot* NearestFreeSpot(IJobProvider& provider) const;
    // The walk to a provider's spot. On arrival, while the behaviour lives, the spot has not moved
    // and the provider still offers jobType, onArrival queues the work animation; otherwise, and
    // when the walk is aborted, the reservation of jobType is released and the spot freed.
    std::shared_ptr<FollowPathJob> WalkToSpot(Path path, const WorkProvider& work, IActionSpot* target,
                                              const JobType& jobType,
                                              std::function<void(const SpotArrival&)> onArrival);

    // Arrival handlers run after the walk; they check this before touching the behaviour.
    std::weak_ptr<int> Alive() const { return _alive; }
    // The agent module's queue the behaviour last filled; the work animations join it.
    JobQueue* Queue() const { return _queue; }

    PathNetwork& _pathNetwork;
    world::IEntityManager& _entityManager;

private:
    bool MayWork();

    const kernel::DateUtils* _clock;
    world::GameEntity* _owner = nullptr;
    JobQueue* _queue = nullptr;
    std::shared_ptr<int> _alive;
};

// A park object's job provider and the module that holds it: the walk's handlers keep the module
// weakly, so work whose object has gone is skipped.
struct WorkProvider {
    IJobProvider* provider = nullptr;
    std::weak_ptr<world::EntityModule> module;

    // The first module of the entity that is a job provider; none without one.
    static WorkProvider Of(const world::GameEntity& entity);
    // Null once the module has gone.
    IJobProvider* Lock(std::shared_ptr<world::EntityModule>& holder) const;
};

// The entity that has the work and its provider.
struct NearestWork {
    WorkProvider work;
    world::GameEntity* entity = nullptr;
};

// A search's result: the walk, the provider of the work and the spot it walks to (none for
// dropped waste). Nothing is reserved or occupied until the behaviour queues it.
struct WorkJob {
    std::shared_ptr<FollowPathJob> job;
    WorkProvider work;
    IActionSpot* spot = nullptr;

    explicit operator bool() const { return job != nullptr; }
    std::size_t PathLength() const;
};

// A spot held by a walk's handlers: a spot that is a scene component is held as a SceneRef and
// reads as gone once destroyed; other spots live as long as their provider.
class HeldSpot {
public:
    HeldSpot() = default;
    explicit HeldSpot(IActionSpot* spot);
    IActionSpot* Get() const;

private:
    IActionSpot* _spot = nullptr;
    platform::SceneRef<WorldActionSpot> _scene;
    bool _isScene = false;
};

// A walk to a spot has arrived: the provider (held for the call), the spot where it was, the spot
// as the work animation's handlers keep it, and what gives the work back.
struct SpotArrival {
    IJobProvider& provider;
    IActionSpot& spot;
    HeldSpot held;
    std::function<void()> giveBack;
};

// The spot's forward direction when it stands in a scene, else zero.
world::Vector3 SpotForward(const IActionSpot& spot);

// The unit grid step of a provider's job direction as a world vector (x, 0, y).
world::Vector3 JobDirection(world::Cell direction);

} // namespace mirelon::movement
