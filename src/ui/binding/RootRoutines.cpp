/*
 * Hands the routine to the first host available and returns at once, so it is moved only one time.
 */
#include "ui/binding/RootRoutines.h"

#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"

#include <utility>

namespace mirelon::ui {

platform::RoutineHandle StartRootRoutine(platform::SceneGraph& graph, platform::Routine routine) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (auto* root = locator->GetService<kernel::Bootstrap>()) {
            return root->GetNewCoroutine(std::move(routine));
        }
        if (auto* host = locator->GetService<platform::RoutineHost>()) {
            return host->Start(std::move(routine));
        }
    }
    // Reached without a locator, or when the locator holds neither of the two services.
    return graph.GlobalRoutines().Start(std::move(routine));
}

} // namespace mirelon::ui
