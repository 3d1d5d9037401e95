#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/lists/ListBinders.h"

#include <functional>
#include <memory>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::platform {
class RectTransform;
class ScrollRect;
class Tween;
} // namespace mirelon::platform
namespace mirelon::ui {
class ICondition;
class ListConfig;
} // namespace mirelon::ui

namespace mirelon::tasks {

class ConditionViewModel;
class ITask;
class ITaskManager;
class Task;

// The store's starter pack as the task bar sees it (the store area implements it): its condition
// row while the offer's time runs, else none.
class ITaskBarStarterPack {
public:
    virtual ~ITaskBarStarterPack() = default;
    virtual ui::ICondition* StarterPackCondition() = 0;
};

// One row of the task bar.
struct TaskBarRow {
    ui::ICondition* Condition = nullptr;
    bool Clock = false;      // the task has an end in the future
    bool Connection = false; // a later condition of the same task is still open
};

// The bar's order: challenges and event tasks first, each group last added first.
std::vector<std::shared_ptr<Task>> TaskBarOrder(std::vector<std::shared_ptr<Task>> tasks);
// The open conditions of the started, followed tasks in that order, after the starter-pack row.
std::vector<TaskBarRow> TaskBarRows(const std::vector<std::shared_ptr<Task>>& ordered,
                                    ui::ICondition* starterPack, const kernel::DateUtils* clock);
// Where the scroll view goes to show an element at y in a content of height hc in a viewport of
// height hv: the top (1) when the content fits, else (hc − hv/2 + y) / (hc − hv) within 0 and 1.
float TaskBarScrollTarget(float viewportHeight, float contentHeight, float y);

// The HUD's task bar: the open conditions of the followed tasks of the park on screen.
class TaskBarViewModel : public ui::ViewModelBehavior {
public:
    ~TaskBarViewModel() override;

    // The bar of a scene graph; null while none is awake there.
    static TaskBarViewModel* Instance(const platform::SceneGraph& graph);

    void RefreshConditionList();
    void OnScrollValueChanged();
    void OnScrollUp();
    void OnScrollDown();
    void FixContentSizeFitter();

    // Brings the first T below the content into view and answers the scroll tween (a stored one
    // unless overridden). Without a T the bar goes to the top only with defaultScrollUp.
    template <class T>
    std::shared_ptr<platform::Tween> ScrollTo(float duration, bool overrideScrollTo, bool defaultScrollUp) {
        if (_scrollToTweener && !overrideScrollTo) {
            return _scrollToTweener;
        }
        T* found = _content != nullptr ? ContentObject().template GetComponentInChildren<T>() : nullptr;
        return ScrollToElement(found != nullptr ? &found->Owner() : nullptr, duration, defaultScrollUp);
    }
    // The same for a given object: into view when it lies in the content, else the top, beside
    // which the HUD's other buttons sit.
    std::shared_ptr<platform::Tween> ScrollToObject(platform::SceneObject& object, float duration);
    // A HUD button's reward flight: the bar of the graph brings the first T into view, then runs
    // `then`; at once when no bar is awake or nothing scrolls.
    template <class T>
    static void ScrollToThen(const platform::SceneGraph& graph, float duration, std::function<void()> then) {
        TaskBarViewModel* bar = Instance(graph);
        std::shared_ptr<platform::Tween> scroll =
            bar != nullptr ? bar->ScrollTo<T>(duration, true, true) : nullptr;
        if (scroll != nullptr) {
            scroll->OnComplete(std::move(then));
        } else {
            then();
        }
    }

    const std::vector<TaskBarRow>& Rows() const { return _rows; }
    const std::vector<ConditionViewModel*>& RowViews() const;

    platform::ScrollRect* _scrollRect = nullptr;
    platform::SceneObject* _upButton = nullptr;
    platform::SceneObject* _downButton = nullptr;
    ui::ListConfig* _listConfig = nullptr;
    platform::RectTransform* _content = nullptr;
    platform::RectTransform* _contentParent = nullptr;
    platform::SceneObject* _pager = nullptr;
    platform::SceneObject* _progressInfoHolder = nullptr;
    platform::SceneObject* _progressInfoTemplate = nullptr;

    template <class V> void Visit(V& v) {
        v("_scrollRect", _scrollRect);
        v("_upButton", _upButton);
        v("_downButton", _downButton);
        v("_listConfig", _listConfig);
        v("_content", _content);
        v("_contentParent", _contentParent);
        v("_pager", _pager);
        v("_progressInfoHolder", _progressInfoHolder);
        v("_progressInfoTemplate", _progressInfoTemplate);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;

private:
    std::shared_ptr<platform::Tween> ScrollToElement(platform::SceneObject* element, float duration,
                                                     bool defaultScrollUp);
    platform::SceneObject& ContentObject() const;
    void ShowContent(bool shown);
    void UpdateCondition(ConditionViewModel& row, const TaskBarRow& data);
    static platform::Routine FixLayout(platform::SceneRef<TaskBarViewModel> bar);

    ITaskManager* _taskManager = nullptr;
    ITaskBarStarterPack* _starterPack = nullptr;
    std::unique_ptr<ui::ListProvider<TaskBarRow, ConditionViewModel>> _provider;
    // Kept until the next refresh, so a task dropped meanwhile outlives the rows that show it.
    std::vector<std::shared_ptr<Task>> _ordered;
    std::vector<TaskBarRow> _rows;
    std::shared_ptr<platform::Tween> _scrollToTweener;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::tasks
