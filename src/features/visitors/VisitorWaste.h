#pragma once

#include "features/buildings/waste/VisitorWasteModule.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "world/entities/EntityModule.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <memory>

namespace mirelon::world {
class IEntityManager;
class IParkInstanceView;
} // namespace mirelon::world
namespace mirelon::movement {
class QueueActionSpot;
}

namespace mirelon::features {

class WasteBinModule;

// A visitor's mood, as the visitor area's mood module shows it.
enum class Mood : std::int32_t { HAPPY = 1, ANGRY = 2 };
class IVisitorMood : public virtual world::EntityModule {
public:
    virtual void ChangeMood(Mood mood) = 0;
};

// When nothing else keeps the visitor busy: take a unit and bring it to a bin with room within
// reach, queueing at the bin's spot, or else drop it on the path cell underfoot (angry).
class VisitorWasteBehaviour : public movement::HumanStrollBehaviour {
public:
    static constexpr float BinReach = 24.0f;
    static constexpr const char* GiveAwayAnimation = "GiveAway";

    // The network, the entities and the instances are borrowed; the entities are those of the
    // park current when the visitor was made.
    VisitorWasteBehaviour(movement::PathNetwork& pathNetwork, movement::PathGroups pathGroup,
                          VisitorWasteModule& wasteModule, world::IEntityManager& entityManager,
                          const world::IParkInstanceView* instances);

    void FillQueue(movement::JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                   movement::IActorController* ctrl) override;

    // The first bin within reach with a free queue spot on the paths; its spot is taken.
    std::shared_ptr<movement::IBehaviourJob> FindWasteBinInArea(world::GameEntity& visitor, world::Cell from);
    // The unit onto the visitor's own cell; none when that cell already holds waste.
    std::shared_ptr<movement::IBehaviourJob> FindCellToDropWaste(world::GameEntity& visitor, world::Cell at);
    // Into the bin when it has room (the visitor turns happy); nothing for a full bin.
    void AddWasteToBin(WasteBinModule& bin, world::GameEntity& visitor);

private:
    VisitorWasteModule& _visitorWasteModule;
    world::IEntityManager& _entityManager;
    const world::IParkInstanceView* _instances;
    // Ends the callbacks of queued jobs that outlive the behaviour.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace mirelon::features
