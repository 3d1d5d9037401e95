/*
 * A park visitor's needs grow with every cell it enters, shrink when matching objects are felt
 * nearby, and decide how likely each kind of job is. OnNewCell updates the needs first and derives
 * the job probabilities from them; OnJobDone resets the need that was served, queues a happy or
 * angry animation and passes the mood on to the visitor.
 */
#include "features/visitors/ParkVisitorBehaviour.h"

#include "features/visitors/InfluenceMap.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "world/entities/GameEntity.h"

namespace mirelon::features {

using movement::JobType;

// Toilets have a pass-by modifier of 0, so walking past one does not lower that need; only a
// finished job does. All probabilities start at 1 and hold until the first new cell replaces them.
ParkVisitorBehaviour::ParkVisitorBehaviour(movement::IJobProviderRegistry& registry,
                                           movement::PathNetwork& pathNetwork, IInfluenceMap& influenceMap,
                                           NextDouble random, ShowsPin showsPin)
    : PossibilityJobBehaviour(registry, pathNetwork, movement::PathGroups::ParkPaths, std::move(random)),
      _influenceMap(influenceMap),
      _showsPin(std::move(showsPin)), _needs{{JobType::Enclosure(), ChangePerStep, PassByModifier},
                                             {JobType::Decorations(), ChangePerStep, PassByModifier},
                                             {JobType::Toilets(), ChangePerStep, 0.0f}},
      _jobPossiblities{{&JobType::Enclosure(), LookAnimation, 1.0f},
                       {&JobType::Decorations(), LookAnimation, 1.0f},
                       {&JobType::Toilets(), LookAnimation, 1.0f}} {}

const movement::BehaviourNeed& ParkVisitorBehaviour::Need(const JobType& jobType) const {
    for (const movement::BehaviourNeed& need : _needs) {
        if (need.GetJobType() == jobType) {
            return need;
        }
    }
    // An unknown type gets the first need, Enclosure. The possibilities name the same three types
    // as the needs, so the lookup in OnNewCell does not end here.
    return _needs.front();
}

void ParkVisitorBehaviour::OnNewCell(world::GameEntity&, world::Cell currentCell) {
    _currentCell = currentCell;
    for (movement::BehaviourNeed& need : _needs) {
        need.Current(need.Current() + need.ChangePerStep());
    }
    // The result is used at once and not kept, because the map may drop or overwrite it later.
    if (const IInfluenceData* influence = _influenceMap.GetInfluence(currentCell)) {
        for (movement::BehaviourNeed& need : _needs) {
            need.Current(need.Current() - need.PassByModifier() * influence->GetInfluence(need.GetJobType()));
        }
    }
    for (JobPossiblity& possibility : _jobPossiblities) {
        const float current = Need(*possibility.jobType).Current();
        // Squaring favours the strongest need: 0.8 against 0.4 weighs 0.64 against 0.16, four
        // times as much instead of twice.
        possibility.probability = current * current;
    }
}

void ParkVisitorBehaviour::OnJobDone(const JobType& jobType, world::Vector3, world::Vector3,
                                     movement::IActionSpot*, movement::JobreservationHandler*,
                                     movement::IJobProvider& jobProvider) {
    for (JobPossiblity& possibility : _jobPossiblities) {
        if (*possibility.jobType == jobType) {
            // Cleared along with the need, since probabilities are otherwise recalculated only on
            // the next new cell and the job just done would keep its old weight until then.
            possibility.probability = 0.0f;
        }
    }
    for (movement::BehaviourNeed& need : _needs) {
        if (need.GetJobType() == jobType) {
            need.Current(0.0f);
        }
    }
    // Without a pin callback the visitor counts as happy.
    const bool unhappy = _showsPin && _showsPin(jobProvider);
    // Played where the visitor stands: a target position of the origin would walk it there.
    _unqueuedJobs.push_back(
        std::make_shared<movement::SpecialAnimationJob>(unhappy ? "Angry" : "Happy", nullptr, nullptr));
    if (world::GameEntity* owner = Owner()) {
        if (auto* mood = owner->GetModule<IVisitorMood>()) {
            mood->ChangeMood(unhappy ? Mood::ANGRY : Mood::HAPPY);
        }
    }
}

} // namespace mirelon::features
