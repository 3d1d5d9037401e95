/*
 * Lets an animal break off its stroll to eat or play. FillQueue notices a new cell, raises the
 * needs, rolls for each job and has WalkToSpot reserve a provider and queue the walk. On arrival
 * the walk's handler does the job and calls OnJobDone, which resets the need and parks the
 * animation in _unqueuedJobs until a later FillQueue delivers it. Handlers outlive the call that
 * made them, so they hold weak references and check them before use.
 */
#include "movement/needs/AnimalPossibilityJobBehaviour.h"

#include "movement/AnimationTriggerComponent.h"
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/PathNetwork.h"
#include "movement/actors/ActorSeams.h"
#include "movement/actors/AnimalActorController.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WorldActionSpot.h"
#include "movement/motion/MotionMath.h"
#include "movement/strolls/StrollPaths.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IObjectInEnclosureModule.h"
#include "world/entities/VisualGameEntityBinding.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/CellSet.h"
#include "world/seams/IGameEntityView.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace mirelon::movement {

namespace {

// Compared with squared distances, so it stands for a difference of 1e-5 units.
constexpr float kSamePoint = 1e-10f;

// The raw pointer serves the current call; the weak one is for handlers that run later, when the
// module may be gone.
struct FoundProvider {
    IJobProvider* provider = nullptr;
    std::weak_ptr<world::EntityModule> module;
};

// The enclosure's contents' modules that are providers, in the container's and module order.
FoundProvider FindProvider(world::GameEntity* animal, const JobType& jobType) {
    if (animal == nullptr) {
        return {};
    }
    const auto* member = animal->GetModule<world::IObjectInEnclosureModule>();
    const std::shared_ptr<world::GameEntity> enclosure =
        member != nullptr ? member->EnclosureEntity() : nullptr;
    const auto* container = enclosure ? enclosure->GetModule<world::IEnclosureContainerModule>() : nullptr;
    if (container == nullptr) {
        return {};
    }
    for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
        if (!contained) {
            continue;
        }
        for (const std::shared_ptr<world::EntityModule>& module : contained->Modules()) {
            auto* provider = dynamic_cast<IJobProvider*>(module.get());
            if (provider != nullptr && provider->HasJob(jobType) &&
                !provider->GetJobreservationHandler().IsReserved(jobType, animal)) {
                return {provider, module};
            }
        }
    }
    return {};
}

// The fraction is dropped towards zero, so 0.7 and -0.7 both become 0.
world::Cell Truncated(world::Vector3 v) {
    return world::Cell::GetCell(static_cast<std::int64_t>(v.x), static_cast<std::int64_t>(v.z));
}

// A zero vector comes back unchanged instead of being divided by its length.
world::Vector3 Normalised(world::Vector3 v) {
    const float length = Length(v);
    return length > 0.0f ? v * (1.0f / length) : v;
}

constexpr const char* kToyWheel = "enclosure_object_grass_toy_wheel";

// The provider's visual: the ancestor of its spot that the entity is bound to.
const platform::SceneObject* ProviderVisual(const WorldActionSpot* spot) {
    if (spot == nullptr) {
        return nullptr;
    }
    const auto* binding = spot->Owner().GetComponentInParent<world::VisualGameEntityBinding>(true);
    return binding != nullptr ? &binding->Owner() : nullptr;
}

bool IsToyWheel(const platform::SceneObject& visual) {
    const auto* binding = visual.GetComponent<world::VisualGameEntityBinding>();
    const world::GameEntity* entity = binding != nullptr ? binding->Entity() : nullptr;
    const world::IParkObjectDataProvider* data = entity != nullptr ? entity->Data() : nullptr;
    return data != nullptr && data->TemplateId() == kToyWheel;
}

IActorController* BodyController(world::GameEntity& animal) {
    world::IGameEntityView* view = animal.EntityComponent();
    return view != nullptr ? dynamic_cast<IActorController*>(view->Actor()) : nullptr;
}

} // namespace

// The starting probability of 1 is not what gets rolled: FillQueue calls OnNewCell first, which
// replaces it with the square of the need.
AnimalPossibilityJobBehaviour::AnimalPossibilityJobBehaviour(IJobProviderRegistry& jobProviderRegistry,
                                                             PathNetwork& pathNetwork,
                                                             PathGroups allowedPathGroups, NextDouble random,
                                                             Hooks hooks)
    : PossibilityJobBehaviour(jobProviderRegistry, pathNetwork, allowedPathGroups, std::move(random)),
      _hooks(std::move(hooks)), _jobPossiblities{{&JobType::AnimalEat(), "warten", 1.0f},
                                                 {&JobType::AnimalPlay(), "warten", 1.0f}},
      _needs{{JobType::AnimalEat(), NeedChangePerStep, 0.0f},
             {JobType::AnimalPlay(), NeedChangePerStep, 0.0f}},
      _alive(std::make_shared<int>(0)) {}

// AdjustJobPossiblityProbabilities looks up each possibility here, so a job added to
// _jobPossiblities without an entry in _needs ends in this exception.
const BehaviourNeed& AnimalPossibilityJobBehaviour::Need(const JobType& jobType) const {
    for (const BehaviourNeed& need : _needs) {
        if (need.GetJobType() == jobType) {
            return need;
        }
    }
    throw std::out_of_range("An animal has no need for " + jobType.Id());
}

void AnimalPossibilityJobBehaviour::RaiseNeeds() {
    for (BehaviourNeed& need : _needs) {
        need.Current(need.Current() + need.ChangePerStep());
    }
}

void AnimalPossibilityJobBehaviour::AdjustJobPossiblityProbabilities() {
    for (JobPossiblity& possibility : _jobPossiblities) {
        const float need = Need(*possibility.jobType).Current();
        // Squaring keeps early rolls rare: after three cells the need is 0.3 and the chance 0.09,
        // after ten cells both are about 1.
        possibility.probability = need * need;
    }
}

void AnimalPossibilityJobBehaviour::ResetNeed(const JobType& jobType) {
    for (BehaviourNeed& need : _needs) {
        if (need.GetJobType() == jobType) {
            need.Current(0.0f);
        }
    }
}

void AnimalPossibilityJobBehaviour::OnNewCell(world::GameEntity&, world::Cell currentCell) {
    _currentCell = currentCell;
    RaiseNeeds();
    AdjustJobPossiblityProbabilities();
}

IJobProvider* AnimalPossibilityJobBehaviour::GetBestJobProvider(std::optional<world::Cell>,
                                                                const JobType& jobType,
                                                                world::GameEntity* owner) {
    return FindProvider(owner, jobType).provider;
}

void AnimalPossibilityJobBehaviour::FillQueue(JobQueue& queue, world::GameEntity* owner, float,
                                              IActorController* ctrl) {
    if (owner == nullptr) {
        return;
    }
    const world::GameEntityState state = owner->CurrentState();
    // Returning here also skips the delivery below, so a parked animation waits until the animal
    // is no longer selected or petted.
    if (state == world::GameEntityState::Selected || state == world::GameEntityState::Pet) {
        return;
    }
    world::GameEntity* animal = Owner() != nullptr ? Owner() : owner;
    if ((_hooks.isBaby && _hooks.isBaby(*animal)) || ctrl == nullptr) {
        return;
    }
    // The actor's own position: the entity's cell lags behind the body.
    const world::Cell currentCell = CellUnder(ctrl->GetPosition());
    // No new roll is made while an animation is parked. _lastCell is left alone meanwhile, so a
    // cell entered in that time still counts as new afterwards.
    if (currentCell != _lastCell && _unqueuedJobs.empty()) {
        OnNewCell(*animal, currentCell);
        // Possibilities are tried in list order, eating before playing, and the first one that
        // wins its roll and finds a provider ends the loop. A won roll without a provider costs
        // nothing: the need stays and keeps growing.
        for (const JobPossiblity& possibility : GetPossibilities()) {
            if (possibility.probability <= 0.0f || Roll() > possibility.probability) {
                continue;
            }
            const FoundProvider found = FindProvider(animal, *possibility.jobType);
            if (found.provider == nullptr) {
                continue;
            }
            // Queued strolling is dropped to make the walk the next job. The need is not touched
            // here; only OnJobDone resets it, so a walk that fails leaves the animal as hungry or
            // playful as before.
            queue.clear();
            WalkToSpot(queue, *animal, *ctrl, *possibility.jobType, *found.provider, found.module);
            break;
        }
        _lastCell = currentCell;
    }
    // Runs on calls without a new cell too, because OnJobDone parks its animation between two
    // calls.
    DeliverUnqueuedJobs(queue);
}

bool AnimalPossibilityJobBehaviour::WalkToSpot(JobQueue& queue, world::GameEntity& animal,
                                               IActorController& ctrl, const JobType& jobType,
                                               IJobProvider& provider,
                                               std::weak_ptr<world::EntityModule> providerModule) {
    const world::Vector3 actor = ctrl.GetPosition();
    std::vector<IActionSpot*> spots;
    for (IActionSpot* spot : provider.ActionSpots()) {
        if (spot != nullptr && !spot->Occupied()) {
            spots.push_back(spot);
        }
    }
    // Squared distances give the same order without a root, and the stable sort keeps the
    // provider's order among equally near spots.
    std::stable_sort(spots.begin(), spots.end(), [&](const IActionSpot* a, const IActionSpot* b) {
        return SquaredDistance(a->Position(), actor) < SquaredDistance(b->Position(), actor);
    });
    const auto* definition = animal.GetModule<world::GameObjectDefinition>();
    const float offset = definition == nullptr ? 0.0f
                                               : (jobType == JobType::AnimalEat() ? definition->EatOffset
                                                                                  : definition->PlayOffset);

    for (IActionSpot* candidate : spots) {
        auto* spot = dynamic_cast<WorldActionSpot*>(candidate);
        if (spot == nullptr) {
            throw std::logic_error("An animal's action spot must stand in the provider's visual");
        }
        const world::Vector3 forward = spot->Forward();
        const world::Vector3 position = spot->Position();
        // Points backwards from the spot, so the animal stops short of it: forward (0, 0, 1) with
        // an offset of 0.5 gives (0, 0, -0.5).
        const world::Vector3 offsetVector = forward * -offset;
        // Position and offset are truncated separately before they are added: x = 5.6 with an
        // offset of -0.7 gives 5 + 0 = 5, not the 4 that truncating 4.9 would give.
        const world::Cell spotCell = world::Cell::GetCell(
            std::int64_t{static_cast<std::int32_t>(position.x)} + static_cast<std::int32_t>(offsetVector.x),
            std::int64_t{static_cast<std::int32_t>(position.z)} + static_cast<std::int32_t>(offsetVector.z));
        const world::Vector3 f = Normalised(forward);
        // The side is forward turned by a quarter: facing +x gives (0, 1), facing +z gives (-1,
        // 0). Diagonal directions have parts of about 0.7, which truncate to 0, so all four cells
        // below are then the spot's own.
        const world::Cell side = Truncated({-f.z, 0.0f, f.x});
        const world::Cell back = Truncated(f);

        // The spot usually stands beside or inside the object, where animals may not walk: its
        // approach is opened for this one search.
        world::CellSet opened;
        for (const world::Cell cell :
             {spotCell, spotCell.Translated(side), spotCell.Translated(-side.X(), -side.Y()),
              spotCell.Translated(-back.X(), -back.Y())}) {
            // Only cells blocked in both groups are opened. One that is open in either is left
            // out, as everything in this set is made inaccessible again afterwards.
            if (CurrentPathNetwork.IsCellBlocked(cell, PathGroups::Enclosure) &&
                CurrentPathNetwork.IsCellBlocked(cell, PathGroups::EnclosureDecos)) {
                opened.Add(cell);
            }
        }
        // Closes the opened cells at the end of each pass, whether it leaves by continue, return
        // or an exception. It is built before the cells are opened and declared after the set it
        // refers to, so the set still exists when the destructor runs.
        struct Opening {
            PathNetwork& network;
            const world::CellSet& cells;
            ~Opening() {
                if (!cells.Empty()) {
                    network.SetInaccessibleCells(&cells, PathGroups::Enclosure);
                }
            }
        } opening{CurrentPathNetwork, opened};
        if (!opened.Empty()) {
            CurrentPathNetwork.SetAccessibleCells(&opened, PathGroups::Enclosure);
        }
        Path path =
            Path::FromRoute(CurrentPathNetwork.FindPath(CellUnder(actor), spotCell, _allowedPathGroup));
        // No route to this spot: nothing has been reserved yet, so the next nearest can simply be
        // tried.
        if (path.Nodes().empty()) {
            continue;
        }
        // The route ends on a cell; this makes the last step lead to the exact point where the
        // animation is played.
        path.Nodes().back()->TargetPosition(position + offsetVector);

        // From here on the job and the spot are held, and each way the walk can end has to give
        // them back or pass them on: release does the former, OnJobDone the latter.
        provider.GetJobreservationHandler().SetReserved(jobType, &animal);
        spot->Occupied(true);
        const platform::SceneRef<WorldActionSpot> spotRef = platform::RefTo(*spot);
        const std::weak_ptr<int> alive = _alive;
        const JobType* type = &jobType;
        // Needs no behaviour, so it works after this object is gone; provider and spot are freed
        // independently, each only if it still exists. The job type is held by pointer and must
        // outlive the queued walk.
        auto release = [providerModule, spotRef, type] {
            if (const auto module = providerModule.lock()) {
                if (auto* held = dynamic_cast<IJobProvider*>(module.get())) {
                    held->GetJobreservationHandler().ReleaseReservation(*type);
                }
            }
            if (WorldActionSpot* still = spotRef.Get()) {
                still->Occupied(false);
            }
        };
        auto arrived = [this, alive, providerModule, spotRef, type, position, forward, offsetVector,
                        release] {
            const auto module = providerModule.lock();
            auto* held = module ? dynamic_cast<IJobProvider*>(module.get()) : nullptr;
            WorldActionSpot* still = spotRef.Get();
            // The path was planned for the spot as it stood then; if the object has since been
            // moved or turned, the animal would act beside it.
            const bool unmoved = still != nullptr &&
                                 SquaredDistance(still->Position(), position) < kSamePoint &&
                                 SquaredDistance(still->Forward(), forward) < kSamePoint;
            // The alive check has to come before OnJobDone, which uses this. The provider is asked
            // again because the job may have gone during the walk.
            if (alive.expired() || held == nullptr || !held->HasJob(*type) || !unmoved) {
                release();
                return;
            }
            held->DoJob(*type, nullptr);
            // The reservation is not released on success: spot and handler go on to the animation
            // job, as the animal still occupies the place.
            OnJobDone(*type, still->Forward(), still->Position() + offsetVector, still,
                      &held->GetJobreservationHandler(), *held);
        };
        // The arrival handler captured its own copy of release, so the original can be moved into
        // the job.
        queue.push_back(std::make_shared<FollowPathJob>(std::move(path), false, std::move(arrived),
                                                        std::move(release), true, nullptr, nullptr));
        if (IAnimator* animator = ctrl.Animator()) {
            animator->SetBool("Idle", false);
        }
        return true;
    }
    return false;
}

void AnimalPossibilityJobBehaviour::OnJobDone(const JobType& jobType, world::Vector3 direction,
                                              world::Vector3 targetPosition, IActionSpot* animationSpot,
                                              JobreservationHandler* jobreservationHandler, IJobProvider&) {
    // Both values are cleared because the probability is otherwise recomputed from the need only
    // on the next new cell.
    for (JobPossiblity& possibility : _jobPossiblities) {
        if (*possibility.jobType == jobType) {
            possibility.probability = 0.0f;
        }
    }
    ResetNeed(jobType);
    std::string animation;
    if (jobType == JobType::AnimalEat()) {
        animation = "Eat";
    } else if (jobType == JobType::AnimalPlay()) {
        animation = "Play";
    } else {
        // Any other job has no animation here, so nothing is parked and no effect is shown.
        return;
    }
    SpecialAnimationJob::OnAnimationFinished finished;
    SpecialAnimationJob::OnAnimationStarted started;
    if (jobType == JobType::AnimalPlay()) {
        auto* worldSpot = dynamic_cast<WorldActionSpot*>(animationSpot);
        // The handlers run when the animation starts and ends, by which time the spot may have
        // been destroyed; a scene reference lets them find that out, and an empty one stands for a
        // spot of another kind.
        const platform::SceneRef<WorldActionSpot> spot =
            worldSpot != nullptr ? platform::RefTo(*worldSpot) : platform::SceneRef<WorldActionSpot>();
        const std::weak_ptr<int> alive = _alive;
        started = [this, alive, spot, direction] {
            if (!alive.expired()) {
                OnPlayStarted(spot.Get(), direction);
            }
        };
        finished = [this, alive, spot] {
            if (!alive.expired()) {
                OnPlayFinished(spot.Get());
            }
        };
    }
    // No queue is at hand on arrival, so the job is parked for FillQueue, and while it is parked
    // no new roll takes place.
    _unqueuedJobs.push_back(std::make_shared<SpecialAnimationJob>(
        std::move(animation), direction, targetPosition, animationSpot, jobreservationHandler,
        std::move(finished), std::move(started)));
    if (_hooks.showEffect && Owner() != nullptr) {
        _hooks.showEffect(jobType, *Owner());
    }
}

// Yields null when there is no owner, no view, or an actor that is not a scene component; both
// play handlers then leave the scale alone.
platform::SceneObject* AnimalPossibilityJobBehaviour::AnimalSceneObject() const {
    world::GameEntity* animal = Owner();
    world::IGameEntityView* view = animal != nullptr ? animal->EntityComponent() : nullptr;
    auto* body = view != nullptr ? dynamic_cast<platform::Component*>(view->Actor()) : nullptr;
    return body != nullptr ? &body->Owner() : nullptr;
}

void AnimalPossibilityJobBehaviour::OnPlayStarted(const WorldActionSpot* spot, world::Vector3 direction) {
    const platform::SceneObject* toy = ProviderVisual(spot);
    platform::SceneObject* body = AnimalSceneObject();
    // Compares the wheel's forward axis with the direction of play: the same direction gives 0 and
    // no mirroring, the opposite one gives a squared distance of 4 and mirrors the animal.
    if (toy != nullptr && body != nullptr && IsToyWheel(*toy) &&
        SquaredDistance(toy->Rotation() * world::Vector3{0.0f, 0.0f, 1.0f}, direction) >= kSamePoint) {
        // The wheel's clip runs one way only: an animal entering from the other side is mirrored.
        body->SetLocalScale({-1.0f, 1.0f, 1.0f});
    }
    world::GameEntity* animal = Owner();
    IActorController* ctrl = animal != nullptr ? BodyController(*animal) : nullptr;
    const auto* actor = dynamic_cast<const AnimalActorController*>(ctrl);
    // Mirroring above applies to any animal at the wheel, but the toy itself is only driven for
    // actors that have a toy animation.
    if (actor == nullptr || !actor->HasToyAnimation()) {
        return;
    }
    // An enclosure holds one toy, so its first toy is the one played with.
    const auto* data = animal->GetModule<IAnimalActorData>();
    AnimationTriggerComponent* trigger = data != nullptr ? data->FirstToyTrigger() : nullptr;
    if (trigger == nullptr) {
        return;
    }
    // The toy takes over the animal's animator speed so that both clips keep the same pace.
    if (const IAnimator* animator = actor->Animator()) {
        trigger->SetAnimationSpeed(animator->Speed());
    }
    // A leftover interrupt is cleared first, and the number is set before Play is triggered, so it
    // is in place when the toy starts.
    trigger->ResetTrigger("InterruptPlay");
    trigger->SetInteger("ToyAnimationNumber", actor->GetToyAnimationNumber());
    trigger->SetTrigger("Play");
}

void AnimalPossibilityJobBehaviour::OnPlayFinished(const WorldActionSpot* spot) {
    const platform::SceneObject* toy = ProviderVisual(spot);
    platform::SceneObject* body = AnimalSceneObject();
    if (toy != nullptr && body != nullptr && IsToyWheel(*toy)) {
        // The scale is reset whether or not this animal was mirrored, so OnPlayStarted's decision
        // need not be remembered.
        body->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

} // namespace mirelon::movement
