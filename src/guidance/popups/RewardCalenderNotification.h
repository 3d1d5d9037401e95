#pragma once

#include "server/account/CalenderRewardViewModel.h"
#include "server/account/RewardTemplates.h"
#include "server/account/VOUserCalendar.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::guidance {

// The widgets of one day of the login calendar; the cell's state is drawn from its view model.
class CalendarDayCell : public ui::ViewModelBehavior {
public:
    void Show(const server::CalendarCellView& view);

    platform::Image* _icon = nullptr;
    platform::TextLabel* _amount = nullptr;
    platform::Image* _background = nullptr;
    platform::SceneObject* _check = nullptr;
    platform::SceneObject* _glow = nullptr;
    platform::SceneObject* _dna = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_amount", _amount);
        v("_background", _background);
        v("_check", _check);
        v("_glow", _glow);
        v("_dna", _dna);
    }
};

// The login reward calendar: this month's day cells, today's reward collected by the redeem
// button or by closing the popup.
class RewardCalenderNotification : public ui::BaseNotification {
public:
    // Collects today's reward, or closes the popup when there is none to collect.
    void OnCollectReward();
    // Closing collects today's reward first.
    void Close() override;

    const std::vector<std::unique_ptr<server::CalenderRewardViewModel>>& ViewModels() const {
        return _viewModels;
    }
    // The cell of today's reward; none when nothing is collectable.
    std::optional<std::size_t> CurrentCell() const { return _currentCell; }
    const std::shared_ptr<server::IVisualizableAction>& CurrentRewardAction() const {
        return _currentRewardAction;
    }

    platform::TextLabel* _buttonText = nullptr;
    platform::Button* _redeemButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_buttonText", _buttonText);
        v("_redeemButton", _redeemButton);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    bool Collectable() const;
    void Collect();
    std::string Loca(const std::string& key) const;

    std::vector<CalendarDayCell*> _cells;
    std::vector<std::unique_ptr<server::CalenderRewardViewModel>> _viewModels;
    std::optional<server::VOCalendarMonth> _calendar;
    std::optional<server::VOUserCalendar> _userCalendar;
    std::shared_ptr<server::IVisualizableAction> _currentRewardAction;
    std::optional<std::size_t> _currentCell;
    int _redeemListener = 0;
};

} // namespace mirelon::guidance
