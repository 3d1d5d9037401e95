/*
 * Builds a person's random stroll as a path of cell centres and, separately, logs where the body
 * stands. GetRandomPath stores the network and group that the blocked checks read, then asks
 * GetNextDir for one step at a time and feeds each accepted step back as the next forward
 * direction. GetNextDir tries one random pick screened by IsDeadEnd, then scans the neighbours,
 * and turns back when neither finds a cell.
 */
#include "movement/actors/HumanActorController.h"

#include "movement/motion/MecaDriver.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <vector>

namespace mirelon::movement {

void HumanActorController::OnAwake() {
    CreateDriverAndWriter(true);
}

void HumanActorController::UpdateCustomizableProperties() {
    BaseActorController::UpdateCustomizableProperties();
    // Needs the driver that OnAwake makes; set after the base's step so that the human threshold
    // is the one left standing.
    GetMecaDriver()->TurnAroundThreshold(HumanTurnAroundThreshold);
}

Path HumanActorController::GetRandomPath(PathNetwork& pathNetwork, PathGroups pathGroup, int steps) {
    _pathNetwork = &pathNetwork;
    if (_pathGroup == PathGroups::None) {
        _pathGroup = pathGroup;
    }
    Path path;
    const world::Vector3 body = GetPosition();
    world::Vector3 p{std::floor(body.x) + 0.5f, 0.0f, std::floor(body.z) + 0.5f};
    path.JoinBack(p);
    const world::Vector3 forward = GetForwardDir();
    Step f = RoundToStep(forward.x, forward.z);
    for (int i = 0; i < steps; ++i) {
        const Step n = GetNextDir(p, f, path);
        // Only the first step may turn back: a later reversal ends the walk.
        if (i > 0 && Dot(f, n) < 0) {
            break;
        }
        p = p + world::Vector3{static_cast<float>(n[0]), 0.0f, static_cast<float>(n[1])};
        path.JoinBack(p);
        f = n;
    }
    return path;
}

BaseActorController::Step HumanActorController::GetNextDir(world::Vector3 currentPos, Step forward,
                                                           const Path& path) {
    const world::Cell cell = CellOf(currentPos);
    Step d = Directions[static_cast<std::size_t>(Random(0, 7))];
    // A backward draw is mirrored, not redrawn: with forward (1, 0), a draw of (-1, 1) becomes (1,
    // -1).
    if (Dot(forward, d) < 0) {
        d = Negated(d);
    }
    const world::Cell pick = Moved(cell, d);
    if (!IsDeadEnd(pick, d) && Dot(forward, d) > 0 && !IsVisited(path, pick) && !IsBlocked(pick)) {
        return d;
    }
    std::vector<Step> perpendicular;
    for (const Step& e : Directions) {
        if (Dot(forward, e) < 0) {
            continue;
        }
        const world::Cell next = Moved(cell, e);
        if (IsVisited(path, next) || IsBlocked(next)) {
            continue;
        }
        // The first free cell ahead wins in table order, so forward (1, 1) tries (1, 0) before (1,
        // 1). Sideways cells are only collected, for when nothing ahead is free.
        if (Dot(forward, e) != 0) {
            return e;
        }
        perpendicular.push_back(e);
    }
    if (!perpendicular.empty()) {
        return perpendicular[static_cast<std::size_t>(
            Random(0, static_cast<std::int32_t>(perpendicular.size())))];
    }
    return Negated(forward);
}

bool HumanActorController::IsDeadEnd(world::Cell cell, Step dir) const {
    for (const Step& e : Directions) {
        // A free cell to the side is a way out too, not just one ahead.
        if (Dot(e, dir) >= 0 && !IsBlocked(Moved(cell, e))) {
            return false;
        }
    }
    return true;
}

void HumanActorDebugHelper::Awake() {
    _controller = Owner().GetComponent<HumanActorController>();
}

void HumanActorDebugHelper::OnLateUpdate(float dt) {
    _timer += dt;
    _frameCounter += 1.0f;
    // Exactly one second is not enough: at 0.25 s a frame, the fifth frame logs, at 1.25 s.
    if (_timer <= 1.0f) {
        return;
    }
    const platform::Vector3 at = Owner().Position();
    std::ostringstream text;
    text << std::fixed << std::setprecision(2);
    text << "[HumanActorDebugger] agent " << Owner().Name() << " is now at position (" << at.x << ", " << at.y
         << ", " << at.z << "). " << std::setprecision(0) << _frameCounter
         << " frames have passed in ca 1 second";
    platform::EngineLog::Info(text.str());
    _timer = 0.0f;
    _frameCounter = 0.0f;
}

} // namespace mirelon::movement
