#pragma once

#include "kernel/values/EpochTime.h"

#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
}

namespace mirelon::social {

// A server time in the device's local time, short date and time; empty without a time. Without a
// clock the time stays UTC.
std::string LocalTimeText(const std::optional<kernel::EpochTime>& time, const kernel::DateUtils* clock);

} // namespace mirelon::social
