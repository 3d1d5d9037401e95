#pragma once

#include "world/entities/EntityModule.h"

namespace mirelon::presentation {

// An entity that takes taps in a visited park too: its body lies on the one layer the park's
// pointer tests there.
class IForeignParkTappable : public virtual world::EntityModule {};

inline constexpr int ForeignParkTappableLayer = 13;

} // namespace mirelon::presentation
