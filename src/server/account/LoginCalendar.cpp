/*
 * Turns the player's calendar state and a month's rewards into what the popup shows: cell states,
 * button key and title. IsCollectable decides both whether a cell is current and which button is
 * named, so the two agree.
 */
#include "server/account/LoginCalendar.h"

#include "server/account/LocaText.h"

namespace mirelon::server {

std::vector<CalendarCellState> LoginCalendar::Cells(const std::optional<VOUserCalendar>& state,
                                                    const VOCalendarMonth& month, std::size_t cellCount) {
    const std::int64_t loginDays = state ? state->LoginDays() : 0;
    const bool collectable = IsCollectable(state);
    const std::size_t rewardCount = month.Rewards().size();
    std::vector<CalendarCellState> cells(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) {
        auto& cell = cells[i];
        const auto index = static_cast<std::int64_t>(i);
        // While today's reward is open, loginDays already counts it, so one day is held back:
        // loginDays 3 marks cells 0 and 1 when collectable, cells 0 to 2 when not.
        cell.Collected = i <= rewardCount && index + (collectable ? 1 : 0) < loginDays;
        cell.IsDefault = i >= rewardCount;
        cell.Reward = cell.IsDefault ? month.DefaultReward() : month.Rewards()[i];
    }
    // The first uncollected cell is current; if every cell is collected, the last one is.
    if (collectable && !cells.empty()) {
        auto open = cells.begin();
        while (open != cells.end() && open->Collected) {
            ++open;
        }
        (open != cells.end() ? *open : cells.back()).IsCurrent = true;
    }
    return cells;
}

std::string LoginCalendar::ButtonKey(const std::optional<VOUserCalendar>& state) {
    return IsCollectable(state) ? "button_redeem" : "alert_button_ok";
}

std::string LoginCalendar::Title(const kernel::ILoca* loca, const std::optional<VOUserCalendar>& state) {
    return LocaText(loca, "notification_reward_calender_title_text") + " " +
           LocaText(loca, "month_" + std::to_string(state ? state->Month() : 0));
}

} // namespace mirelon::server
