#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <string>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ICondition;
class SpriteLoadIndicator;
class ToolTip;
} // namespace mirelon::ui

namespace mirelon::tasks {

// The fill of a condition row's bar: nothing at 0, else a share of 0.64 above 0.18 of the way, and
// full once met or shown as finished.
float ConditionFill(std::int32_t shownProgress, std::int32_t target, bool fulfilled, bool displayAsFinished);
// The side of a row's square icon: 180 for a product (150 when also special), else 115, and 0.93 of
// that beside a connection marker.
float ConditionIconSide(bool product, bool special, bool connection);

// One condition of a task: icon, text, progress as numbers and as a bar, a check mark, and in the
// task bar the clock, the connection marker and a cooldown timer. A tap leads to where the count
// grows; a plain condition (not a task condition) shows its text and progress only.
class ConditionViewModel : public ui::ViewModelBehavior {
public:
    ~ConditionViewModel() override;

    ui::ICondition* Condition() const { return _condition; }
    // Null hides the row.
    void SetData(ui::ICondition* condition, bool displayAsFinished, bool handleClick, bool showProgressInfo);
    // The task bar's form.
    void SetPreviewData(ui::ICondition* condition, bool showClock, bool showConnection,
                        platform::SceneObject* progressHolder, platform::SceneObject* progressTemplate);
    void OnClick();
    void Refresh();
    platform::SceneObject* ProgressInfo() const { return _progressinfo; }

    platform::Image* _conditionIcon = nullptr;
    platform::TextLabel* _conditionText = nullptr;
    platform::TextLabel* _conditionProgressText = nullptr;
    platform::Image* _defaultFrame = nullptr;
    platform::SceneObject* _checkMark = nullptr;
    platform::Image* _clockIcon = nullptr;
    platform::Image* _connection = nullptr;
    ui::ToolTip* _toolTip = nullptr;
    platform::Image* _specialFrame = nullptr;
    platform::TextLabel* _specialText = nullptr;
    platform::Image* _extraConditionIcon = nullptr;
    platform::Image* _progressFillbar = nullptr;
    platform::TextLabel* _timertext = nullptr;
    platform::TextLabel* _levelText = nullptr;

    template <class V> void Visit(V& v) {
        v("_conditionIcon", _conditionIcon);
        v("_conditionText", _conditionText);
        v("_conditionProgressText", _conditionProgressText);
        v("_defaultFrame", _defaultFrame);
        v("_checkMark", _checkMark);
        v("_clockIcon", _clockIcon);
        v("_connection", _connection);
        v("_toolTip", _toolTip);
        v("_specialFrame", _specialFrame);
        v("_specialText", _specialText);
        v("_extraConditionIcon", _extraConditionIcon);
        v("_progressFillbar", _progressFillbar);
        v("_timertext", _timertext);
        v("_levelText", _levelText);
    }

protected:
    void OnAwake() override;
    void OnTimerTick() override;

private:
    void RedrawProgress();
    ui::SpriteLoadIndicator* LoadingIndicator() const;
    void AddLoadingIndicator();
    void RemoveLoadingIndicator();
    void RefreshTimeLabel();
    bool ShowsCooldown() const;
    void OnProgressChanged();
    void OnFulfilled();
    void ShowProgressInfo();
    void PlayProgressEffect();
    void Bounce(bool announceAtEnd);

    ui::ICondition* _condition = nullptr;
    platform::Subscription _progressToken;
    platform::Subscription _fulfilledToken;
    kernel::MessageSubscriptionToken _eventsToken;
    bool _displayAsFinished = false;
    bool _handleClick = false;
    bool _showProgressInfo = false;
    bool _isTaskbar = false;
    bool _tooltipDisabled = false;
    platform::SceneObject* _progressHolder = nullptr;
    platform::SceneObject* _progressTemplate = nullptr;
    platform::SceneObject* _progressinfo = nullptr;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::tasks
