/*
 * Formats a server time for display by shifting it from UTC by the phone's current offset.
 */
#include "social/guild/GuildViewTexts.h"

#include "kernel/values/DateUtils.h"

namespace mirelon::social {

std::string LocalTimeText(const std::optional<kernel::EpochTime>& time, const kernel::DateUtils* clock) {
    if (!time) {
        return std::string();
    }
    const kernel::UtcTime utc = kernel::DateUtils::FromUnixTime(time->ToLong());
    kernel::TimeSpan offset{0};
    if (clock != nullptr) {
        // Local wall time minus UTC, read from the same phone clock.
        offset = clock->DateTimeLocalNow(kernel::TimeSpan{0}).time_since_epoch() -
                 clock->DateTimeUtcNow(kernel::TimeSpan{0}).time_since_epoch();
    }
    // With a phone clock two hours ahead of UTC, 10:00 UTC is shown as 12:00; without a clock the
    // offset stays zero.
    return kernel::DateUtils::FormatDate(kernel::LocalTime{utc.time_since_epoch() + offset}, "g");
}

} // namespace mirelon::social
