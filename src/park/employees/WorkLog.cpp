/*
 * Keeps the sums of an employee's work log, one line per work type as AddWork builds it. XP is
 * added in 64 bits and clamped to 32 when stored, until TakeCollectedXp empties the lines.
 */
#include "park/employees/WorkLog.h"

#include "kernel/services/Logger.h"

#include <algorithm>
#include <limits>

namespace mirelon::park {

namespace {

std::int32_t ClampedXp(std::int64_t xp) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(xp, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int64_t MaxCollectedXp(const WorkLogLines& workLog) {
    // Starting at 0 means lines of -5 and -2 give 0, not -2.
    std::int64_t best = 0;
    for (const VOEmployeeWork& line : workLog) {
        best = std::max<std::int64_t>(best, line.XPCollected);
    }
    return best;
}

void AddWork(WorkLogLines& workLog, EmployeeWorkType workType, std::int64_t xp, float amount) {
    VOEmployeeWork* credited = nullptr;
    for (VOEmployeeWork& line : workLog) {
        if (line.WorkType == workType) {
            // Widening comes before the addition: 2,147,483,600 + 100 would overflow 32 bits, but
            // here the line stops at 2,147,483,647.
            line.XPCollected = ClampedXp(std::int64_t{line.XPCollected} + xp);
            line.Amount += amount;
            credited = &line;
            break;
        }
    }
    if (credited == nullptr) {
        workLog.push_back(VOEmployeeWork{workType, amount, ClampedXp(xp)});
        // Taken after push_back, which may move the lines to new storage.
        credited = &workLog.back();
    }
    kernel::Logger::Log("[Staff] work logged: " + WorkTypeWireName(workType) + " +" + std::to_string(xp) +
                            " XP, the line holds " + std::to_string(credited->XPCollected) + " XP",
                        kernel::LogLevel::Log);
}

std::int64_t TakeCollectedXp(WorkLogLines& workLog) {
    std::int64_t sum = 0;
    for (VOEmployeeWork& line : workLog) {
        // Lines holding 5, 0 and 3 XP return 8; the middle one keeps its amount.
        if (line.XPCollected >= 1) {
            sum += line.XPCollected;
            line.XPCollected = 0;
            line.Amount = 0;
        }
    }
    return sum;
}

} // namespace mirelon::park
