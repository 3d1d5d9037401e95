/*
 * Sends one zookeeper to care for an enclosure. Call picks the zookeeper, works out where its
 * walks will end, chooses a free action spot near that point and finds a route before it reserves
 * anything. The rest runs as a chain of jobs on the zookeeper's agent: the walk, a work animation
 * on arrival, then the booking through the provider's DoJob. The spot's occupied flag is set just
 * before the walk is queued and cleared by whichever callback ends the chain. Those callbacks run
 * later, so they look up the zookeeper, provider and spot again.
 */
#include "features/enclosures/jobs/ZookeeperCall.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IMessageBus.h"
#include "movement/IActorController.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/motion/MotionMath.h"
#include "movement/work/EmployeeWorkBehaviour.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/EmployeeRecords.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace mirelon::features {

namespace {

// Compared with a squared distance, so two positions count as the same when they lie less than
// 1e-5 apart.
constexpr float kSamePoint = 1e-10f;

std::string CellText(world::Cell cell) {
    return "(" + std::to_string(cell.X()) + ", " + std::to_string(cell.Y()) + ")";
}

// Drops the fractions of x and z, which undoes the half-cell offset RouteTo adds: a walk ending at
// (12.5, 0, 7.5) gives cell (12, 7).
world::Cell CellOf(world::Vector3 position) {
    return world::Cell::GetCell(static_cast<std::int64_t>(std::trunc(position.x)),
                                static_cast<std::int64_t>(std::trunc(position.z)));
}

// The free spot of the provider nearest to the start by squared cell distance, first on ties,
// that stands where employees may stand.
movement::IActionSpot* NearestFreeSpot(movement::IJobProvider& provider, world::Cell start,
                                       const movement::PathNetwork& paths) {
    std::vector<movement::IActionSpot*> spots = provider.ActionSpots();
    // The comparator below dereferences both spots, so null entries have to go before the sort.
    std::erase(spots, nullptr);
    // A stable sort keeps the provider's order among spots at equal distance, which makes the
    // choice repeatable.
    std::stable_sort(spots.begin(), spots.end(),
                     [&](const movement::IActionSpot* a, const movement::IActionSpot* b) {
                         return a->Cell().DistanceSqrExact(start) < b->Cell().DistanceSqrExact(start);
                     });
    for (movement::IActionSpot* spot : spots) {
        // A spot reserved by an earlier call counts as occupied, so two called zookeepers are not
        // sent to the same one. The next nearest is tried instead.
        if (!spot->Occupied() && paths.IsCellFree(spot->Cell(), movement::EmployeeWorkBehaviour::WorkCells)) {
            return spot;
        }
    }
    return nullptr;
}

// The walk from start to target over the park paths, start first; empty without a route. A target
// closed to park paths is opened for this search only.
movement::Path RouteTo(movement::PathNetwork& paths, world::Cell start, world::Cell target) {
    // Stays empty when the target was open already. The closing step below relies on that, or it
    // would shut a cell that other walkers could use before the search.
    world::CellSet opened;
    if (paths.IsCellBlocked(target, movement::PathGroups::ParkPaths)) {
        opened.Add(target);
        paths.SetAccessibleCells(&opened, movement::PathGroups::ParkPaths);
    }
    movement::Path path;
    for (const movement::RouteNode& node : paths.FindPath(start, target, movement::PathGroups::ParkPaths)) {
        // Each node goes in at the front, which turns the order of the search result round. The
        // offset aims at the middle of the cell: node (3, 8) becomes (3.5, 0, 8.5).
        path.JoinFront({static_cast<float>(node.X) + 0.5f, 0.0f, static_cast<float>(node.Y) + 0.5f});
    }
    // Has to run before the return whether or not a route was found, since the accessibility
    // belongs to the shared path network and would otherwise stay changed.
    if (!opened.Empty()) {
        paths.SetInaccessibleCells(&opened, movement::PathGroups::ParkPaths);
    }
    return path;
}

} // namespace

std::vector<world::GameEntity*> EnclosureZookeeperCall::Zookeepers(const world::IEntityManager& entities) {
    std::vector<world::GameEntity*> found;
    // Every entity is asked: employee characters carry no kind of their own in the entity index.
    for (const world::GameEntityPtr& entity : entities.GetEntities()) {
        const auto* data = entity != nullptr ? entity->GetModule<park::EmployeeDataProvider>() : nullptr;
        // Entities without a spatial module are left out here, which lets Nearest call Spatial()
        // on its input without a check.
        if (data != nullptr && data->Data().TemplateId() == ZookeeperTemplate &&
            entity->Spatial() != nullptr) {
            found.push_back(entity.get());
        }
    }
    return found;
}

world::GameEntity* EnclosureZookeeperCall::Nearest(const std::vector<world::GameEntity*>& zookeepers,
                                                   world::Cell to) {
    world::GameEntity* nearest = nullptr;
    double best = 0;
    for (world::GameEntity* zookeeper : zookeepers) {
        const double distance = zookeeper->Spatial()->GetCell().Distance(to);
        // The strict comparison keeps the earlier zookeeper on a tie: distances 5, 3, 3 select the
        // second one.
        if (nearest == nullptr || distance < best) {
            nearest = zookeeper;
            best = distance;
        }
    }
    return nearest;
}

std::optional<world::Cell> EnclosureZookeeperCall::WalkStart(world::GameEntity& zookeeper) {
    auto* agent = zookeeper.GetModule<movement::AgentModule>();
    std::shared_ptr<movement::FollowPathJob> walk;
    if (agent != nullptr) {
        // Searches from the back of the queue, so the walk found is the last one the agent will
        // make. Other kinds of job fail the cast and are passed over.
        for (auto it = agent->BehaviorJobs().rbegin(); it != agent->BehaviorJobs().rend() && !walk; ++it) {
            walk = std::dynamic_pointer_cast<movement::FollowPathJob>(*it);
        }
        if (!walk) {
            walk = std::dynamic_pointer_cast<movement::FollowPathJob>(agent->CurrentJob());
        }
    }
    // The destination is read only from a path that has nodes; a walk without them falls through
    // to the actor's own position.
    if (walk && !walk->GetPath().Nodes().empty()) {
        return CellOf(walk->DestinationPosition());
    }
    // A walk without nodes ends where the actor stands.
    if (walk && agent->Controller() != nullptr) {
        return CellOf(agent->Controller()->GetPosition());
    }
    if (const world::ISpatialModule* spatial = zookeeper.Spatial()) {
        return spatial->GetCell();
    }
    return std::nullopt;
}

EnclosureZookeeperCall::Outcome EnclosureZookeeperCall::Call(world::GameEntity& enclosure,
                                                             const Services& services) {
    const world::ISpatialModule* spatial = enclosure.Spatial();
    if (services.Entities == nullptr || spatial == nullptr) {
        return Outcome::NoZookeeper;
    }
    const world::Cell centre = spatial->OccupiedCells().CenterCell();
    world::GameEntity* zookeeper = Nearest(Zookeepers(*services.Entities), centre);
    auto* agent = zookeeper != nullptr ? zookeeper->GetModule<movement::AgentModule>() : nullptr;
    if (agent == nullptr) {
        return Outcome::NoZookeeper;
    }
    // Published before a spot or route is looked for, so the text also appears when the call ends
    // in NoSpot or NoRoute. An expired sender skips the text but not the walk.
    if (services.Bus != nullptr && !services.Sender.Ref().expired()) {
        services.Bus->Publish(park::ShowTextEffectMessageMessage(
            services.Sender, content::Loca::Get(CalledText), {}, centre, "", true));
    }
    const movement::WorkProvider work = movement::WorkProvider::Of(enclosure);
    const std::optional<world::Cell> start = WalkStart(*zookeeper);
    // Stays null if the provider, the path network or the start is missing. Passing the check
    // below therefore proves that all three exist, and the later dereferences depend on it.
    movement::IActionSpot* spot = work.provider != nullptr && services.Paths != nullptr && start
                                      ? NearestFreeSpot(*work.provider, *start, *services.Paths)
                                      : nullptr;
    if (spot == nullptr) {
        platform::EngineLog::Info(
            "[Zookeeper] called to the enclosure at " + CellText(centre) + ": no free spot of " +
            std::to_string(work.provider != nullptr ? work.provider->ActionSpots().size() : 0) +
            (start ? " from " + CellText(*start) : std::string(", no start")));
        return Outcome::NoSpot;
    }
    movement::Path path = RouteTo(*services.Paths, *start, spot->Cell());
    if (path.Nodes().empty()) {
        // No route, no walk: an empty path would let the zookeeper work where it stands.
        platform::EngineLog::Info("[Zookeeper] no route from " + CellText(*start) + " to the spot " +
                                  CellText(spot->Cell()) + " of the enclosure");
        return Outcome::NoRoute;
    }
    platform::EngineLog::Info("[Zookeeper] called: walking from " + CellText(*start) + " to the spot " +
                              CellText(spot->Cell()) + " of the enclosure at " + CellText(centre) + ", " +
                              std::to_string(path.Nodes().size()) + " steps");
    // Reserved only after the route is known, so the early returns above have nothing to undo, and
    // before the walk is queued, so a further call made meanwhile passes this spot over.
    spot->Occupied(true);
    // Remembered by value, so that the arrival can tell whether the spot has moved during the
    // walk.
    const world::Vector3 target = spot->Position();
    const movement::HeldSpot held(spot);
    // A weak reference, as the queued callbacks must not keep the zookeeper alive if it is
    // removed.
    const std::weak_ptr<world::GameEntity> keeper = zookeeper->weak_from_this();
    // The spot is held through its provider: once the enclosure has gone, nothing is touched.
    auto freeSpot = [work, held] {
        std::shared_ptr<world::EntityModule> holder;
        // The holder is filled by Lock and stays in scope while the spot is touched; held.Get() is
        // asked only after the provider is known to exist.
        if (work.Lock(holder) != nullptr) {
            if (movement::IActionSpot* still = held.Get()) {
                still->Occupied(false);
            }
        }
    };
    auto arrived = [keeper, work, held, target, freeSpot] {
        std::shared_ptr<world::EntityModule> holder;
        movement::IJobProvider* provider = work.Lock(holder);
        movement::IActionSpot* still = provider != nullptr ? held.Get() : nullptr;
        const std::shared_ptr<world::GameEntity> zookeeper = keeper.lock();
        auto* agent = zookeeper != nullptr ? zookeeper->GetModule<movement::AgentModule>() : nullptr;
        // The order matters: a null spot is ruled out before its position is read, and a non-null
        // one implies a non-null provider for the HasJob call. HasJob is asked now because the
        // need may have been met during the walk.
        if (still == nullptr || agent == nullptr ||
            movement::SquaredDistance(still->Position(), target) >= kSamePoint ||
            !provider->HasJob(movement::JobType::AnimalKeeping())) {
            platform::EngineLog::Info("[Zookeeper] arrived: the spot moved or no care is left, no work");
            freeSpot();
            return;
        }
        auto finished = [keeper, work, held] {
            std::shared_ptr<world::EntityModule> holding;
            movement::IJobProvider* site = work.Lock(holding);
            const std::shared_ptr<world::GameEntity> worker = keeper.lock();
            if (site == nullptr) {
                return;
            }
            // The spot is given back before the care is booked. If the spot has gone but the
            // provider remains, the care is still booked.
            if (movement::IActionSpot* taken = held.Get()) {
                taken->Occupied(false);
            }
            auto* data = worker != nullptr ? worker->GetModule<park::EmployeeDataProvider>() : nullptr;
            platform::EngineLog::Info("[Zookeeper] cared for the enclosure");
            // The employee may be null here, when the zookeeper or its data has gone by the end of
            // the animation, so an implementation of DoJob has to expect that.
            site->DoJob(movement::JobType::AnimalKeeping(), data != nullptr ? &data->Data() : nullptr);
        };
        // Goes in front of the queue, so that the care follows the arrival directly and does not
        // wait behind walks queued by later calls.
        agent->AddBehaviourJobInFront(std::make_shared<movement::SpecialAnimationJob>(
                                          "Work",
                                          movement::JobDirection(provider->GetJobDirection(still->Cell())),
                                          still->Position(), nullptr, nullptr, std::move(finished), nullptr),
                                      false);
    };
    // An aborted walk gives the spot back, so that the next call or employee can take it.
    agent->AddBehaviourJob(std::make_shared<movement::FollowPathJob>(
                               std::move(path), true, std::move(arrived), freeSpot, false, nullptr, nullptr),
                           false);
    return Outcome::Walking;
}

} // namespace mirelon::features
