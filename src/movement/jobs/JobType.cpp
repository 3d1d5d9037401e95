/*
 * Defines the fixed set of job types and the lookup from id text to instance. Each accessor owns
 * one function-local static, so a type's address is its identity and can be stored as a pointer
 * for the rest of the run. All gathers those addresses, and FromId searches them.
 */
#include "movement/jobs/JobType.h"

namespace mirelon::movement {

// The instance is built on the first call, which makes the accessors usable from other static
// initialisers regardless of the order of source files.
#define MIRELON_JOB_TYPE(Name, id)                                                                           \
    const JobType& JobType::Name() {                                                                         \
        static const JobType instance{id};                                                                   \
        return instance;                                                                                     \
    }

MIRELON_JOB_TYPE(Gardening, "plant")
MIRELON_JOB_TYPE(AnimalKeeping, "care")
MIRELON_JOB_TYPE(WasteCollecting, "trash")
MIRELON_JOB_TYPE(Cashier, "cashier")
MIRELON_JOB_TYPE(Enclosure, "enclosure")
MIRELON_JOB_TYPE(Decorations, "decoration")
MIRELON_JOB_TYPE(Shops, "shops")
MIRELON_JOB_TYPE(Toilets, "toilets")
MIRELON_JOB_TYPE(Wastebins, "wastebins")
MIRELON_JOB_TYPE(AnimalEat, "animalEat")
MIRELON_JOB_TYPE(AnimalPlay, "animalPlay")
MIRELON_JOB_TYPE(Any, "any")

#undef MIRELON_JOB_TYPE

const std::vector<const JobType*>& JobType::All() {
    // A new type needs an entry here besides its accessor, or FromId throws for its id.
    static const std::vector<const JobType*> all{
        &Gardening(), &AnimalKeeping(), &WasteCollecting(), &Cashier(),   &Enclosure(),  &Decorations(),
        &Shops(),     &Toilets(),       &Wastebins(),       &AnimalEat(), &AnimalPlay(), &Any()};
    return all;
}

// Matches the exact id text, not the accessor's name: "plant" gives Gardening, while "gardening"
// or "Plant" throws.
const JobType& JobType::FromId(std::string_view id) {
    for (const JobType* type : All()) {
        if (type->Id() == id) {
            return *type;
        }
    }
    throw InvalidJobTypeCast("Cannot cast " + std::string(id) + " to JobType!");
}

} // namespace mirelon::movement
