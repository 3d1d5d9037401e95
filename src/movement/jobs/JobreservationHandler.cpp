/*
 * Keeps a short list of job type and holder pairs, searched linearly by the type's address.
 * SetReserved adds a pair only for a free type, so a new holder can take over only after a
 * release.
 */
#include "movement/jobs/JobreservationHandler.h"

#include <algorithm>

namespace mirelon::movement {

void JobreservationHandler::SetReserved(const JobType& jobType, const world::GameEntity* entity) {
    const auto held = std::find_if(_reservations.begin(), _reservations.end(),
                                   [&](const auto& entry) { return entry.first == &jobType; });
    // A later caller gets no sign that it lost; it has to ask IsReserved.
    if (held == _reservations.end()) {
        _reservations.emplace_back(&jobType, entity);
    }
}

bool JobreservationHandler::IsReserved(const JobType& jobType, const world::GameEntity* entity) const {
    const auto held = std::find_if(_reservations.begin(), _reservations.end(),
                                   [&](const auto& entry) { return entry.first == &jobType; });
    // With A holding the type, asking for A gives false, for B true, and for null true, since null
    // asks whether anyone holds it.
    return held != _reservations.end() && (entity == nullptr || held->second != entity);
}

void JobreservationHandler::ReleaseReservation(const JobType& jobType) {
    std::erase_if(_reservations, [&](const auto& entry) { return entry.first == &jobType; });
}

void JobreservationHandler::ReleaseReservation() {
    _reservations.clear();
}

} // namespace mirelon::movement
