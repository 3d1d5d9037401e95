/*
 * Picks what the task window displays, without changing any task. One function builds the row
 * order in two passes: it gathers candidates from the task manager, then filters and sorts them.
 * The other reduces a task's waiting conditions to a single time span. Neither keeps state between
 * calls, so callers must ask again when tasks or the clock change.
 */
#include "tasks/engine/ui/TaskWindowRules.h"

#include "kernel/values/EpochTime.h"
#include "tasks/conditions/GoalConditions.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"

#include <algorithm>

namespace mirelon::tasks {
namespace {

bool HasVanishedEventReward(ITask& task) {
    const auto& conditions = task.Conditions();
    return std::any_of(
        conditions.begin(), conditions.end(), [](const std::unique_ptr<VOCondition>& condition) {
            // The cast yields null for other condition types and for null entries, so neither
            // hides a task.
            const auto* reward = dynamic_cast<const EventRewardBoughtCondition*>(condition.get());
            return reward != nullptr && !reward->IsTemplateValide();
        });
}

} // namespace

std::vector<std::shared_ptr<ITask>> TaskWindowList(ITaskManager& tasks) {
    std::vector<std::shared_ptr<ITask>> ordered;
    const std::vector<std::shared_ptr<Task>> current = tasks.GetTasks(true);
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
        if (*it != nullptr && (*it)->State() == TaskState::Started) {
            ordered.push_back(*it);
        }
    }
    const std::vector<std::shared_ptr<ITask>> redeemed = tasks.GetRedeemedTaskList();
    ordered.insert(ordered.end(), redeemed.rbegin(), redeemed.rend());

    std::vector<std::shared_ptr<ITask>> shown;
    for (const auto& task : ordered) {
        // The null test must come first because the last test dereferences the task. With started
        // A, B and redeemed C, A, the reversed candidates B, A, A, C become B, A, C.
        if (task == nullptr || std::find(shown.begin(), shown.end(), task) != shown.end() ||
            HasVanishedEventReward(*task)) {
            continue;
        }
        shown.push_back(task);
    }
    // Stability matters here: tasks of equal rank compare false both ways and keep the order built
    // above.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a->GetTaskType() == TaskType::PremiumAccount && b->GetTaskType() != TaskType::PremiumAccount;
    });
    return shown;
}

std::optional<kernel::TimeSpan> WaitingOverlayTime(ITask& task, kernel::UtcTime now) {
    std::optional<kernel::TimeSpan> longest;
    bool any = false;
    for (const auto& condition : task.Conditions()) {
        auto* waiting = dynamic_cast<ui::ITimeWaitCondition*>(condition.get());
        if (waiting == nullptr) {
            continue;
        }
        any = true;
        // One condition that is not cooling down outweighs the rest: 40 s left on one and none on
        // another gives no overlay.
        if (!waiting->HasCooldown()) {
            return std::nullopt;
        }
        const kernel::TimeSpan left = waiting->CooldownExpirationTime().DateTime() - now;
        // Starting from empty rather than zero lets even a zero or negative remainder count.
        if (!longest.has_value() || left > *longest) {
            longest = left;
        }
    }
    return any ? longest : std::nullopt;
}

} // namespace mirelon::tasks
