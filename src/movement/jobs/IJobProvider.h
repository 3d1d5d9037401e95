#pragma once

#include "world/grid/Cell.h"

#include <vector>

namespace mirelon::park {
struct VOEmployee;
}

namespace mirelon::movement {

class IActionSpot;
class JobType;
class JobreservationHandler;

// A park object's module that offers work or a service to walking characters. The provider keeps
// the reservations of its jobs; its feature decides what the jobs are and where its spots stand.
class IJobProvider {
public:
    virtual ~IJobProvider() = default;
    virtual bool HasJob(const JobType& jobType) const = 0;
    // employee: the worker's record; null when an animal or a visitor does the job.
    virtual void DoJob(const JobType& jobType, park::VOEmployee* employee) = 0;
    // The unit step (each part -1, 0 or 1) from directionFrom towards the provider's nearest cell.
    virtual world::Cell GetJobDirection(world::Cell directionFrom) const = 0;
    virtual world::Cell ClosestCell(world::Cell from) const = 0;
    virtual JobreservationHandler& GetJobreservationHandler() = 0;
    // May be empty.
    virtual std::vector<IActionSpot*> ActionSpots() = 0;
    // The next ActionSpots looks the spots up again.
    virtual void ResetActionSpots() = 0;
};

} // namespace mirelon::movement
