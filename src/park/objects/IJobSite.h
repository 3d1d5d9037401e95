#pragma once

#include "world/grid/Cell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace mirelon::world {
class EntityModule;
}

namespace mirelon::park {

struct VOEmployee;

// Work a park object offers to the park's walking characters, in the park's terms. The jobs
// machinery (reservations, action spots, the cell index) belongs to the movement layer, above the
// park, which wraps a site as its job provider.
class IJobSite {
public:
    virtual ~IJobSite() = default;
    // jobType: a job type id ("plant", "decorations", "any", ...).
    virtual bool HasJob(std::string_view jobType) const = 0;
    // employee: the worker, null for an animal or a visitor. The wrapper releases the reservation
    // of that job afterwards, whatever the site did.
    virtual void DoJob(std::string_view jobType, VOEmployee* employee) = 0;
    // The unit step (each part -1, 0 or 1) from `from` towards ClosestCell(from).
    virtual world::Cell GetJobDirection(world::Cell from) const = 0;
    // The object's occupied cell closest to `from`; `from` itself when it is occupied.
    virtual world::Cell ClosestCell(world::Cell from) const = 0;
    // Where the action spots stand, relative to the object's cell; none while the object has no
    // scene view yet.
    virtual std::optional<std::vector<world::Cell>> ActionSpotCells() const = 0;
};

// Makes the modules that offer a site's jobs: the job provider wrapping it and its registration
// on the path cells within spotRange of the object (the movement layer implements it).
class IJobSiteModules {
public:
    virtual ~IJobSiteModules() = default;
    // The site belongs to the same entity and outlives the modules' use of it.
    virtual std::vector<std::shared_ptr<world::EntityModule>>
    MakeRangedJobProvider(IJobSite& site, std::int32_t spotRange) const = 0;
};

} // namespace mirelon::park
