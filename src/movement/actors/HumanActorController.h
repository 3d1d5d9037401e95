#pragma once

#include "movement/actors/BaseActorController.h"

namespace mirelon::movement {

// The controller of every walking person (visitors, employees, the advisor, friends): the body
// always turns towards its way while walking and turns around from 80 degrees on; its strolls go
// forward one cell a step, never straight back, never onto a cell already on the path, and away
// from dead ends where the first pick allows.
class HumanActorController : public BaseActorController {
public:
    static constexpr float HumanTurnAroundThreshold = 80.0f;

    explicit HumanActorController(ActorServices services) : BaseActorController(std::move(services)) {}

    // A person's walk depends on its animation, so it keeps animating off screen.
    bool IsHumanActor() const override { return true; }

    // The start cell's centre plus up to steps nodes; stores the network always and the group
    // while none is stored.
    Path GetRandomPath(PathNetwork& pathNetwork, PathGroups pathGroup, int steps) override;
    Step GetNextDir(world::Vector3 currentPos, Step forward, const Path& path);
    // Every step from cell that does not point back against dir leads to a blocked cell.
    bool IsDeadEnd(world::Cell cell, Step dir) const;

protected:
    void OnAwake() override;
    void UpdateCustomizableProperties() override;
};

// Writes where its person stands to the engine log about once a second, with the frames counted
// meanwhile; for bodies whose template carries it.
class HumanActorDebugHelper : public platform::Component {
public:
    void Awake() override;
    void OnLateUpdate(float dt) override;
    HumanActorController* Controller() const { return _controller; }

private:
    HumanActorController* _controller = nullptr;
    float _timer = 0.0f;
    float _frameCounter = 0.0f;
};

} // namespace mirelon::movement
