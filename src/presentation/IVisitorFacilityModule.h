#pragma once

#include "world/entities/EntityModule.h"

namespace mirelon::presentation {

// Marks a shop or a ticket office: the buildings area's store and ticket-office modules implement
// it. Visitors use such a building through its action spots and reach it over the entrance path,
// so both are looked at again when its visual arrives.
class IVisitorFacilityModule : public virtual world::EntityModule {};

} // namespace mirelon::presentation
