#pragma once

#include "park/offline/OfflineWorkplace.h"

#include <cstdint>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}

namespace mirelon::park {

// The work the employees are taken to have done during an absence: garbage men empty bins and
// collect waste, gardeners water plants, zookeepers serve the animals' needs. Each kind covers
// only its share of the objects when the park has fewer of it than it needs; the XP goes into the
// employees' work logs.
class OfflineStaffWork {
public:
    OfflineStaffWork(IOfflineWorkplace& park, IOfflineEmployees& employees, const kernel::DateUtils& clock,
                     std::int32_t absentSeconds, std::int32_t visitorCount, std::int32_t xpPerCollectedWaste);

    // waste: whole items, above 0. Answers the waste left, in hundredths of an item.
    std::int32_t GarbageMen(std::int32_t waste);
    // Answers the number of plants watered.
    std::int32_t Gardeners();
    void Zookeepers();

    // The objects covered by `workers` of a kind when `required` are needed for `objects`.
    static std::int32_t Share(std::int32_t workers, std::int32_t required, std::int32_t objects);
    // Splits xp and the work count among the workers; the remainder goes to the first worker.
    void DistributeXp(const std::vector<OfflineWorker>& workers, std::int32_t xp, std::int32_t workCount,
                      EmployeeWorkType type);

private:
    std::vector<OfflineWorker> WorkersOf(server::EmployeeType type) const;
    // Answers the waste left, in hundredths.
    std::int32_t WasteBins(const std::vector<OfflineWorker>& workers, std::int32_t requiredWastebinWorkers,
                           std::int32_t waste);
    // How many times a need or watering of that duration fell due during the absence; at least 1.
    std::int32_t Occurrences(std::int32_t durationSeconds) const;

    IOfflineWorkplace& _park;
    IOfflineEmployees& _employees;
    const kernel::DateUtils& _clock;
    std::int32_t _absentSeconds;
    std::int32_t _visitorCount;
    std::int32_t _xpPerCollectedWaste;
    std::vector<OfflineWorker> _staff;
};

} // namespace mirelon::park
