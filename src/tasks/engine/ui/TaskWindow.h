#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "platform/json/EnumNames.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Animator;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ActionViewModel;
class ICondition;
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::tasks {

class ConditionViewModel;
class ITask;
class ITaskManager;

// The portrait a task view shows: "char_<giver>_big" for the big form, "char_<giver>" for the small.
enum class ProviderCharacterVariation : std::int32_t { Big = 0, Small = 1 };

// Whole seconds a timed task (challenge or event task with an end) has left; none for any other.
std::optional<std::int64_t> TimedTaskSecondsLeft(ITask& task, std::int64_t now);

// One task: its name, text, giver, conditions, rewards, follow switch, countdown and the cover
// shown while all of its waiting-time conditions cool down. Used for the task window's rows and
// its detail view; a row's tap, follow switch and buy-time button reach the window by messages
// sent up the hierarchy with the task's id.
class TaskViewModel : public ui::ViewModelBehavior {
public:
    TaskViewModel();
    ~TaskViewModel() override;

    const std::shared_ptr<ITask>& Task() const { return _task; }
    // Stores the task and redraws; none hides the view.
    void Task(std::shared_ptr<ITask> task);
    void Refresh();
    void RefreshTime();
    void OnClick();
    void OnBuyTimeClicked();
    void OnToggleFollow(bool follow);
    void DeSelect();
    void AddLoadingIndicator(const std::string& spriteName);

    platform::TextLabel* TaskTitle = nullptr;
    platform::TextLabel* TaskDescription = nullptr;
    platform::TextLabel* TaskRedeemText = nullptr;
    platform::Image* ProviderCharacterIcon = nullptr;
    ProviderCharacterVariation ProviderVariation = ProviderCharacterVariation::Big;
    ui::SwipeListConfig* ConditionConfig = nullptr;
    ui::SwipeListConfig* ActionConfig = nullptr;
    platform::TextLabel* _taskProgressText = nullptr;
    platform::Toggle* _followCheckBox = nullptr;
    platform::TextLabel* _countdownText = nullptr;
    platform::SceneObject* _countdownContainer = nullptr;
    platform::Image* _backgroundImage = nullptr;
    std::string _defaultBackgroundSprite;
    std::string _specialBackgroundSprite;
    platform::Image* SelectedArrow = nullptr;
    std::string _defaultArrowSprite;
    std::string _specialArrowSprite;
    platform::SceneObject* _redeemedIcon = nullptr;
    platform::SceneObject* _overlay = nullptr;
    platform::TextLabel* _overlayInfoText = nullptr;

    template <class V> void Visit(V& v) {
        v("TaskTitle", TaskTitle);
        v("TaskDescription", TaskDescription);
        v("TaskRedeemText", TaskRedeemText);
        v("ProviderCharacterIcon", ProviderCharacterIcon);
        v("ProviderVariation", ProviderVariation);
        v("ConditionConfig", ConditionConfig);
        v("ActionConfig", ActionConfig);
        v("_taskProgressText", _taskProgressText);
        v("_followCheckBox", _followCheckBox);
        v("_countdownText", _countdownText);
        v("_countdownContainer", _countdownContainer);
        v("_backgroundImage", _backgroundImage);
        v("_defaultBackgroundSprite", _defaultBackgroundSprite);
        v("_specialBackgroundSprite", _specialBackgroundSprite);
        v("SelectedArrow", SelectedArrow);
        v("_defaultArrowSprite", _defaultArrowSprite);
        v("_specialArrowSprite", _specialArrowSprite);
        v("_redeemedIcon", _redeemedIcon);
        v("_overlay", _overlay);
        v("_overlayInfoText", _overlayInfoText);
    }

    static constexpr const char* ClockSound = "clock_ticking2";

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;

private:
    using ConditionProvider = ui::SwipeListContentProvider<ConditionViewModel, ui::ICondition*>;
    using ActionProvider =
        ui::SwipeListContentProvider<ui::ActionViewModel, std::shared_ptr<server::IVisualizableAction>>;

    std::int64_t Now() const;
    bool TicksClock();
    void PlayClock();
    void RefreshOverlay();

    std::shared_ptr<ITask> _task;
    ITaskManager* _taskManager = nullptr;
    std::unique_ptr<ConditionProvider> _conditionProvider;
    std::unique_ptr<ActionProvider> _actionProvider;
};

// Unread: the window always opens on its first row.
class TaskWindowAction : public kernel::BaseWindowAction {};

// The task list of the current park with a detail view of the selected task; a timed task's time
// can be bought from its row.
class TaskWindow : public ui::WindowWithAction<TaskWindowAction> {
public:
    TaskWindow();
    ~TaskWindow() override;

    void RefreshTasks();
    void SelectTask(TaskViewModel* view);
    void OnTaskClicked(const std::string& taskId);
    void OnTaskBuyTime(const std::shared_ptr<ITask>& task);

    TaskViewModel* Selected() const { return _selectedTaskProgressViewModel; }
    const std::vector<std::shared_ptr<ITask>>& Listed() const { return _listed; }

    platform::TextLabel* _title = nullptr;
    ui::SwipeListConfig* _taskListConfig = nullptr;
    TaskViewModel* _selectedTask = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_title", _title);
        v("_taskListConfig", _taskListConfig);
        v("_selectedTask", _selectedTask);
    }

    static constexpr const char* Type = "TaskWindow";
    static constexpr const char* Hint = "advisor_hint_task_window";

protected:
    void OnAwake() override;
    void Init() override;
    void LateInit() override;
    void DeInit() override;

private:
    using TaskProvider = ui::SwipeListContentProvider<TaskViewModel, std::shared_ptr<ITask>>;

    std::vector<TaskViewModel*> Rows() const;
    std::shared_ptr<ITask> FindListed(const std::string& taskId) const;

    std::unique_ptr<TaskProvider> _taskListContentProvider;
    ITaskManager* _taskManager = nullptr;
    TaskViewModel* _selectedTaskProgressViewModel = nullptr;
    std::vector<std::shared_ptr<ITask>> _listed;
};

// The small bubble over a condition row that shows its progress text and check mark; it closes
// at the first 3 s check that finds no progress.
class TaskProgressInfoViewModel : public platform::Component {
public:
    ui::ICondition* Condition() const { return _condition; }
    // A second condition only refreshes the text of the first.
    void Condition(ui::ICondition* condition);
    void Setup();
    void Refresh() { SetText(); }
    void SetText();

    platform::Animator* _animator = nullptr;
    platform::TextLabel* _text = nullptr;
    platform::SceneObject* _checkMark = nullptr;

    template <class V> void Visit(V& v) {
        v("_animator", _animator);
        v("_text", _text);
        v("_checkMark", _checkMark);
    }

    static constexpr float CheckSeconds = 3.0f;
    static constexpr float DestroySeconds = 0.5f;

protected:
    void OnEnable() override;

private:
    static platform::Routine Closing(platform::SceneRef<TaskProgressInfoViewModel> bubble);

    ui::ICondition* _condition = nullptr;
    std::int32_t _oldProgress = 0;
};

void RegisterTaskWindowViews(platform::ComponentRegistry& registry);

} // namespace mirelon::tasks

template <> struct mirelon::platform::json::EnumNames<mirelon::tasks::ProviderCharacterVariation> {
    static constexpr EnumMember<mirelon::tasks::ProviderCharacterVariation> Members[] = {
        {mirelon::tasks::ProviderCharacterVariation::Big, "Big"},
        {mirelon::tasks::ProviderCharacterVariation::Small, "Small"}};
};
