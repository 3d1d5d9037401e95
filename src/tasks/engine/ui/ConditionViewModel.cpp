/*
 * Draws one condition of a task as a row with icon, text, progress and check mark, and keeps it
 * current while the condition changes. SetData subscribes to the condition and calls Refresh,
 * which draws the whole row and leaves the counts or the cooldown to RedrawProgress. Later
 * progress redraws just that last part and may show a bubble, while fulfilment leads to an
 * UpdateTaskbarMessage, after a short animation if the row is visible in the task bar. The
 * condition is held as a plain pointer, so it must outlive its use here or be replaced through
 * SetData.
 */
#include "tasks/engine/ui/ConditionViewModel.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/instances/IInstanceManager.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "tasks/conditions/AnimalConditions.h"
#include "tasks/conditions/GoalConditions.h"
#include "tasks/conditions/StatisticConditions.h"
#include "tasks/conditions/StoryConditions.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/TaskWindow.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/tasks/ConditionRoles.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>
#include <string>

namespace mirelon::tasks {

namespace {

// Like the two helpers below, this accepts null, since a row may lack some of its parts.
void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Switches the object around the component, so a frame or background there disappears together
// with the text. A component without a parent is left as it is.
template <class C> void ShowParent(C* component, bool shown) {
    if (component != nullptr && component->Owner().Parent() != nullptr) {
        component->Owner().Parent()->SetActive(shown);
    }
}

template <class C> void ShowOwner(C* component, bool shown) {
    if (component != nullptr) {
        component->Owner().SetActive(shown);
    }
}

} // namespace

// Gives the fill amount of the progress bar. A finished condition fills it completely, and the
// check for that comes first so that it also holds for a target of 0.
float ConditionFill(std::int32_t shownProgress, std::int32_t target, bool fulfilled, bool displayAsFinished) {
    if (fulfilled || displayAsFinished) {
        return 1.0f;
    }
    // A negative count fills nothing, as nothing was counted yet.
    if (shownProgress <= 0 || target <= 0) {
        return 0.0f;
    }
    // Unfinished progress is squeezed into the range above 0.18, and a full count that is not yet
    // fulfilled stops at 0.82. With 3 of 4 the result is 0.75 * 0.64 + 0.18 = 0.66. The casts come
    // before the division, as whole numbers would give 0 for 3 / 4.
    return static_cast<float>(shownProgress) / static_cast<float>(target) * 0.64f + 0.18f;
}

// Side length of the square icon. A product gets 180, or 150 in a special row, and everything else
// 115; a row with a connection part shrinks it by 7 percent, so 180 becomes 167.4.
float ConditionIconSide(bool product, bool special, bool connection) {
    const float side = product ? (special ? 150.0f : 180.0f) : 115.0f;
    return connection ? side * 0.93f : side;
}

void ConditionViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

// The callbacks capture this, so the subscriptions are released before the members they use are
// destroyed.
ConditionViewModel::~ConditionViewModel() {
    _eventsToken = {};
    _progressToken = {};
    _fulfilledToken = {};
}

// Can be called again to show another condition in the same row. The old subscriptions go first,
// so the previous condition no longer redraws a row that has moved on. A null condition subscribes
// to nothing and lets Refresh hide the row.
void ConditionViewModel::SetData(ui::ICondition* condition, bool displayAsFinished, bool handleClick,
                                 bool showProgressInfo) {
    _progressToken = {};
    _fulfilledToken = {};
    _condition = condition;
    _displayAsFinished = displayAsFinished;
    _showProgressInfo = showProgressInfo;
    if (_condition != nullptr) {
        // The callbacks ignore their argument and work on _condition, which is why the pointer is
        // set before subscribing.
        _progressToken = _condition->OnProgressChanged([this](ui::ICondition&) { OnProgressChanged(); });
        _fulfilledToken = _condition->OnFullfilled([this](ui::ICondition&) { OnFulfilled(); });
        if (_toolTip != nullptr) {
            _toolTip->NotTranslate = true;
            _toolTip->SetText({}, _condition->GetTaskText(), false);
        }
    }
    _handleClick = handleClick;
    // An event reward's icon comes with its event, so such a row redraws when the events change.
    _eventsToken = {};
    if (dynamic_cast<EventRewardBoughtCondition*>(_condition) != nullptr && _bus != nullptr) {
        _eventsToken =
            _bus->Subscribe<server::EventsChangedMessage>([this](const server::EventsChangedMessage&) {
                if (_conditionIcon != nullptr) {
                    Refresh();
                }
            });
    }
    Refresh();
}

// Sets a row up for the task bar. The flag and the bubble objects must be stored before SetData,
// because its Refresh already asks ShowsCooldown, which is false without _isTaskbar.
void ConditionViewModel::SetPreviewData(ui::ICondition* condition, bool showClock, bool showConnection,
                                        platform::SceneObject* progressHolder,
                                        platform::SceneObject* progressTemplate) {
    _isTaskbar = true;
    _progressHolder = progressHolder;
    _progressTemplate = progressTemplate;
    SetData(condition, false, true, true);
    // Without a condition both extras are hidden, whatever the caller asked for.
    if (_clockIcon != nullptr) {
        ShowOwner(_clockIcon, showClock && condition != nullptr);
    }
    if (_connection != nullptr) {
        ShowOwner(_connection, showConnection && condition != nullptr);
    }
    // The timer is needed just for the running cooldown; its ticks arrive in OnTimerTick and
    // rewrite the label.
    if (_timertext != nullptr && ShowsCooldown()) {
        StartTimer(1.0f);
    }
}

// A cast from a null condition gives null, so an empty row answers false here without a check of
// its own.
bool ConditionViewModel::ShowsCooldown() const {
    auto* timed = dynamic_cast<ui::ITimeWaitCondition*>(_condition);
    return _isTaskbar && timed != nullptr && timed->HasCooldown();
}

// Draws everything from the current condition. It may run repeatedly for the same condition, so
// each step has to cope with what an earlier run left behind.
void ConditionViewModel::Refresh() {
    if (_condition == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    auto* taskCondition = dynamic_cast<ui::ITaskCondition*>(_condition);
    auto* special = dynamic_cast<ui::ISpecialCondition*>(_condition);
    // The two frames replace each other, so they are switched only if the row has both.
    if (_defaultFrame != nullptr && _specialFrame != nullptr) {
        ShowOwner(_specialFrame, special != nullptr);
        ShowOwner(_specialText, special != nullptr);
        ShowOwner(_defaultFrame, special == nullptr);
        ShowParent(_conditionProgressText, special == nullptr);
    }
    if (_conditionIcon != nullptr) {
        // A plain condition has no icon of its own: the row keeps its text and progress only.
        _conditionIcon->SetSprite(taskCondition != nullptr ? taskCondition->GetIcon() : std::string());
        // For a task condition an empty sprite means that the icon is not ready yet. A plain
        // condition also has an empty sprite, but must not get a spinner, as no icon would ever
        // follow.
        if (taskCondition != nullptr && _conditionIcon->Sprite().empty()) {
            AddLoadingIndicator();
        } else {
            RemoveLoadingIndicator();
        }
        // The size depends on whether the row has a connection part at all, not on whether that
        // part is shown.
        const bool product = taskCondition != nullptr && taskCondition->IsProductCondition();
        const float side = ConditionIconSide(product, special != nullptr, _connection != nullptr);
        if (auto* rect = _conditionIcon->Owner().GetComponent<platform::RectTransform>()) {
            rect->SetSizeDelta({side, side});
        }
    }
    if (_conditionText != nullptr) {
        _conditionText->SetText(_condition->GetTaskText());
    }
    Show(_checkMark, _condition->Fulfilled() || _displayAsFinished);
    if (_toolTip != nullptr && !_tooltipDisabled) {
        _toolTip->NotTranslate = true;
        _toolTip->SetText({}, _condition->GetTaskText(), false);
        if (_condition->GetTaskText().empty()) {
            _toolTip->SetEnabled(false);
            _tooltipDisabled = true;
        }
    }
    if (_extraConditionIcon != nullptr) {
        // The name stays empty for other kinds of condition, and the small icon is then hidden.
        std::string extra;
        if (dynamic_cast<AnimalsBredCondition*>(_condition) != nullptr) {
            extra = "icon_breeding";
        } else if (dynamic_cast<AnimalsFreedCondition*>(_condition) != nullptr) {
            extra = "icon_free";
        } else if (dynamic_cast<PetAnimalCondition*>(_condition) != nullptr) {
            extra = "pet";
        } else if (dynamic_cast<ItemSoldCondition*>(_condition) != nullptr) {
            extra = "icon_sell";
        }
        if (!extra.empty()) {
            _extraConditionIcon->SetSprite(extra);
        }
        ShowOwner(_extraConditionIcon, !extra.empty());
    }
    if (_levelText != nullptr) {
        if (const auto* animal = dynamic_cast<AnimalInParkCondition*>(_condition)) {
            // Levels are written from 2 upwards, so an animal required at level 3 shows "3".
            if (animal->Level() >= 2) {
                ShowParent(_levelText, true);
                _levelText->SetText(std::to_string(animal->Level()));
            }
        } else {
            ShowParent(_levelText, false);
        }
    }
    // This comes last because a running cooldown hides the special frame and the progress text
    // that the steps above may have switched on.
    RedrawProgress();
}

// An indicator whose destruction was requested can still hang in the tree. It is passed over, so
// that AddLoadingIndicator does not reuse one that is about to vanish.
ui::SpriteLoadIndicator* ConditionViewModel::LoadingIndicator() const {
    for (auto* indicator : Owner().GetComponentsInChildren<ui::SpriteLoadIndicator>(true)) {
        if (!indicator->Owner().DestroyRequested()) {
            return indicator;
        }
    }
    return nullptr;
}

// The icon's sprite atlases are still loading: a spinner waits over the icon and fills it from the
// condition once they are ready.
void ConditionViewModel::AddLoadingIndicator() {
    // An existing indicator is set up anew, so repeated refreshes do not stack spinners over the
    // icon.
    ui::SpriteLoadIndicator* indicator = LoadingIndicator();
    if (indicator == nullptr) {
        platform::SceneGraph& graph = Owner().Graph();
        const char* name = ui::SpriteLoadIndicator::TemplateName;
        platform::SceneObject* object = graph.HasTemplate(name) || graph.HasTemplateFile(name)
                                            ? graph.Instantiate(name, &_conditionIcon->Owner())
                                            : nullptr;
        indicator = object != nullptr ? object->GetComponent<ui::SpriteLoadIndicator>() : nullptr;
        if (indicator == nullptr) {
            // An instance without the expected component is useless as a spinner and is removed
            // again, or it would stay under the icon.
            if (object != nullptr) {
                graph.Destroy(*object);
            }
            return;
        }
    }
    // The row owns neither its condition nor the indicator's: the indicator sits under the row's
    // icon and is set up again whenever the row shows another condition, so it never outlives it.
    indicator->Setup({}, _conditionIcon,
                     std::shared_ptr<const ui::ICondition>(std::shared_ptr<void>(), _condition));
}

void ConditionViewModel::RemoveLoadingIndicator() {
    if (ui::SpriteLoadIndicator* indicator = LoadingIndicator()) {
        Owner().Graph().Destroy(indicator->Owner());
    }
}

// Shows either the cooldown or the counts. This method and RefreshTimeLabel call each other, but
// on opposite answers of ShowsCooldown, so the calls end once the answer is stable.
void ConditionViewModel::RedrawProgress() {
    if (_condition == nullptr) {
        return;
    }
    if (_timertext != nullptr && ShowsCooldown()) {
        RefreshTimeLabel();
        return;
    }
    ShowParent(_timertext, false);
    auto* special = dynamic_cast<ui::ISpecialCondition*>(_condition);
    const std::int32_t target = _condition->Target();
    const std::int32_t shown = _condition->Progress();
    if (_specialText != nullptr && special != nullptr) {
        ShowOwner(_specialFrame, true);
        _specialText->SetText(special->GetAlternativeText());
    } else if (_conditionProgressText != nullptr) {
        ShowParent(_conditionProgressText, true);
        // The text never shows a negative count: -1 of 5 reads "0/5". A row displayed as finished
        // reads "5/5" whatever the real progress is.
        const std::int32_t left = _displayAsFinished ? target : std::max(0, shown);
        _conditionProgressText->SetText(std::to_string(left) + "/" + std::to_string(target));
    }
    if (_progressFillbar != nullptr) {
        _progressFillbar->SetFillAmount(
            ConditionFill(shown, target, _condition->Fulfilled(), _displayAsFinished));
    }
}

// Runs on each timer tick and from RedrawProgress. During a cooldown the label takes the place of
// the progress text and the special frame; afterwards it is hidden and the counts return.
void ConditionViewModel::RefreshTimeLabel() {
    if (_timertext == nullptr) {
        return;
    }
    if (ShowsCooldown()) {
        ShowParent(_conditionProgressText, false);
        ShowOwner(_specialFrame, false);
        ShowParent(_timertext, true);
        auto* timed = dynamic_cast<ui::ITimeWaitCondition*>(_condition);
        const auto* clock =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
        // Without a clock service the label counts as having 0 seconds left.
        const std::int64_t left =
            clock != nullptr ? timed->CooldownExpirationTime().GetRemainingSeconds(*clock) : 0;
        using V = kernel::DateUtils::TimeUnitVisibility;
        _timertext->SetText(kernel::DateUtils::TimeSpanString(static_cast<double>(left), V::Auto, V::Auto,
                                                              V::Auto, V::Auto, -10));
        return;
    }
    ShowParent(_timertext, false);
    RedrawProgress();
}

void ConditionViewModel::OnTimerTick() {
    ui::ViewModelBehavior::OnTimerTick();
    RefreshTimeLabel();
}

// Redraws the progress alone, not the whole row, and uses the occasion to ask again for an icon
// that was empty before.
void ConditionViewModel::OnProgressChanged() {
    RedrawProgress();
    if (_conditionIcon != nullptr && _conditionIcon->Sprite().empty()) {
        if (auto* taskCondition = dynamic_cast<ui::ITaskCondition*>(_condition)) {
            _conditionIcon->SetSprite(taskCondition->GetIcon());
        }
    }
    const auto* loading =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoadingScreen>() : nullptr;
    // No bubble appears behind a visible loading screen; if there is no such service, the screen
    // counts as hidden.
    if (_showProgressInfo && (loading == nullptr || !loading->IsVisible())) {
        ShowProgressInfo();
    }
}

void ConditionViewModel::ShowProgressInfo() {
    const auto* instances =
        _serviceLocator != nullptr ? _serviceLocator->GetService<park::IInstanceManager>() : nullptr;
    // Without an instance manager the park counts as the player's own.
    const bool own = instances == nullptr || instances->IsOwn();
    if (!own) {
        // A friend's park has no task bar of the player's: the visit's display shows the bubble.
        if (_bus != nullptr && _condition != nullptr) {
            // The message carries plain pointers to the condition and the template. The template
            // is null in a row that was never set up through SetPreviewData, so a receiver has to
            // expect that.
            _bus->Publish(ShowQuestProgressInFriendParkMessage(_sender, *_condition, _progressTemplate));
        }
        return;
    }
    if (_progressHolder == nullptr || _progressTemplate == nullptr) {
        return;
    }
    // The bubble is created at the first progress and kept; later progress activates the same
    // object and hands it the current condition.
    if (_progressinfo == nullptr) {
        _progressinfo = &Owner().Graph().Instantiate(*_progressTemplate, _progressHolder);
    }
    _progressinfo->SetActive(true);
    if (auto* bubble = _progressinfo->GetComponent<TaskProgressInfoViewModel>()) {
        bubble->Condition(_condition);
    }
}

// A visible task bar row plays its effect first and leaves the message to the end of the
// animation, so the rebuild does not cut it short. Other rows have nothing to wait for and publish
// at once.
void ConditionViewModel::OnFulfilled() {
    if (_isTaskbar && Owner().ActiveInHierarchy()) {
        PlayProgressEffect();
        return;
    }
    if (_bus != nullptr) {
        _bus->Publish(UpdateTaskbarMessage(_sender));
    }
}

void ConditionViewModel::PlayProgressEffect() {
    const auto* loading =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoadingScreen>() : nullptr;
    // Returns before both the particles and the jump, as neither could be seen.
    if (loading != nullptr && loading->IsVisible()) {
        return;
    }
    if (_bus != nullptr) {
        const platform::Vector3 at = Owner().Position();
        for (const char* effect : {"PinClickedParticleEffectBig", "Effect_BtnSwitch"}) {
            _bus->Publish(server::ParticleEffectMessage(_sender, {effect, at.x, at.y, at.z, 0, 0, 0, 0}));
        }
    }
    Bounce(true);
}

// The row's little jump; with announceAtEnd the task bar rebuilds once it is over.
void ConditionViewModel::Bounce(bool announceAtEnd) {
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (tweens == nullptr) {
        // With no animation to wait for, the message goes out immediately, so the task bar still
        // learns of the fulfilment.
        if (announceAtEnd && _bus != nullptr) {
            _bus->Publish(UpdateTaskbarMessage(_sender));
        }
        return;
    }
    auto sequence = tweens->MakeSequence();
    platform::SceneObject& row = Owner();
    // The row is stretched upwards, then sideways, then returned to normal size, which takes 3 *
    // 0.08 = 0.24 in all.
    const platform::Vector3 steps[] = {{1.0f, 1.15f, 1.0f}, {1.1f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    for (const platform::Vector3& step : steps) {
        auto tween = tweens->Scale(row, step, 0.08f);
        tween->SetEase(platform::Ease::InOutBounce);
        sequence->Append(tween);
    }
    if (announceAtEnd) {
        // The row already has its normal size here, so this step works as a pause: the message
        // follows after 0.24 + 0.5 = 0.74.
        auto settle = tweens->Scale(row, platform::Vector3{1.0f, 1.0f, 1.0f}, 0.5f);
        settle->SetEase(platform::Ease::InOutBounce);
        sequence->Append(settle);
        // The callback gets copies of the bus pointer and the row's address, so it reads no member
        // of the row when it runs later. The address serves only to name the sender.
        kernel::IMessageBus* bus = _bus;
        const void* self = this;
        sequence->OnComplete([bus, self] {
            kernel::MessageSender sender(self);
            bus->Publish(UpdateTaskbarMessage(sender));
        });
    }
}

void ConditionViewModel::OnClick() {
    if (!_handleClick || _condition == nullptr) {
        return;
    }
    Bounce(false);
    // The close message is published before the condition handles the click; in the opposite order
    // it could hit a popup that the click has just opened.
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
    }
    // A plain condition has no click action, so for it the jump and the close message are all that
    // happens.
    if (auto* taskCondition = dynamic_cast<ui::ITaskCondition*>(_condition)) {
        taskCondition->OnClick();
    }
}

} // namespace mirelon::tasks
