#pragma once

#include "park/records/EmployeeRecords.h"

#include <cstdint>
#include <vector>

namespace mirelon::park {

using WorkLogLines = std::vector<VOEmployeeWork>;

// The largest collected XP of the log's lines; 0 for an empty log.
std::int64_t MaxCollectedXp(const WorkLogLines& workLog);
// Credits work to the first line of that work type, appending a line when there is none.
void AddWork(WorkLogLines& workLog, EmployeeWorkType workType, std::int64_t xp, float amount);
// Takes the XP of every line with at least 1 XP and resets those lines; returns the sum.
std::int64_t TakeCollectedXp(WorkLogLines& workLog);

} // namespace mirelon::park
