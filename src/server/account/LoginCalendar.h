#pragma once

#include "server/account/RewardTemplates.h"
#include "server/account/VOUserCalendar.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class ILoca;
}

namespace mirelon::server {

// How one day cell of the calendar popup stands.
struct CalendarCellState {
    bool Collected = false;
    bool IsDefault = false;
    bool IsCurrent = false;
    VOCalendarReward Reward;
};

// The calendar popup's reading of the player's state. A missing state has nothing collected and
// nothing collectable.
class LoginCalendar {
public:
    // Cell i (0-based) of cellCount cells.
    static std::vector<CalendarCellState> Cells(const std::optional<VOUserCalendar>& state,
                                                const VOCalendarMonth& month, std::size_t cellCount);
    static bool IsCollectable(const std::optional<VOUserCalendar>& state) {
        return state && state->Collectable();
    }
    // "button_redeem" while collectable, else "alert_button_ok".
    static std::string ButtonKey(const std::optional<VOUserCalendar>& state);
    // The localised title and "month_<n>".
    static std::string Title(const kernel::ILoca* loca, const std::optional<VOUserCalendar>& state);
};

} // namespace mirelon::server
