#pragma once

#include "platform/scene/SceneRef.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::tasks {

// HUD buttons that reward flights head for, registered by name so the task bar can bring them
// into view without naming their classes (they live in libraries above this one). A target is
// held by a handle that reads null once its object is destroyed.
class TaskBarScrollTargets {
public:
    static constexpr const char* PremiumAccount = "premium_account";

    // A later registration under the same name replaces the earlier one.
    void Register(const std::string& name, platform::SceneObject& object);
    platform::SceneObject* Find(const std::string& name) const;
    // The task bar brings the target into view (it scrolls to a target in its content, and up
    // beside it), then runs then; at once when no target or no bar lives, or nothing scrolls.
    void ScrollToThen(const std::string& name, float duration, std::function<void()> then) const;

private:
    std::vector<std::pair<std::string, platform::SceneRef<platform::SceneObject>>> _targets;
};

void AddTaskBarScrollTargets(kernel::ServiceCatalog& catalog);

} // namespace mirelon::tasks
