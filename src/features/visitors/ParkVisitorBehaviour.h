#pragma once

#include "features/visitors/VisitorWaste.h"
#include "movement/needs/BehaviourNeed.h"
#include "movement/needs/PossibilityJobBehaviour.h"

#include <functional>
#include <vector>

namespace mirelon::features {

class IInfluenceMap;

// A visitor's looks at what it passes: three needs (enclosures, decorations, toilets) grow on
// every new cell and shrink with the attractions felt there; the chance to stop at a provider of
// a need's job is the need squared. An object that shows a pin makes the visitor angry, any other
// object happy.
class ParkVisitorBehaviour : public movement::PossibilityJobBehaviour {
public:
    static constexpr float ChangePerStep = 0.15f;
    static constexpr float PassByModifier = 0.04f;
    static constexpr const char* LookAnimation = "warten";

    // Whether the looked-at object currently shows a pin; empty: never.
    using ShowsPin = std::function<bool(movement::IJobProvider& provider)>;

    // The registry, network and map are borrowed.
    ParkVisitorBehaviour(movement::IJobProviderRegistry& registry, movement::PathNetwork& pathNetwork,
                         IInfluenceMap& influenceMap, NextDouble random, ShowsPin showsPin = {});

    const movement::BehaviourNeed& Need(const movement::JobType& jobType) const;
    const std::vector<JobPossiblity>& Possibilities() const { return _jobPossiblities; }
    std::optional<world::Cell> CurrentCell() const { return _currentCell; }

    void OnNewCell(world::GameEntity& owner, world::Cell currentCell) override;
    std::vector<JobPossiblity>& GetPossibilities() override { return _jobPossiblities; }
    void OnJobDone(const movement::JobType& jobType, world::Vector3 direction, world::Vector3 targetPosition,
                   movement::IActionSpot* animationSpot,
                   movement::JobreservationHandler* jobreservationHandler,
                   movement::IJobProvider& jobProvider) override;

private:
    IInfluenceMap& _influenceMap;
    ShowsPin _showsPin;
    std::vector<movement::BehaviourNeed> _needs;
    std::vector<JobPossiblity> _jobPossiblities;
    std::optional<world::Cell> _currentCell;
};

} // namespace mirelon::features
