/*
 * Shows the login calendar and collects the reward of the current day. ProcessData takes the month
 * and the user's progress, feeds one view model per day cell and remembers the current cell with
 * its action. Collect runs that action through a command and then calls ProcessData again, so the
 * popup draws the new state. The redeem button and Close both lead to Collect, guarded by
 * Collectable, which judges the _userCalendar copy taken at the latest refresh. Cells, view models
 * and the button listener are kept from one refresh to the next.
 */
#include "guidance/popups/RewardCalenderNotification.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/CollectCalendarRewardCommand.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LoginCalendar.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISoundManager.h"
#include "tasks/actions/Action.h"

#include <algorithm>
#include <exception>

namespace mirelon::guidance {

// A widget that is not set is skipped, so a cell's layout may leave out any of them.
void CalendarDayCell::Show(const server::CalendarCellView& view) {
    if (_icon != nullptr) {
        _icon->SetSprite(view.IconSprite);
    }
    if (_amount != nullptr) {
        _amount->SetText(view.AmountText);
    }
    if (_background != nullptr) {
        _background->SetSprite(view.Background);
    }
    if (_check != nullptr) {
        _check->SetActive(view.CheckShown);
    }
    if (_glow != nullptr) {
        _glow->SetActive(view.GlowShown);
    }
    if (_dna != nullptr) {
        _dna->SetActive(view.DnaShown);
    }
}

// Without a localisation service the key itself is returned, so a label shows its key instead of
// staying empty.
std::string RewardCalenderNotification::Loca(const std::string& key) const {
    const auto* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    return loca != nullptr ? loca->Get(key) : key;
}

bool RewardCalenderNotification::Collectable() const {
    return server::LoginCalendar::IsCollectable(_userCalendar);
}

void RewardCalenderNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    if (_data == nullptr) {
        return;
    }
    // Cleared before anything is read: when the refresh finds no current day, the action of the
    // day just collected must not stay behind.
    _currentRewardAction.reset();
    _currentCell.reset();
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    _calendar = users != nullptr ? users->CurrentCalendar() : std::nullopt;
    _userCalendar = user != nullptr ? user->Calendar() : std::nullopt;

    // Cells and view models are filled together and share their index, which the loop over the
    // states relies on.
    if (_cells.empty()) {
        // The layout lists the days last to first.
        _cells = Owner().GetComponentsInChildren<CalendarDayCell>(true);
        // After the reversal index 0 is the first day, so the "+ 1" in the log lines gives the
        // day's number: index 4 is day 5.
        std::reverse(_cells.begin(), _cells.end());
        auto* actions =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr;
        auto* products =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
        const auto* loca =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
        for (std::size_t i = 0; i < _cells.size(); ++i) {
            _viewModels.push_back(std::make_unique<server::CalenderRewardViewModel>(actions, products, loca));
        }
    }
    // Zero stands for no listener yet. Without this test each refresh would add another listener,
    // and one click would run OnCollectReward several times.
    if (_redeemButton != nullptr && _redeemListener == 0) {
        _redeemListener = _redeemButton->OnClick().AddListener([this] { OnCollectReward(); });
    }
    if (_titel != nullptr) {
        _titel->SetText(server::LoginCalendar::Title(
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr,
            _userCalendar));
    }
    if (!_calendar) {
        platform::EngineLog::Warning("Calendar Template is missing!");
    } else {
        const std::vector<server::CalendarCellState> states =
            server::LoginCalendar::Cells(_userCalendar, *_calendar, _cells.size());
        // One index serves the states, the view models and the cells, so Cells must return no more
        // entries than the cell count passed to it.
        for (std::size_t i = 0; i < states.size(); ++i) {
            server::CalenderRewardViewModel& cell = *_viewModels[i];
            cell.Collected(states[i].Collected);
            cell.IsDefault(states[i].IsDefault);
            cell.Reward(states[i].Reward);
            cell.IsCurrent(states[i].IsCurrent);
            if (states[i].IsCurrent) {
                _currentRewardAction = cell.GetAction();
                _currentCell = i;
            }
            _cells[i]->Show(cell.View());
        }
    }
    if (_buttonText != nullptr) {
        _buttonText->SetText(Loca(server::LoginCalendar::ButtonKey(_userCalendar)));
    }
    const auto collected = std::count_if(_viewModels.begin(), _viewModels.end(),
                                         [](const auto& cell) { return cell->Collected(); });
    platform::EngineLog::Info("[Calendar] " + std::to_string(collected) + " of " +
                              std::to_string(_cells.size()) + " days collected; " +
                              (_currentCell ? "day " + std::to_string(*_currentCell + 1) + " to collect"
                                            : std::string("nothing to collect")));
}

void RewardCalenderNotification::OnCollectReward() {
    // With nothing to collect the button serves as a close button. Close asks Collectable again
    // and then goes straight to the base class.
    if (!Collectable()) {
        Close();
        return;
    }
    Collect();
}

void RewardCalenderNotification::Collect() {
    if (_currentRewardAction != nullptr && _currentCell && *_currentCell < _cells.size()) {
        // The reward flies from its day.
        const platform::Vector3 at = _cells[*_currentCell]->Owner().Position();
        _currentRewardAction->ScreenPosition(at.x, at.y);
    }
    const auto* described = dynamic_cast<const tasks::VOAction*>(_currentRewardAction.get());
    // Day 0 in this line means that no cell is current.
    platform::EngineLog::Info(
        "[Calendar] collecting day " + std::to_string(_currentCell ? *_currentCell + 1 : 0) + ": " +
        (described != nullptr ? described->GetDebugString() : std::string("no reward")));
    // A failed command ends in the log, so a Close that came through here still goes on to close
    // the popup.
    try {
        std::make_shared<server::CollectCalendarRewardCommand>(_currentRewardAction)->Execute();
    } catch (const std::exception& error) {
        platform::EngineLog::Error(std::string("[Calendar] the reward was not collected: ") + error.what());
    }
    if (_fields) {
        // The copy keeps the argument valid whatever the refresh does to _fields.
        const ui::PopupFields fields = *_fields;
        ProcessData(fields);
    }
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("correct_answer_2_ping", server::SoundType::SFX);
    }
}

void RewardCalenderNotification::Close() {
    // Tested before the base class closes the popup, and IsOpen keeps a Close on a popup that is
    // not open from collecting.
    if (IsOpen() && Collectable()) {
        Collect();
    }
    BaseNotification::Close();
}

} // namespace mirelon::guidance
