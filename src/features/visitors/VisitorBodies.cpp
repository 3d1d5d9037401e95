/*
 * Gives visitors a body in the current park and moves it by handing jobs to its agent. A paying
 * visitor passes through a chain of callbacks: WalkToCashier adds the entrance job, arrival adds
 * the give-away animation, and its end calls LeaveCashier, which after a wait frees the queue
 * place, sends the visitor into the park and lets the office take the price. LeavePark adds a walk
 * to the exit that ends in Remove. The later steps hold weak references and check them again
 * before use.
 */
#include "features/visitors/VisitorBodies.h"

#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/ServiceCatalog.h"
#include "movement/Path.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/QueueActionSpot.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "park/factories/CharacterFactories.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <cmath>

namespace mirelon::features {

namespace {

constexpr const char* Tag = "[Visitors] ";
constexpr movement::PathGroups Walkways =
    movement::PathGroups::ParkPaths | movement::PathGroups::EntrancePaths;

// Null when no park is current or its network is of another class. The entity manager is tested
// first because Current returns a reference and cannot report a missing park.
movement::PathNetwork* CurrentNetwork(park::IInstanceManager* instances) {
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return nullptr;
    }
    return dynamic_cast<movement::PathNetwork*>(&instances->Current().PathNetwork());
}

// From the visitor's cell (from fallback without one) to the target over the walkways; empty
// without a route.
movement::Path WalkTo(movement::PathNetwork* network, const world::GameEntity& visitor, world::Cell fallback,
                      world::Cell target) {
    if (network == nullptr) {
        return movement::Path();
    }
    const world::ISpatialModule* spatial = visitor.Spatial();
    const world::Cell from = spatial != nullptr ? spatial->GetCell() : fallback;
    return movement::Path::FromRoute(network->FindPath(from, target, Walkways));
}

// Both parameters are taken by value so that they live in the coroutine's own frame; references
// could dangle during the wait, after the caller has returned.
platform::Routine WaitThen(float seconds, std::function<void()> then) {
    co_await platform::WaitRealSeconds(seconds);
    then();
}

// Rounds down for the log: 12.7 gives 12.
std::string Whole(float value) {
    return std::to_string(static_cast<std::int64_t>(std::floor(value)));
}

} // namespace

// An empty random falls back to the object's own generator. This needs _generator declared ahead
// of _random, as members are built in declaration order.
ParkVisitorBodies::ParkVisitorBodies(kernel::Later<park::IInstanceManager> instances,
                                     kernel::Later<park::IFactoryManager> factories,
                                     kernel::Later<platform::RoutineHost> routines,
                                     kernel::RandomRange random)
    : _instances(std::move(instances)), _factories(std::move(factories)), _routines(std::move(routines)),
      _random(random ? std::move(random) : _generator.AsRange()) {}

// Null when a service, the park or the factory is missing, and also when creating or adding the
// entity throws, so callers must test the result.
std::shared_ptr<world::GameEntity> ParkVisitorBodies::CreateVisitor(const std::string& modelId) {
    park::IInstanceManager* instances = _instances.Get();
    park::IFactoryManager* factories = _factories.Get();
    if (instances == nullptr || factories == nullptr || instances->CurrentEntityManager() == nullptr) {
        return nullptr;
    }
    auto* factory = factories->GetFactory<park::VisitorFactory>();
    if (factory == nullptr) {
        return nullptr;
    }
    try {
        park::Instance& current = instances->Current();
        std::shared_ptr<world::GameEntity> visitor =
            factory->CreateEntity(modelId, &current.PathNetwork(), nullptr);
        current.EntityManager().AddEntity(visitor, true);
        return visitor;
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string(Tag) + "no visitor " + modelId + ": " + e.what());
        return nullptr;
    }
}

// Uses the park paths alone, without the entrance paths that the walks in and out also allow.
// Without a factory the visitor stays where it is.
void ParkVisitorBodies::MoveToRandomPathCell(world::GameEntity& visitor) {
    park::IFactoryManager* factories = _factories.Get();
    auto* factory = factories != nullptr ? factories->GetFactory<park::VisitorFactory>() : nullptr;
    if (factory != nullptr) {
        factory->MoveCharacterToRandomPathCell(visitor,
                                               static_cast<std::uint32_t>(movement::PathGroups::ParkPaths));
    }
}

movement::QueueActionSpot* ParkVisitorBodies::EntranceSpot(TicketOfficeModule& office) {
    const auto& spots = office.ActionSpots();
    if (!spots) {
        return nullptr;
    }
    for (movement::IActionSpot* spot : *spots) {
        // The cast passes over null entries and spots of other classes until it meets the first
        // queue spot.
        if (auto* queue = dynamic_cast<movement::QueueActionSpot*>(spot)) {
            return queue;
        }
    }
    return nullptr;
}

bool ParkVisitorBodies::HasEntranceSpot(TicketOfficeModule& office) {
    return EntranceSpot(office) != nullptr;
}

// The visitor must not be null. If the spot, agent or network is missing, aborted runs at once,
// before this method returns.
void ParkVisitorBodies::WalkToCashier(const std::shared_ptr<world::GameEntity>& visitor,
                                      TicketOfficeModule& office, float ticketPrice,
                                      std::function<void()> atCashier, std::function<void()> aborted) {
    movement::QueueActionSpot* spot = EntranceSpot(office);
    auto* agent = visitor->GetModule<movement::AgentModule>();
    movement::PathNetwork* network = CurrentNetwork(_instances.Get());
    if (spot == nullptr || agent == nullptr || network == nullptr) {
        if (aborted) {
            aborted();
        }
        return;
    }
    // The callbacks run later, when visitor, office or spot may be gone, so they capture no strong
    // reference. An office without an owner leaves weakOffice empty: the visitor still walks in,
    // but no price is taken.
    const std::weak_ptr<world::GameEntity> weakVisitor = visitor;
    world::GameEntity* officeOwner = office.Owner();
    const std::weak_ptr<world::GameEntity> weakOffice =
        officeOwner != nullptr ? officeOwner->weak_from_this() : std::weak_ptr<world::GameEntity>();
    const auto spotRef = platform::RefTo(*spot);
    auto reached = [this, weakVisitor, weakOffice, spotRef, ticketPrice, atCashier = std::move(atCashier)] {
        const std::shared_ptr<world::GameEntity> who = weakVisitor.lock();
        movement::QueueActionSpot* at = spotRef.Get();
        auto* walker = who != nullptr ? who->GetModule<movement::AgentModule>() : nullptr;
        if (who == nullptr || at == nullptr || walker == nullptr) {
            return;
        }
        auto finished = [this, weakVisitor, weakOffice, spotRef, ticketPrice] {
            const std::shared_ptr<world::GameEntity> payer = weakVisitor.lock();
            if (movement::QueueActionSpot* queue = spotRef.Get(); payer != nullptr && queue != nullptr) {
                LeaveCashier(payer, *queue, weakOffice, ticketPrice);
            }
        };
        walker->AddBehaviourJob(
            std::make_shared<movement::SpecialAnimationJob>(GiveAwayAnimation, std::move(finished), nullptr),
            false);
        // Called once the animation job is handed over, not when the animation ends; that end
        // starts LeaveCashier instead.
        if (atCashier) {
            atCashier();
        }
    };
    agent->AddBehaviourJob(std::make_shared<movement::EnterParkJob>(
                               platform::SceneRef<movement::IQueueSpot>(spot, spot->Owner().AliveToken()),
                               visitor, network, std::move(reached), std::move(aborted)),
                           true);
}

// The price is taken after the wait, not on arrival. Each step checks its own objects: a visitor
// gone by then neither leaves the queue nor walks on, yet the office still takes the price.
void ParkVisitorBodies::LeaveCashier(const std::shared_ptr<world::GameEntity>& visitor,
                                     movement::QueueActionSpot& spot,
                                     const std::weak_ptr<world::GameEntity>& office, float ticketPrice) {
    const std::weak_ptr<world::GameEntity> weakVisitor = visitor;
    const auto spotRef = platform::RefTo(spot);
    auto goOn = [this, weakVisitor, spotRef, office, ticketPrice] {
        const std::shared_ptr<world::GameEntity> who = weakVisitor.lock();
        // A disposed visitor that still exists is taken out of the queue as well; just the walk
        // below needs one that is not disposed.
        if (movement::QueueActionSpot* queue = spotRef.Get(); queue != nullptr && who != nullptr) {
            queue->Dequeue(who);
        }
        if (who != nullptr && !who->Disposed()) {
            if (auto* agent = who->GetModule<movement::AgentModule>()) {
                // The upper bound is exclusive, so x runs from 34 to 41 and arrivals spread over
                // eight cells.
                const world::Cell target =
                    world::Cell::GetCell(_random(IntoParkMinX, IntoParkMaxX), IntoParkY);
                // The target doubles as the fallback start, so a visitor without a spatial module
                // is routed from the target to itself.
                agent->AddBehaviourJob(std::make_shared<movement::FollowPathJob>(
                                           WalkTo(CurrentNetwork(_instances.Get()), *who, target, target),
                                           true, nullptr, nullptr),
                                       false);
            }
        }
        const std::shared_ptr<world::GameEntity> officeEntity = office.lock();
        auto* till = officeEntity != nullptr && !officeEntity->Disposed()
                         ? officeEntity->GetModule<TicketOfficeModule>()
                         : nullptr;
        if (till != nullptr) {
            till->VisitorReachedTicketOffice(ticketPrice);
            platform::EngineLog::Info(std::string(Tag) + "a visitor paid " + Whole(ticketPrice) + " at " +
                                      till->Name() + " and walks into the park");
        }
    };
    if (platform::RoutineHost* host = _routines.Get()) {
        host->Start(WaitThen(WaitAtCashier, std::move(goOn)));
    } else {
        // Without a host nothing can run the wait, so the steps follow at once and the visitor
        // does not hold up the queue.
        goOn();
    }
}

// True means the walk was handed over, not that the visitor has gone. False means there is no
// agent: Remove will not follow from here, and the body stays until the caller removes it.
bool ParkVisitorBodies::LeavePark(const std::shared_ptr<world::GameEntity>& visitor) {
    auto* agent = visitor->GetModule<movement::AgentModule>();
    if (agent == nullptr) {
        return false;
    }
    const world::Cell exit = world::Cell::GetCell(ExitCellX, ExitCellY);
    const std::weak_ptr<world::GameEntity> weak = visitor;
    auto gone = [this, weak] {
        if (std::shared_ptr<world::GameEntity> who = weak.lock()) {
            Remove(who);
        }
    };
    // The same callback fills both of the job's slots, so whichever runs takes the body out of the
    // park.
    agent->AddBehaviourJob(
        std::make_shared<movement::LeaveParkJob>(
            WalkTo(CurrentNetwork(_instances.Get()), *visitor, exit, exit), true, gone, gone, false),
        false);
    return true;
}

// Nothing happens for a disposed visitor or without a current park.
void ParkVisitorBodies::Remove(const std::shared_ptr<world::GameEntity>& visitor) {
    park::IInstanceManager* instances = _instances.Get();
    world::IEntityManager* entities = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (entities != nullptr && !visitor->Disposed()) {
        entities->RemoveEntity(visitor, false);
    }
}

// RegisterInstance gets a bare pointer, so the returned shared pointer must be kept for as long as
// the service is used. No random source is passed, so the bodies draw from their own generator.
void AddVisitorBodyServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto bodies = std::make_shared<ParkVisitorBodies>(kernel::Later<park::IInstanceManager>(services),
                                                          kernel::Later<park::IFactoryManager>(services),
                                                          kernel::Later<platform::RoutineHost>(services));
        services.RegisterInstance<IVisitorBodies>(std::nullopt, bodies.get());
        return bodies;
    });
}

} // namespace mirelon::features
