/*
 * Maps names to HUD objects through handles and runs a follow-up step once the task bar has
 * scrolled to one of them, or straight away when no scroll can start.
 */
#include "tasks/engine/ui/TaskBarScrollTargets.h"

#include "kernel/startup/ServiceCatalog.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "tasks/engine/ui/TaskBarViewModel.h"

#include <memory>
#include <optional>

namespace mirelon::tasks {

void TaskBarScrollTargets::Register(const std::string& name, platform::SceneObject& object) {
    for (auto& [known, ref] : _targets) {
        if (known == name) {
            // The entry keeps its place and gets the new handle, so a rebuilt button can register
            // again under its name.
            ref = object.Ref();
            return;
        }
    }
    _targets.emplace_back(name, object.Ref());
}

// Null means either an unknown name or a registered object that has since been destroyed.
platform::SceneObject* TaskBarScrollTargets::Find(const std::string& name) const {
    for (const auto& [known, ref] : _targets) {
        if (known == name) {
            return ref.Get();
        }
    }
    return nullptr;
}

void TaskBarScrollTargets::ScrollToThen(const std::string& name, float duration,
                                        std::function<void()> then) const {
    platform::SceneObject* target = Find(name);
    TaskBarViewModel* bar = target != nullptr ? TaskBarViewModel::Instance(target->Graph()) : nullptr;
    std::shared_ptr<platform::Tween> scroll =
        bar != nullptr ? bar->ScrollToObject(*target, duration) : nullptr;
    if (scroll != nullptr) {
        scroll->OnComplete(std::move(then));
    } else if (then) {
        then();
    }
}

void AddTaskBarScrollTargets(kernel::ServiceCatalog& catalog) {
    // RegisterInstance gets a bare pointer, so the returned shared_ptr is what keeps the targets
    // alive; it must be held for as long as the service can be looked up.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto targets = std::make_shared<TaskBarScrollTargets>();
        services.RegisterInstance<TaskBarScrollTargets>(std::nullopt, targets.get());
        return targets;
    });
}

} // namespace mirelon::tasks
