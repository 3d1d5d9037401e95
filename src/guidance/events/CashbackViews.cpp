/*
 * Shows a running cashback event: a HUD button with the premium currency earned back, a window
 * with progress bar and countdown, and the rows of its step ladder. Button and window both depend
 * on EventManager::CashbackStatistic. The button reacts to its changes and asks the EventManager
 * for the gain, while the window reads it when its action arrives and lets ComputeCashbackProgress
 * derive the rest. A tap hands the event and the step reached to the window in a
 * CashbackEventWindowAction. A payment runs through a scroll, a coin effect and a delayed label
 * update, so the button may be destroyed between those stages.
 */
#include "guidance/events/CashbackViews.h"

#include "content/localisation/Loca.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventShop.h"
#include "guidance/events/EventWindows.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticsMessages.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "tasks/engine/ui/TaskBarViewModel.h"
#include "ui/lists/ListBinders.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirelon::guidance {

namespace {

// Labels stay null until Visit binds them, so an unbound one is skipped.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Asks Has first, so a language without a separator text falls back to a dot.
std::string Formatted(std::int64_t amount) {
    const std::string separator = content::Loca::Has("string_format_separator_thousand")
                                      ? content::Loca::Get("string_format_separator_thousand")
                                      : std::string(".");
    return kernel::StringUtils::FormatNumber(amount, separator);
}

} // namespace

// --- button -------------------------------------------------------------------------------------

void CashbackEventButton::OnAwake() {
    EventButton::OnAwake();
    // The string is the operation's key. Renaming the method does not change it, and whatever
    // triggers the operation has to use the same text.
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

// The gain and threshold queries are made on the concrete EventManager, so callers must handle
// null when the base holds none or another implementation.
const EventManager* CashbackEventButton::Manager() const {
    return dynamic_cast<const EventManager*>(_eventManager);
}

// Null without an event and for an event of another type. It is cast anew on each call, so it
// follows whatever _event holds at that moment.
const CashbackEvent* CashbackEventButton::Cashback() const {
    return dynamic_cast<const CashbackEvent*>(_event.get());
}

void CashbackEventButton::Init() {
    EventButton::Init();
    if (_bus != nullptr) {
        // The handler captures this, so the subscription is registered for cleanup and must not
        // outlive the button.
        AddSubscribtionForCleanup(_bus->Subscribe<server::StatisticChangedMessage>(
            [this](const server::StatisticChangedMessage& message) { OnStatisticChanged(message); }));
    }
    // Without a cashback event the gain has to stay -1. ShowGain would store 0, and Refresh would
    // then no longer compute the real value.
    if (Cashback() != nullptr) {
        ShowGain();
    }
}

void CashbackEventButton::ShowGain() {
    const EventManager* manager = Manager();
    const CashbackEvent* cashback = Cashback();
    // A missing manager or event counts as a gain of 0, which also replaces the -1 marker.
    _currentPremiumGain =
        manager != nullptr && cashback != nullptr ? manager->GetCurrentPremiumGain(*cashback) : 0;
    SetText(_premiumGain, Formatted(_currentPremiumGain));
}

void CashbackEventButton::Refresh() {
    EventButton::Refresh();
    // Computes the gain just once. Later changes belong to UpdateCashback, so a refresh during its
    // delay does not reveal the new amount before the pulse.
    if (_currentPremiumGain == -1) {
        ShowGain();
    }
}

void CashbackEventButton::OnTimerTick() {
    if (_event == nullptr) {
        return;
    }
    // Counted to the end date: the payout follows it, the button has nothing left to show.
    const bool hasEndDate = _event->EndDate.ToLong() != 0;
    // Turns negative once the end date has passed. A missing clock gives 0, which deactivates the
    // button below just as a missing end date does.
    const std::int64_t remaining =
        hasEndDate && _clock != nullptr ? _event->EndDate.GetRemainingSecondsWithNegatives(*_clock) : 0;
    if (!hasEndDate || remaining < 1) {
        Deactivate();
    }
    if (hasEndDate && _timeText != nullptr) {
        using V = kernel::DateUtils::TimeUnitVisibility;
        // The text is still written after Deactivate, so the time is clamped: 12 seconds past the
        // end, remaining is -12 and the label gets 0.
        _timeText->SetText(
            kernel::DateUtils::TimeSpanString(static_cast<double>(std::max<std::int64_t>(remaining, 0)),
                                              V::Auto, V::Auto, V::Auto, V::Auto, -10));
    }
}

void CashbackEventButton::OnStatisticChanged(const server::StatisticChangedMessage& message) {
    if (message.Stat() != EventManager::CashbackStatistic) {
        return;
    }
    // The payment is the rise of the statistic: from 500 to 650 it is 150.
    const auto payPrice = static_cast<std::int32_t>(message.NewValue() - message.OldValue());
    // A reset or a reload lowers the count: nothing was paid.
    if (payPrice <= 0 || !Owner().ActiveInHierarchy()) {
        return;
    }
    // The callback runs after the scroll, when the button may be gone. It therefore holds a scene
    // reference and looks the button up again instead of capturing this.
    platform::SceneRef<CashbackEventButton> self = platform::RefTo(*this);
    const auto start = [self, payPrice] {
        if (CashbackEventButton* button = self.Get()) {
            button->StartRoutine(UpdateCashback(self, payPrice));
        }
    };
    tasks::TaskBarViewModel::ScrollToThen<CashbackEventButton>(Owner().Graph(), 0.5f, start);
}

// Static, with the reference taken by value, because the coroutine's frame can outlive the button.
// After a wait the button has to be fetched from self again.
platform::Routine CashbackEventButton::UpdateCashback(platform::SceneRef<CashbackEventButton> self,
                                                      std::int32_t payPrice) {
    CashbackEventButton* button = self.Get();
    if (button == nullptr) {
        co_return;
    }
    const auto* anchors = button->_serviceLocator != nullptr
                              ? button->_serviceLocator->GetService<server::IEffectAnchors>()
                              : nullptr;
    // Published before the gain is compared, so the coins fly for a payment that reaches no higher
    // gain too.
    if (button->_bus != nullptr && anchors != nullptr) {
        const server::ScreenPoint from = anchors->PremiumCurrencyTarget();
        button->_bus->Publish(presentation::EffectMessage(
            button->_sender, std::make_shared<presentation::CollectEffect>(
                                 "ammonit_big", platform::Vector3{from.X - 25.0f, from.Y - 125.0f, 0.0f},
                                 button->Owner().Position(), payPrice, "CollectEffect", true, 0.5f, "", 5,
                                 presentation::CollectEffect::DropTypes::None)));
    }
    const EventManager* manager = button->Manager();
    const CashbackEvent* cashback = button->Cashback();
    const std::int32_t gain =
        manager != nullptr && cashback != nullptr ? manager->GetCurrentPremiumGain(*cashback) : 0;
    // An unchanged gain needs neither the wait nor the pulse.
    if (gain == button->_currentPremiumGain) {
        co_return;
    }
    // Stored before the wait, so a second payment within the delay is compared with this gain and
    // not with the one still on the label. Until the delay ends, CurrentPremiumGain() is ahead of
    // the text shown.
    button->_currentPremiumGain = gain;
    co_await platform::WaitSeconds(GainDelaySeconds);
    // The pointer from before the wait may no longer be valid.
    button = self.Get();
    if (button == nullptr) {
        co_return;
    }
    platform::EngineLog::Info(
        "[Cashback] " + std::string(button->_event != nullptr ? button->_event->Id : "") + ": a payment of " +
        std::to_string(payPrice) + " raised the gain to " + std::to_string(gain));
    SetText(button->_premiumGain, Formatted(gain));
    auto* tweens = button->_serviceLocator != nullptr
                       ? button->_serviceLocator->GetService<platform::TweenManager>()
                       : nullptr;
    if (tweens != nullptr && button->_premiumGain != nullptr) {
        platform::SceneObject& text = button->_premiumGain->Owner();
        platform::SceneRef<platform::TextLabel> label = platform::RefTo(*button->_premiumGain);
        // The pulse is two tweens in a row: up to 1.6, then back to 1.0 from the completion
        // callback. The label can vanish in between, hence the scene reference.
        tweens->Scale(text, 1.6f, 0.2f)->OnComplete([tweens, label] {
            if (platform::TextLabel* shown = label.Get()) {
                tweens->Scale(shown->Owner(), 1.0f, 0.2f);
            }
        });
    }
}

void CashbackEventButton::OpenEventWindow() {
    // The button holds its event as const while the action takes a mutable one, so const is cast
    // away before the type check. Another event type yields null and opens nothing. The action
    // shares ownership, which keeps the event alive for the window.
    auto event = std::dynamic_pointer_cast<CashbackEvent>(std::const_pointer_cast<VOEventTemplate>(_event));
    if (event == nullptr) {
        return;
    }
    const EventManager* manager = Manager();
    // Without a manager, or before the first step, the threshold is empty and the window fills in
    // little more than its countdown.
    Open(WindowType, std::make_shared<CashbackEventWindowAction>(
                         event, manager != nullptr ? manager->GetCurrentThreshold(*event) : std::nullopt));
}

// --- ladder row ---------------------------------------------------------------------------------

void CashbackThresholdViewModel::CashbackThreshold(const VOCashbackThreshold& threshold) {
    // Called for each row by the window's list. The labels are written from the stored copy, so it
    // is set before Refresh.
    _cashbackThreshold = threshold;
    Refresh();
}

void CashbackThresholdViewModel::Refresh() {
    // A step at threshold 0 hides this object, though both labels are still written: threshold 0
    // with 5 percent reads "+ 5%".
    if (_thresholdBase != nullptr) {
        _thresholdBase->SetActive(_cashbackThreshold.Threshold > 0);
    }
    SetText(_threshold, std::to_string(_cashbackThreshold.Threshold));
    SetText(_percent, "+ " + std::to_string(_cashbackThreshold.Percent) + "%");
}

// --- window -------------------------------------------------------------------------------------

CashbackEventWindow::~CashbackEventWindow() = default;

void CashbackEventWindow::RegisterServices() {
    ui::WindowWithAction<CashbackEventWindowAction>::RegisterServices();
    if (_serviceLocator != nullptr) {
        // Both may stay null: without statistics the amount spent counts as 0, without a clock the
        // countdown does nothing.
        _statistics = _serviceLocator->GetService<server::IStatistics>();
        _clock = _serviceLocator->GetService<kernel::DateUtils>();
    }
}

void CashbackEventWindow::LateInit() {
    ui::WindowWithAction<CashbackEventWindowAction>::LateInit();
    // Drives OnTimerTick once a second.
    StartTimer(1.0f);
}

const std::vector<CashbackThresholdViewModel*>& CashbackEventWindow::Rows() const {
    // A reference is returned, so the empty case needs a vector that outlives the call. The list
    // itself is first created in WindowActionInit.
    static const std::vector<CashbackThresholdViewModel*> none;
    return _thresholds ? _thresholds->DataProvider() : none;
}

void CashbackEventWindow::OnTimerTick() {
    const CashbackEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr || _clock == nullptr) {
        return;
    }
    const std::int64_t remaining = event->EndDate.GetRemainingSecondsWithNegatives(*_clock);
    // Closes the window at the end date, before a countdown of 0 would be written.
    if (remaining < 1) {
        OnCloseClicked();
        return;
    }
    SetText(_remainingTimeText,
            content::Loca::Get("popup_special_offer_countdown") + ": " + EventCountdownText(remaining));
}

void CashbackEventWindow::WindowActionInit() {
    ui::WindowWithAction<CashbackEventWindowAction>::WindowActionInit();
    // Fills the countdown at once instead of at the next timer tick, and before the return below,
    // so it also shows when no step is reached yet.
    OnTimerTick();
    const CashbackEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr || !_windowAction->CurrentThreshold.has_value()) {
        return;
    }
    const VOCashbackThreshold& current = *_windowAction->CurrentThreshold;
    const auto spent = static_cast<std::int32_t>(
        _statistics != nullptr ? _statistics->GetStatValue(EventManager::CashbackStatistic) : 0.0f);
    const std::optional<CashbackProgress> progress = ComputeCashbackProgress(*event, current, spent);
    // Empty when the step handed over is not in the event's ladder; the gain, rows and bar then
    // stay untouched.
    if (!progress.has_value()) {
        platform::EngineLog::Warning("[Cashback] the reached threshold " + std::to_string(current.Threshold) +
                                     " is not one of " + event->Id);
        return;
    }
    SetText(_currentPremiumGain, "+" + std::to_string(progress->Gain));
    SetText(_currentCashbackInfo,
            content::Loca::Get("cashback_current_return_info",
                               content::TokenDictionary{{"percent", std::to_string(current.Percent)},
                                                        {"spent", std::to_string(spent)}}));
    if (_nextCashbackInfo != nullptr) {
        // At the top step there is no next percentage and the text is hidden. NextRemaining is
        // read under the same check, so ComputeCashbackProgress has to set both together.
        _nextCashbackInfo->Owner().SetActive(progress->NextPercent.has_value());
        if (progress->NextPercent.has_value()) {
            _nextCashbackInfo->SetText(content::Loca::Get(
                "cashback_next_return_info",
                content::TokenDictionary{{"percent", std::to_string(*progress->NextPercent)},
                                         {"threshold", std::to_string(*progress->NextRemaining)}}));
        }
    }
    SetText(_currentSpentText, std::to_string(spent));
    // Created once and kept, so another action on the same window only updates the data. The
    // delegate fills the rows and is set before the first UpdateData.
    if (!_thresholds && _thresholdListConfig != nullptr) {
        _thresholds = std::make_unique<ui::ListProvider<VOCashbackThreshold, CashbackThresholdViewModel>>(
            *_thresholdListConfig);
        _thresholds->UpdateDelegate = [](CashbackThresholdViewModel& row,
                                         const VOCashbackThreshold& threshold) {
            row.CashbackThreshold(threshold);
        };
    }
    if (_thresholds) {
        _thresholds->UpdateData(progress->Ladder);
    }
    if (_fillImage != nullptr) {
        // The marker on top of the filling follows the same fraction: with a bar 400 high and a
        // fill of 0.25 it sits at y = 100.
        _fillImage->SetFillAmount(progress->Fill);
        const platform::RectTransform* bar = _fillImage->Rect();
        const float height = bar != nullptr ? bar->Size().y : 0.0f;
        if (_fillingTop != nullptr) {
            _fillingTop->SetAnchoredPosition({0.0f, progress->Fill * height});
        }
    }
    SetText(_title, event->Name());
    if (_advisorImage != nullptr) {
        _advisorImage->SetSprite("char_advisor_big");
    }
    platform::EngineLog::Info("[Cashback] " + event->Id + ": spent " + std::to_string(spent) + ", gain " +
                              std::to_string(progress->Gain) + ", fill " + std::to_string(progress->Fill));
}

} // namespace mirelon::guidance
