#pragma once

#include "server/account/RewardTemplates.h"
#include "server/seams/IAction.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::kernel {
class ILoca;
}

namespace mirelon::server {

class IProductManager;

// What one calendar day cell shows.
struct CalendarCellView {
    enum class Icon { None, Product, Currency, Booster };
    Icon ShownIcon = Icon::None;
    std::string IconSprite;
    bool DnaShown = false; // the product can be milled
    std::string AmountText;
    std::string ToolTip; // shown literally, never looked up as a key
    std::string Background;
    std::array<std::uint8_t, 3> LineColour{};
    bool CheckShown = false;
    bool GlowShown = false;
};

// One day cell of the calendar popup: turns the day's reward into an action and draws the cell.
// The popup sets Collected and IsDefault before Reward, and IsCurrent after it.
class CalenderRewardViewModel {
public:
    CalenderRewardViewModel(IActionFactory* actions, IProductManager* products, const kernel::ILoca* loca);

    bool IsCurrent() const { return _isCurrent; }
    void IsCurrent(bool value);
    bool Collected() const { return _collected; }
    void Collected(bool value) { _collected = value; }
    bool IsDefault() const { return _isDefault; }
    void IsDefault(bool value) { _isDefault = value; }
    const VOCalendarReward& Reward() const { return _reward; }
    // Stores the reward and redraws the cell.
    void Reward(VOCalendarReward reward);

    // A new action for the reward; nullptr (and an error line) for an unknown reward type.
    std::shared_ptr<IVisualizableAction> GetAction() const;
    void SetData();

    // The action made by the last redraw (the popup hands today's to the collect command).
    const std::shared_ptr<IVisualizableAction>& Action() const { return _action; }
    const CalendarCellView& View() const { return _view; }

private:
    std::string Loca(const std::string& key) const;

    IActionFactory* _actions;
    IProductManager* _products;
    const kernel::ILoca* _loca;
    std::shared_ptr<IVisualizableAction> _action;
    bool _collected = false;
    bool _isDefault = false;
    bool _isCurrent = false;
    VOCalendarReward _reward;
    CalendarCellView _view;
};

} // namespace mirelon::server
