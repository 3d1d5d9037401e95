#pragma once

namespace mirelon::platform {

// For headers that only name an event type (a member held by pointer, a parameter): the
// definition lives in Event.h.
template <class... Args> class Event;

} // namespace mirelon::platform
