#pragma once

#include "guidance/events/EventButtons.h"
#include "guidance/events/EventTemplates.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
class RectTransform;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IStatistics;
class StatisticChangedMessage;
} // namespace mirelon::server
namespace mirelon::ui {
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::guidance {

class EventManager;

class CashbackEventWindowAction : public kernel::BaseWindowAction {
public:
    CashbackEventWindowAction(std::shared_ptr<CashbackEvent> currentEvent,
                              std::optional<VOCashbackThreshold> currentThreshold)
        : CurrentEvent(std::move(currentEvent)), CurrentThreshold(currentThreshold) {}
    std::shared_ptr<CashbackEvent> CurrentEvent;
    // The step reached when the window was opened; none before the first.
    std::optional<VOCashbackThreshold> CurrentThreshold;
};

// The cashback event's HUD button: the premium currency earned back so far and the countdown to
// the end date. A premium payment scrolls the task bar to it, flies the coins in and, two seconds
// later, shows the new gain with a pulse.
class CashbackEventButton : public EventButton {
public:
    static constexpr const char* WindowType = "CashbackEventWindow";
    static constexpr float GainDelaySeconds = 2.0f;

    platform::TextLabel* _premiumGain = nullptr;

    template <class V> void Visit(V& v) {
        EventButton::Visit(v);
        v("_premiumGain", _premiumGain);
    }

    void Refresh() override;
    void OpenEventWindow();
    void OnStatisticChanged(const server::StatisticChangedMessage& message);
    // -1 until first computed.
    std::int32_t CurrentPremiumGain() const { return _currentPremiumGain; }

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;

private:
    const EventManager* Manager() const;
    const CashbackEvent* Cashback() const;
    void ShowGain();
    static platform::Routine UpdateCashback(platform::SceneRef<CashbackEventButton> self,
                                            std::int32_t payPrice);

    std::int32_t _currentPremiumGain = -1;
};

// One step of the cashback ladder.
class CashbackThresholdViewModel : public platform::Component {
public:
    platform::TextLabel* _threshold = nullptr;
    platform::TextLabel* _percent = nullptr;
    platform::SceneObject* _thresholdBase = nullptr;

    template <class V> void Visit(V& v) {
        v("_threshold", _threshold);
        v("_percent", _percent);
        v("_thresholdBase", _thresholdBase);
    }

    const VOCashbackThreshold& CashbackThreshold() const { return _cashbackThreshold; }
    void CashbackThreshold(const VOCashbackThreshold& threshold);
    void Refresh();

private:
    VOCashbackThreshold _cashbackThreshold;
};

// The cashback window: what was spent and earned back at the step reached when it opened, the
// next step, the ladder from the top, the progress bar and the countdown to the end date.
class CashbackEventWindow : public ui::WindowWithAction<CashbackEventWindowAction> {
public:
    static constexpr const char* Type = "CashbackEventWindow";

    platform::TextLabel* _title = nullptr;
    platform::TextLabel* _remainingTimeText = nullptr;
    platform::TextLabel* _currentPremiumGain = nullptr;
    platform::TextLabel* _currentCashbackInfo = nullptr;
    platform::TextLabel* _nextCashbackInfo = nullptr;
    platform::TextLabel* _currentSpentText = nullptr;
    platform::Image* _fillImage = nullptr;
    platform::Image* _advisorImage = nullptr;
    platform::RectTransform* _fillingTop = nullptr;
    ui::ListConfig* _thresholdListConfig = nullptr;

    template <class V> void Visit(V& v) {
        ui::BaseWindow::Visit(v);
        v("_title", _title);
        v("_remainingTimeText", _remainingTimeText);
        v("_currentPremiumGain", _currentPremiumGain);
        v("_currentCashbackInfo", _currentCashbackInfo);
        v("_nextCashbackInfo", _nextCashbackInfo);
        v("_currentSpentText", _currentSpentText);
        v("_fillImage", _fillImage);
        v("_advisorImage", _advisorImage);
        v("_fillingTop", _fillingTop);
        v("_thresholdListConfig", _thresholdListConfig);
    }

    ~CashbackEventWindow() override;
    void WindowActionInit() override;
    const std::vector<CashbackThresholdViewModel*>& Rows() const;

protected:
    void RegisterServices() override;
    void LateInit() override;
    void OnTimerTick() override;

private:
    const server::IStatistics* _statistics = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    std::unique_ptr<ui::ListProvider<VOCashbackThreshold, CashbackThresholdViewModel>> _thresholds;
};

} // namespace mirelon::guidance
