#pragma once

#include "movement/jobs/JobType.h"

#include <utility>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// A provider's reservations: at most one holder per job type, so two characters never take the
// same job. The first reservation wins. Holders are compared by identity only.
class JobreservationHandler {
public:
    // Keeps an existing reservation of that type.
    void SetReserved(const JobType& jobType, const world::GameEntity* entity);
    // True when the type is reserved and entity is none or not the holder: the holder never
    // blocks itself.
    bool IsReserved(const JobType& jobType, const world::GameEntity* entity) const;
    void ReleaseReservation(const JobType& jobType);
    // Every type.
    void ReleaseReservation();
    bool Empty() const { return _reservations.empty(); }

private:
    // In reservation order; few types per provider.
    std::vector<std::pair<const JobType*, const world::GameEntity*>> _reservations;
};

} // namespace mirelon::movement
