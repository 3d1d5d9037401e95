#pragma once

#include "platform/loop/Routine.h"

namespace mirelon::platform {
class SceneGraph;
}

namespace mirelon::ui {

// Starts a routine on the application root, so that it outlives the view that asked for it: the
// scene root when one is registered, else a routine host in the locator, else the graph's own
// host (tools and tests without a scene root).
platform::RoutineHandle StartRootRoutine(platform::SceneGraph& graph, platform::Routine routine);

} // namespace mirelon::ui
