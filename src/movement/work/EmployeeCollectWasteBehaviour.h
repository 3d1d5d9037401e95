#pragma once

#include "movement/work/EmployeeWorkBehaviour.h"

namespace mirelon::movement {

class IWasteWork;

// The waste collector: picks up dropped waste next to the paths or empties a full bin, whichever
// route is shorter (the waste on a tie). The work is reserved at its provider under "trash" and
// given back when the walk ends without the work being done.
class EmployeeCollectWasteBehaviour : public EmployeeWorkBehaviour {
public:
    // The last path point stands this far towards the waste.
    static constexpr float WasteOffset = 0.3f;

    EmployeeCollectWasteBehaviour(PathNetwork& pathNetwork, world::IEntityManager& entityManager,
                                  const kernel::DateUtils* clock, IWasteWork& wasteWork);

    // The searches reserve nothing; the behaviour reserves what it queues.
    WorkJob FindDroppedWasteInArea();
    WorkJob FindWasteBinInArea();

protected:
    void QueueWork(JobQueue& queue) override;

private:
    IWasteWork& _wasteWork;
};

} // namespace mirelon::movement
