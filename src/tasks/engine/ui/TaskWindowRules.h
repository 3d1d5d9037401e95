#pragma once

#include "kernel/values/DateUtils.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::tasks {

class ITask;
class ITaskManager;

// The task window's list: the started tasks of the current park, the one added last first, then
// the redeemed tasks, the one redeemed last first; each task once, at its first place; tasks whose
// event-reward condition lost its reward template left out; premium-account tasks above all the
// others, which keep that order.
std::vector<std::shared_ptr<ITask>> TaskWindowList(ITaskManager& tasks);

// What the waiting overlay of a task shows: the longest remaining cool-down of its waiting-time
// conditions, or none (overlay hidden) when it has none or one of them is not cooling down.
std::optional<kernel::TimeSpan> WaitingOverlayTime(ITask& task, kernel::UtcTime now);

} // namespace mirelon::tasks
