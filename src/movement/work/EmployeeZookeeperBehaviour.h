#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "movement/work/EmployeeWorkBehaviour.h"

#include <functional>

namespace mirelon::kernel {
class IGameConstants;
}

namespace mirelon::movement {

// The zookeeper: cares for the nearest enclosure within reach that wants care and is connected to
// the entrance; with nothing near, it searches the whole park at the chance the game constant
// "employee_need_path_chance" gives.
class EmployeeZookeeperBehaviour : public EmployeeWorkBehaviour {
public:
    static constexpr const char* NeedPathChance = kernel::constkeys::EmployeeNeedPathChance;
    // Uniform in [0, 1].
    using NextDouble = std::function<double()>;

    // constants: without it, or without the constant, the chance is 0.
    EmployeeZookeeperBehaviour(PathNetwork& pathNetwork, world::IEntityManager& entityManager,
                               const kernel::DateUtils* clock, const kernel::IGameConstants* constants,
                               NextDouble random);

    // directGlobalSearch: every enclosure of the park, with no limit on the route's length.
    WorkJob FindEnclosureInArea(bool directGlobalSearch);

protected:
    void QueueWork(JobQueue& queue) override;

private:
    double Chance() const;

    const kernel::IGameConstants* _constants;
    NextDouble _random;
};

} // namespace mirelon::movement
