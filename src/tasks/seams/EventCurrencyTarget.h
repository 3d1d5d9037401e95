#pragma once

#include "server/seams/ScreenPoint.h"

#include <optional>

namespace mirelon::tasks {

// Where granted event currency flies: the running decoration event's HUD button; none while no
// such button lives, and then no flight plays.
class IEventCurrencyTarget {
public:
    virtual ~IEventCurrencyTarget() = default;
    virtual std::optional<server::ScreenPoint> EventCurrencyTarget() const = 0;
};

} // namespace mirelon::tasks
